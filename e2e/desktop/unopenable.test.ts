// The real window, started on a stored database that this build cannot open: it says so in
// French, with its title bar, and leaves the database and the signed-in user as they were.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { databaseName as name } from '../support/app';
import { Display, Shell, makeUserFolders } from './harness';

let display: Display;
let shell: Shell | undefined;

beforeAll(async () => {
  display = await Display.start();
});

afterAll(async () => {
  shell?.dispose();
  await display?.stop();
});

test('a database of another layout is told in French and left alone', async () => {
  const folders = makeUserFolders();
  shell = await Shell.launch({ display, folders });
  await shell.waitForPage();
  // The app's connection gives way to the deletion; then a later layout takes the name.
  await shell.evaluate(`
    await new Promise((done, fail) => {
      const request = indexedDB.deleteDatabase(${JSON.stringify(name)});
      request.onsuccess = done;
      request.onerror = () => fail(request.error);
    });
    await new Promise((done, fail) => {
      const request = indexedDB.open(${JSON.stringify(name)}, 1200);
      request.onupgradeneeded = () => request.result.createObjectStore('users', { keyPath: 'key' });
      request.onsuccess = () => { request.result.close(); done(); };
      request.onerror = () => fail(request.error);
    });
    localStorage.setItem('grossiste-current-user',
      JSON.stringify({ id: 1, username: 'gerant', fullName: 'Gérant', role: 'OWNER' }));
    return true;`);
  expect(await shell.close()).toBe(0);

  shell = await Shell.launch({ display, folders });
  await shell.waitForPage();
  const seen = await shell.evaluate<{ notice: string; titleBar: boolean }>(
    `
    const deadline = Date.now() + 20000;
    let notice;
    while (!(notice = document.querySelector('[role="alertdialog"]')) && Date.now() < deadline) {
      await new Promise((done) => setTimeout(done, 100));
    }
    return {
      notice: notice ? notice.textContent : '',
      titleBar: document.querySelector('[data-velkaro-drag-region]') !== null,
    };`,
    30_000,
  );
  await shell.waitForPaint();
  await display.screenshot('desktop-unopenable-database');
  expect(seen.notice).toContain('La base de données locale ne peut pas être ouverte.');
  expect(seen.titleBar).toBe(true);
  const stored = await shell.evaluate<{
    version: number;
    stores: string[];
    session: string | null;
  }>(`
    const database = await new Promise((done, fail) => {
      const request = indexedDB.open(${JSON.stringify(name)});
      request.onsuccess = () => done(request.result);
      request.onerror = () => fail(request.error);
    });
    const found = { version: database.version, stores: [...database.objectStoreNames] };
    database.close();
    return { ...found, session: localStorage.getItem('grossiste-current-user') };`);
  expect(stored).toMatchObject({ version: 1200, stores: ['users'] });
  expect(stored.session).not.toBeNull();
  expect(await shell.close()).toBe(0);
});
