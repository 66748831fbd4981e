// A database that cannot be opened: the start says so in French, whoever is signed in.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { chromium, type Browser, type Page } from 'playwright-core';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { appUrl, launchBrowser, screenshot } from '../support/browser';
import { databaseName, sessionKey } from '../support/app';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

/**
 * From an empty page of the app's origin: a database of the app's name, above the app's
 * version, whose `users` store has another key path, and (optionally) a signed-in user.
 */
async function conflictingDatabase(page: Page, signedIn: boolean, write = true): Promise<void> {
  await page.route(`${appUrl()}fixture`, (route) =>
    route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>fixture</title>' }),
  );
  await page.goto(`${appUrl()}fixture`);
  await page.evaluate(
    async ({ name, sessionKey, signedIn, write }) => {
      if (write)
        await new Promise<void>((resolve, reject) => {
          const request = indexedDB.open(name, 1200);
          request.onupgradeneeded = () => {
            const users = request.result.createObjectStore('users', { keyPath: 'key' });
            users.add({ key: 'x', username: 'autre' });
          };
          request.onsuccess = () => {
            request.result.close();
            resolve();
          };
          request.onerror = () => reject(request.error);
        });
      if (signedIn) {
        // As a start after the first one: the one-time clean-up has run already.
        localStorage.setItem('tiraso-clean-database-2026-07-v2', 'done');
        localStorage.setItem(
          sessionKey,
          JSON.stringify({ id: 1, username: 'gerant', fullName: 'Gérant', role: 'OWNER' }),
        );
      }
    },
    { name: databaseName, sessionKey, signedIn, write },
  );
}

/** The stored database's version and the key path of its `users` store. */
async function storedLayout(
  page: Page,
): Promise<{ version: number; keyPath: unknown; stores: string[] }> {
  return page.evaluate(
    (name) =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open(name);
        request.onsuccess = () => {
          const database = request.result;
          const keyPath = database.transaction('users').objectStore('users').keyPath;
          const stores = [...database.objectStoreNames];
          database.close();
          resolve({ version: database.version, keyPath, stores });
        };
        request.onerror = () => reject(request.error);
      }),
    databaseName,
  );
}

test.each([
  ['a signed-in user', true],
  ['nobody signed in', false],
])(
  'with %s, a database that cannot be opened is told in French and left alone',
  async (label, signedIn) => {
    const context = await browser.newContext({
      viewport: { width: 1280, height: 820 },
      locale: 'fr-FR',
    });
    const page = await context.newPage();
    await conflictingDatabase(page, signedIn);
    await page.goto(appUrl());
    const notice = page.getByRole('alertdialog', { name: 'Base de données locale inaccessible' });
    await notice.waitFor({ timeout: 20_000 });
    const text = (await notice.textContent()) ?? '';
    expect(text).toContain('La base de données locale ne peut pas être ouverte.');
    expect(text).toContain('fermez et rouvrez l’application');
    expect(text).toContain('Détail : La base enregistrée n’a pas la forme attendue');
    await screenshot(page, `startup-unopenable-${signedIn ? 'signed-in' : 'signed-out'}`);
    expect(await storedLayout(page)).toEqual({ version: 1200, keyPath: 'key', stores: ['users'] });
    const session = await page.evaluate((key) => localStorage.getItem(key), sessionKey);
    expect(session !== null).toBe(signedIn);
    await context.close();
  },
);

test('a profile whose database folder cannot be written is told in French, title bar aside', async () => {
  // The folder where the web view keeps its databases is taken by a plain file.
  const profile = mkdtempSync(join(tmpdir(), 'velkaro-profile-'));
  mkdirSync(join(profile, 'Default'));
  writeFileSync(join(profile, 'Default', 'IndexedDB'), 'not a folder');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
    viewport: { width: 1280, height: 820 },
    locale: 'fr-FR',
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await conflictingDatabase(page, true, false);
    await page.goto(appUrl());
    const notice = page.getByRole('alertdialog', { name: 'Base de données locale inaccessible' });
    await notice.waitFor({ timeout: 30_000 });
    await screenshot(page, 'startup-unwritable-profile');
    expect(await page.evaluate((key) => localStorage.getItem(key), sessionKey)).not.toBeNull();
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});
