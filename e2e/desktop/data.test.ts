// The page's own storage in the real executable: the shop database exists, and what the
// page stores survives closing the program and killing it right after a reported write.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, Shell, makeUserFolders } from './harness';

let display: Display;
let folders: Record<string, string>;
let shell: Shell | undefined;

beforeAll(async () => {
  display = await Display.start();
  folders = makeUserFolders();
});

afterAll(async () => {
  shell?.dispose();
  await display?.stop();
});

async function start(): Promise<Shell> {
  shell = await Shell.launch({ display, folders });
  await shell.waitForPage();
  return shell;
}

// A store of the test's own, so that the test does not depend on the shop's schema.
const putRecord = (key: string) => `
  const db = await new Promise((done, fail) => {
    const open = indexedDB.open('velkaro-desktop-test', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('records');
    open.onsuccess = () => done(open.result);
    open.onerror = () => fail(open.error);
  });
  await new Promise((done, fail) => {
    const tx = db.transaction('records', 'readwrite', { durability: 'strict' });
    tx.objectStore('records').put({ stored: ${JSON.stringify(key)} }, ${JSON.stringify(key)});
    tx.oncomplete = done;
    tx.onerror = () => fail(tx.error);
  });
  db.close();
  localStorage.setItem(${JSON.stringify(key)}, 'oui');
  return 'stored';`;

const readRecord = (key: string) => `
  const db = await new Promise((done, fail) => {
    const open = indexedDB.open('velkaro-desktop-test', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('records');
    open.onsuccess = () => done(open.result);
    open.onerror = () => fail(open.error);
  });
  const record = await new Promise((done, fail) => {
    const request = db.transaction('records').objectStore('records').get(${JSON.stringify(key)});
    request.onsuccess = () => done(request.result ?? null);
    request.onerror = () => fail(request.error);
  });
  db.close();
  return { record, local: localStorage.getItem(${JSON.stringify(key)}) };`;

test('the embedded page opens its own database in a secure context', async () => {
  const page = await start();
  const facts = await page.evaluate<{
    secure: boolean;
    crypto: boolean;
    databases: string[];
  }>(`
    const deadline = Date.now() + 10000;
    let names = [];
    while (Date.now() < deadline) {
      names = (await indexedDB.databases()).map((d) => d.name);
      if (names.length > 0) break;
      await new Promise((done) => setTimeout(done, 100));
    }
    return { secure: isSecureContext, crypto: typeof crypto.subtle?.digest === 'function', databases: names };`);
  expect(facts.secure).toBe(true);
  expect(facts.crypto).toBe(true);
  expect(facts.databases.length).toBeGreaterThan(0);
});

test('what the page stored is there after the program is closed and started again', async () => {
  await expect(shell!.evaluate(putRecord('avant-fermeture'))).resolves.toBe('stored');
  await expect(shell!.close()).resolves.toBe(0);

  const again = await start();
  await expect(again.evaluate(readRecord('avant-fermeture'))).resolves.toEqual({
    record: { stored: 'avant-fermeture' },
    local: 'oui',
  });
});

test('a record reported as stored survives killing the program at once', async () => {
  await expect(shell!.evaluate(putRecord('avant-arret'))).resolves.toBe('stored');
  await shell!.kill('SIGKILL');

  const again = await start();
  const found = await again.evaluate<{ record: unknown }>(readRecord('avant-arret'));
  expect(found.record).toEqual({ stored: 'avant-arret' });
  await expect(again.close()).resolves.toBe(0);
});
