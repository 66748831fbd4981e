// Files the page writes at a path chosen in the save dialog: the permission bits it may ask
// for, and what a write cut short by the program's death leaves behind.
import { mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, Shell, makeUserFolders } from './harness';

let display: Display;
let shell: Shell;
let elsewhere: string;

beforeAll(async () => {
  display = await Display.start();
  const folders = makeUserFolders();
  elsewhere = join(folders.HOME, 'Documents');
  mkdirSync(elsewhere);
  shell = await Shell.launch({
    display,
    folders,
    dialogAnswers: [join(elsewhere, 'outil.sh'), join(elsewhere, 'sauvegarde.json')],
  });
  await shell.waitForPage();
});

afterAll(async () => {
  shell?.dispose();
  await display?.stop();
});

const chooseSavePath = () => shell.command('plugin:dialog|save', { options: {} });

test('a mode asked by the page keeps only the permission bits, less the umask', async () => {
  const path = join(elsewhere, 'outil.sh');
  await expect(chooseSavePath()).resolves.toEqual({ ok: true, value: path });
  await expect(
    shell.command('plugin:fs|write_file', [35, 33], {
      path: encodeURIComponent(path),
      options: JSON.stringify({ mode: 0o4777 }),
    }),
  ).resolves.toEqual({ ok: true, value: null });
  const status = readFileSync(`/proc/${shell.process.pid}/status`, 'utf8');
  const umask = parseInt(/^Umask:\s*([0-7]+)/m.exec(status)![1], 8);
  expect((statSync(path).mode & 0o7777).toString(8)).toBe((0o777 & ~umask).toString(8));
});

test('a write cut short by killing the program leaves the chosen file as it was, alone', async () => {
  const path = join(elsewhere, 'sauvegarde.json');
  writeFileSync(path, '{"ancienne":"sauvegarde"}');
  await expect(chooseSavePath()).resolves.toEqual({ ok: true, value: path });
  const written = await shell.evaluate<number>(`
    const internals = window.__VELKARO_INTERNALS__;
    const rid = await internals.invoke('plugin:fs|open',
      { path: ${JSON.stringify(path)}, options: { write: true, create: true, truncate: true } });
    const part = new Uint8Array(4 << 20).fill(120);
    let total = 0;
    for (let n = 0; n < 4; n++) {
      total += await internals.invoke('plugin:fs|write', part, { headers: { rid: String(rid) } });
    }
    return total;`);
  expect(written).toBe(16 << 20);
  await shell.kill('SIGKILL');
  expect(readdirSync(elsewhere).sort()).toEqual(['outil.sh', 'sauvegarde.json']);
  expect(readFileSync(path, 'utf8')).toBe('{"ancienne":"sauvegarde"}');
});
