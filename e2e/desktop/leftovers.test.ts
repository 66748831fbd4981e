// What runs killed in the middle of a download or of a file write left is removed when the
// program starts: the hidden folders of downloads in the download folder and the hidden
// temporary files of writes in the application's folders. What another running program still
// uses (held here by `flock`, as the program holds its own), and the user's files named alike,
// stay.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, Shell, makeUserFolders } from './harness';

let display: Display;
let shell: Shell;
const holders: ChildProcess[] = [];
let downloads: string;
let config: string;
let data: string;

/** Holds the lock of `file` from another process, as a running program holds its own. */
async function holdLock(file: string): Promise<void> {
  const holder = spawn(
    'flock',
    ['--no-fork', '--nonblock', file, 'sh', '-c', 'echo held; exec sleep 600'],
    {
      stdio: ['ignore', 'pipe', 'ignore'],
    },
  );
  holders.push(holder);
  await new Promise<void>((done, fail) => {
    holder.stdout!.once('data', () => done());
    holder.once('exit', (code) => fail(new Error(`flock ended (${code})`)));
  });
}

function plant(path: string, text = 'reste'): string {
  mkdirSync(join(path, '..'), { recursive: true });
  writeFileSync(path, text);
  return path;
}

beforeAll(async () => {
  display = await Display.start();
  const folders = makeUserFolders();
  downloads = join(folders.HOME, 'Downloads');
  config = join(folders.XDG_CONFIG_HOME, 'mg.velkaro.app');
  data = join(folders.XDG_DATA_HOME, 'mg.velkaro.app');
  // A download and a write of a killed run, as the earlier builds left them.
  plant(join(downloads, '.telechargement-en-cours-Ab12Cd', 'VELKARO_sauvegarde.rqbackup.json'));
  plant(join(config, '.reglages.json.tmp-123456789'));
  plant(join(data, 'sauvegardes', '.sauvegarde.json.tmp-42'));
  // A download and a write of a program still running.
  plant(join(downloads, '.telechargement-en-cours-Zz9y8X', 'facture.pdf'), 'en cours');
  await holdLock(join(downloads, '.telechargement-en-cours-Zz9y8X', '.en-cours'));
  await holdLock(plant(join(data, '.tenu.json.tmp-7'), 'en cours'));
  // The user's own files.
  plant(join(downloads, 'facture.pdf'), 'ancienne');
  mkdirSync(join(downloads, '.telechargement-en-cours-court'));
  plant(join(config, '.notes.tmp-abc'), 'garde');

  shell = await Shell.launch({ display, folders });
  await shell.waitForPage();
});

afterAll(async () => {
  shell?.dispose();
  for (const holder of holders) holder.kill('SIGKILL');
  await display?.stop();
});

test('the hidden folders of downloads no running program holds are gone from the download folder', () => {
  expect(readdirSync(downloads).sort()).toEqual([
    '.telechargement-en-cours-Zz9y8X',
    '.telechargement-en-cours-court',
    'facture.pdf',
  ]);
  expect(existsSync(join(downloads, '.telechargement-en-cours-Zz9y8X', 'facture.pdf'))).toBe(true);
});

test("the hidden files of writes no running program holds are gone from the application's folders", () => {
  expect(existsSync(join(config, '.reglages.json.tmp-123456789'))).toBe(false);
  expect(existsSync(join(data, 'sauvegardes', '.sauvegarde.json.tmp-42'))).toBe(false);
  expect(existsSync(join(data, '.tenu.json.tmp-7'))).toBe(true);
  expect(existsSync(join(config, '.notes.tmp-abc'))).toBe(true);
});
