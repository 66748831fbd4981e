// Hostile input against the real executable: a short seeded fuzz pass over every command of
// the permission set (arguments and raw bodies), a flood of wrong-key requests, and a folder
// swapped for a link while the page reads and writes through it. The process must answer
// every call with a result or a refusal, stay up, and never read or write outside the scope.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, Shell, makeUserFolders } from './harness';
import {
  argumentsOf,
  bodyKinds,
  floodWrongKey,
  grantedCommands,
  raceSwappedFolder,
  random,
  sendArguments,
  sendBodies,
  snoopInvokeKey,
} from './hostile';

let display: Display;
let shell: Shell;
let folders: Record<string, string>;

beforeAll(async () => {
  display = await Display.start();
  folders = makeUserFolders();
  shell = await Shell.launch({ display, folders });
  await shell.waitForPage();
});

afterAll(async () => {
  shell?.dispose();
  await display?.stop();
});

const stillAnswers = () =>
  expect(shell.command('plugin:app|name')).resolves.toEqual({ ok: true, value: 'VELKARO' });

test('seeded arguments of every shape for every granted command are each answered', async () => {
  const next = random(20261217);
  const calls = grantedCommands().flatMap((key) =>
    Array.from({ length: 12 }, () => ({ key, args: argumentsOf(next) })),
  );
  const tally = await sendArguments(shell, calls);
  expect(tally.unsettled).toBe(0);
  expect(tally.answered + tally.refused).toBe(calls.length);
  expect(shell.process.exitCode).toBeNull();
  await stillAnswers();
});

test('bodies of every kind are answered or refused, Blob bodies and oversized ones too', async () => {
  const key = await snoopInvokeKey(shell);
  const cases = bodyKinds.flatMap((kind) =>
    ['plugin:window|is_maximized', 'plugin:fs|write_file', 'plugin:dialog|message'].flatMap(
      (command) =>
        (kind === 'oversized' ? ['application/octet-stream'] : ['application/json', '']).map(
          (contentType) => ({ command, kind, contentType }),
        ),
    ),
  );
  const tally = await sendBodies(shell, key, cases);
  // A stream body may be refused by the web view itself before it is sent.
  expect(tally.unsettled).toBe(0);
  expect(tally.answered + tally.refused + tally.notSent).toBe(cases.length);
  expect(tally.refused).toBeGreaterThan(0);
  const blob = await sendBodies(shell, key, [
    { command: 'plugin:window|is_maximized', kind: 'blob', contentType: 'application/json' },
  ]);
  expect(blob.refused).toBe(1);
  expect(shell.process.exitCode).toBeNull();
  await stillAnswers();
});

test('a flood of wrong-key requests goes unanswered and leaves the shell answering', async () => {
  await floodWrongKey(shell, 400, 100_000);
  expect(shell.process.exitCode).toBeNull();
  await stillAnswers();
});

test('a folder swapped for a link never lets a read or a write out of the scope', async () => {
  const race = await raceSwappedFolder(shell, folders, 300);
  expect(race.escapes).toBe(0);
  expect(race.reads + race.writes).toBeGreaterThan(0);
  expect(shell.process.exitCode).toBeNull();
  await stillAnswers();
});
