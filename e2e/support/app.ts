// Entering the application in a browser test: directly as a seeded account, or through the
// real sign-in screen (with the first sign-in setup when it appears).
import type { Page } from 'playwright-core';
import { appUrl } from './browser';

export const databaseName = 'MorveloDbClean202607V2';
export const sessionKey = 'grossiste-current-user';

/** The signed-in frame (sidebar, header, page area). */
export const signedInFrame = '[data-frame="signed-in"]';
/** The sign-in screen. */
export const signedOutFrame = '[data-frame="signed-out"]';
/** The modal dialog overlay. */
export const dialogOverlay = '[data-tiraso-dialog="true"]';

async function ensureOnApp(page: Page): Promise<void> {
  if (!page.url().startsWith('http')) await page.goto(appUrl());
}

/**
 * Enters the application as an existing account without the sign-in screen: waits until the
 * database holds the account, stores its signed-in record (no password, no recovery answer)
 * in local storage, reloads and waits for the signed-in frame.
 */
export async function enterAs(page: Page, username: string): Promise<void> {
  await ensureOnApp(page);
  // Polled from here: the page function is asynchronous (IndexedDB answers by events).
  let session: string | null = null;
  const deadline = Date.now() + 20_000;
  for (;;) {
    session = await page.evaluate(readSession, {
      name: databaseName,
      user: username,
    });
    if (session !== null) break;
    if (Date.now() > deadline) throw new Error(`no account ${username} in the database`);
    await page.waitForTimeout(100);
  }
  await page.evaluate(([key, value]) => localStorage.setItem(key, value), [sessionKey, session]);
  await page.reload();
  await page.locator(signedInFrame).waitFor({ timeout: 20_000 });
}

/** In the page: the signed-in record of an account as JSON text, or null while there is none. */
async function readSession({ name, user }: { name: string; user: string }): Promise<string | null> {
  // Only open the database once the application has created it: opening a missing
  // database here would create an empty one that the application would never seed.
  const listed = await indexedDB.databases();
  if (!listed.some((entry) => entry.name === name)) return null;
  const db = await new Promise<IDBDatabase>((resolve, reject) => {
    const request = indexedDB.open(name);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  try {
    if (!db.objectStoreNames.contains('users')) return null;
    const all = await new Promise<Record<string, unknown>[]>((resolve, reject) => {
      const request = db.transaction('users').objectStore('users').getAll();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const account = all.find((record) => record.username === user);
    if (!account) return null;
    const session = { ...account };
    delete session.password;
    delete session.recoveryAnswer;
    return JSON.stringify(session);
  } finally {
    db.close();
  }
}

export interface SetupAnswers {
  username?: string;
  newPassword: string;
  question?: string;
  answer: string;
  firstName: string;
  lastName: string;
  cin?: string;
  phone?: string;
  address: string;
}

export function defaultSetup(username: string, password: string): SetupAnswers {
  return {
    newPassword: `${password}-2`,
    answer: 'Ambohidratrimo',
    firstName: 'Rivo',
    lastName: `Rakoto ${username}`,
    address: 'Lot II A 12, Antananarivo',
  };
}

/** Clicks the confirming button of the open modal dialog. */
export async function answerDialog(page: Page, confirm: boolean): Promise<void> {
  const overlay = page.locator(dialogOverlay);
  await overlay.waitFor();
  const buttons = overlay.locator('button');
  await (confirm ? buttons.last() : buttons.first()).click();
  await overlay.waitFor({ state: 'detached' });
}

/** Fills and saves the first sign-in setup that is on screen. */
export async function completeFirstSignIn(page: Page, setup: SetupAnswers): Promise<void> {
  const form = page.getByRole('form', { name: 'Configurer votre profil' });
  if (setup.username !== undefined) await form.getByLabel("Nom d'utilisateur").fill(setup.username);
  await form.getByLabel('Nouveau mot de passe').fill(setup.newPassword);
  await form.getByLabel('Confirmer le mot de passe').fill(setup.newPassword);
  if (setup.question) await form.getByLabel('Question secrète').selectOption(setup.question);
  await form.getByLabel('Réponse secrète').fill(setup.answer);
  await form.getByLabel('Prénom').fill(setup.firstName);
  await form.getByRole('textbox', { name: 'Nom', exact: true }).fill(setup.lastName);
  if (setup.cin) await form.getByLabel('CIN').fill(setup.cin);
  if (setup.phone) await form.getByLabel('Téléphone').fill(setup.phone);
  await form.getByLabel('Adresse').fill(setup.address);
  await form.getByRole('button', { name: 'Enregistrer et entrer' }).click();
  await answerDialog(page, true);
}

/**
 * Signs in through the sign-in screen. When the first sign-in setup appears it is completed
 * with `setup` (or default answers). Returns the password that signs in from now on.
 */
export async function signIn(
  page: Page,
  username: string,
  password: string,
  setup?: Partial<SetupAnswers>,
): Promise<{ password: string; setupShown: boolean }> {
  await ensureOnApp(page);
  const screen = page.locator(signedOutFrame);
  await screen.waitFor({ timeout: 20_000 });
  await screen.getByPlaceholder("Nom d'utilisateur").fill(username);
  await screen.getByPlaceholder('Mot de passe').fill(password);
  await screen.getByRole('button', { name: "Entrer dans l'application" }).click();
  const setupForm = page.getByRole('form', { name: 'Configurer votre profil' });
  await page
    .locator(`${signedInFrame}, form[aria-label="Configurer votre profil"]`)
    .first()
    .waitFor({ timeout: 20_000 });
  if (!(await setupForm.isVisible())) return { password, setupShown: false };
  const answers = { ...defaultSetup(username, password), ...setup };
  await completeFirstSignIn(page, answers);
  await page.locator(signedInFrame).waitFor({ timeout: 20_000 });
  return { password: answers.newPassword, setupShown: true };
}

/** The labels of the sidebar's entries, in order. */
export async function sidebarEntries(page: Page): Promise<string[]> {
  return page.locator('[data-sidebar-nav] button').allTextContents();
}

/** Opens a page through its sidebar entry. */
export async function openPage(page: Page, label: string): Promise<void> {
  await page.locator('[data-sidebar-nav] button', { hasText: label }).click();
}
