// Backup, restore and reset inside the real executable: the file goes where the save dialog
// said, comes back through the open dialog, and a reset leaves the first sign-in.
import { existsSync, mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, Shell, makeUserFolders } from './harness';
import { pageDatabase } from './pageDatabase';
import { elementInView } from '../support/inView';

let display: Display;
let shell: Shell | undefined;

beforeAll(async () => {
  display = await Display.start();
});

afterAll(async () => {
  shell?.dispose();
  await display?.stop();
});

// Page-side helpers, sent with each script.
const helpers = `${pageDatabase}
  const until = async (check, what, ms = 30000) => {
    const deadline = Date.now() + ms;
    for (;;) {
      const found = await check();
      if (found) return found;
      if (Date.now() > deadline) throw new Error('not seen: ' + what);
      await new Promise((done) => setTimeout(done, 100));
    }
  };
  const button = (label) =>
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === label);
  const click = async (label) => (await until(() => button(label), label)).click();
  const answer = async (text) => {
    const overlay = await until(
      () => [...document.querySelectorAll('[data-tiraso-dialog="true"]')]
        .find((o) => o.textContent.includes(text)),
      text,
    );
    const buttons = overlay.querySelectorAll('button');
    buttons[buttons.length - 1].click();
    await until(() => !overlay.isConnected, 'closed: ' + text);
  };
  const elementInView = ${elementInView.toString()};
  // The message line is on screen without scrolling, under the panel's buttons.
  const statusInView = () => elementInView(document.querySelector('[role="status"]'));
  const status = (text) =>
    until(() => {
      const line = document.querySelector('[role="status"]');
      return line && line.textContent.includes(text) ? line.textContent : null;
    }, text);
`;

async function inPage<T>(body: string, timeoutMs = 60_000): Promise<T> {
  return shell!.evaluate<T>(`${helpers}\n${body}`, timeoutMs);
}

async function waitForReload(marker: string): Promise<void> {
  const deadline = Date.now() + 30_000;
  for (;;) {
    try {
      if (
        await shell!.evaluate<boolean>(`return location.search.startsWith('?${marker}=')`, 5_000)
      ) {
        break;
      }
    } catch {
      // the page is loading
    }
    if (Date.now() > deadline) throw new Error(`no reload with ${marker}`);
    await new Promise((done) => setTimeout(done, 200));
  }
  await shell!.waitForPage();
}

test('a backup saved through the save dialog is restored through the open dialog; a reset leaves the first sign-in', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'velkaro-backups-'));
  const file = join(folder, 'copie de la boutique.rqbackup.json');
  shell = await Shell.launch({ display, folders: makeUserFolders(), dialogAnswers: [file, file] });
  await shell.waitForPage();

  // Enter as the owner, as a session kept from an earlier run would.
  await inPage(`
    await keepOwnerSession();
    await add('contacts', { name: 'Rabe Ancien', type: 'CLIENT', balance: 0 });
    // Leave after this script has answered, so that its answer is not lost with the page.
    setTimeout(() => { location.search = '?entered=' + Date.now(); }, 0);`);
  // A plain wait for the page could still see the page that is about to leave.
  await waitForReload('entered');

  const saved = await inPage<{ text: string; shown: boolean }>(`
    await until(() => document.querySelector('[data-frame="signed-in"]'), 'signed in');
    await click('Configuration');
    await click('Créer une sauvegarde');
    await answer('créer une sauvegarde complète');
    return { text: await status('Sauvegarde enregistrée avec succès'), shown: statusInView() };`);
  expect(saved).toEqual({ text: `Sauvegarde enregistrée avec succès : ${file}.`, shown: true });
  expect(existsSync(file)).toBe(true);
  // Written beside its name and moved there once whole: nothing else is left in the folder.
  expect(readdirSync(folder)).toEqual(['copie de la boutique.rqbackup.json']);
  const text = readFileSync(file, 'utf8');
  const backup = JSON.parse(text);
  expect(Object.keys(backup)).toEqual(['appCode', 'backupVersion', 'exportedAt', 'tables']);
  expect(backup.tables.contacts.map((c: { name: string }) => c.name)).toEqual(['Rabe Ancien']);
  expect(text.endsWith('}')).toBe(true);

  const restoredShown = await inPage<boolean>(`
    await add('contacts', { name: 'Nouveau Venu', type: 'CLIENT', balance: 0 });
    document.querySelector('main > div').scrollTop = 0;
    await click('Restaurer une sauvegarde');
    await answer('Restaurer la sauvegarde du');
    await status('Restauration terminée');
    return statusInView();`);
  // Seen before the page reloads.
  expect(restoredShown).toBe(true);
  await waitForReload('restored');
  const names = await inPage<string[]>(`return (await all('contacts')).map((c) => c.name);`);
  expect(names).toEqual(['Rabe Ancien']);
  const dialogs = readFileSync(shell.dialogLog, 'utf8')
    .trim()
    .split('\n')
    .map((line) => JSON.parse(line));
  expect(dialogs).toHaveLength(2);

  await inPage(`
    await until(() => document.querySelector('[data-frame="signed-in"]'), 'signed in');
    await click('Configuration');
    await click('Réinitialiser toutes les données');
    await answer('ATTENTION TOTALE');
    await answer('Dernière confirmation');
    // Closing this last message reloads the page: press it only after this script has
    // answered, or the answer can be lost with the page.
    const done = await until(
      () => [...document.querySelectorAll('[data-tiraso-dialog="true"]')]
        .find((o) => o.textContent.includes('Réinitialisation complète effectuée')),
      'reset done',
    );
    const buttons = done.querySelectorAll('button');
    setTimeout(() => buttons[buttons.length - 1].click(), 0);`);
  await waitForReload('reset');
  const after = await inPage<{ signedOut: boolean; session: string | null }>(`
    const form = await until(() => document.querySelector('[data-frame="signed-out"]'), 'sign-in');
    return { signedOut: Boolean(form), session: localStorage.getItem('grossiste-current-user') };`);
  expect(after).toEqual({ signedOut: true, session: null });
  await display.screenshot('desktop-after-reset');
  await expect(shell.close()).resolves.toBe(0);
});
