// Accounts as an older build, a restored backup or another tool may have stored them: each
// still signs in and draws the frame, and none opens to an empty password or answer.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, BrowserContext, Locator, Page } from 'playwright-core';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { launchBrowser, openApp } from '../support/browser';
import { answerDialog, openPage, signedInFrame, signedOutFrame, signIn } from '../support/app';
import { readStore, seedStores, storedDate } from '../support/store';

const { restoreDefaultCredential } = JSON.parse(
  readFileSync(
    resolve(import.meta.dirname, '../../frontend/accounts/restoreCredential.json'),
    'utf8',
  ),
) as { restoreDefaultCredential: string };

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const account = (fields: object) => ({
  password: 'secret1',
  role: 'CASHIER',
  fullName: 'Rado',
  recoveryQuestion: 'taiza ianao no teraka ?',
  recoveryAnswer: 'antsirabe',
  createdAt: storedDate(new Date(2025, 0, 5)),
  mustChangeCredentials: false,
  profileComplete: true,
  ...fields,
});

/**
 * A fresh shop on the sign-in screen, with `users` added to its seeded accounts; `errors`
 * gathers the page's uncaught errors.
 */
async function shopWith(
  users: object[],
): Promise<{ page: Page; context: BrowserContext; ids: number[]; errors: string[] }> {
  const { page, context } = await openApp(browser);
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // The three seeded accounts counted: the database exists, with its stores.
  await page
    .locator(signedOutFrame)
    .getByText('Utilisateurs enregistrés :')
    .locator('strong', { hasText: '3' })
    .waitFor();
  const { users: ids } = await seedStores(page, { users });
  return { page, context, ids, errors };
}

async function typeSignIn(page: Page, username: string, password: string): Promise<void> {
  const screen = page.locator(signedOutFrame);
  await screen.getByPlaceholder("Nom d'utilisateur").fill(username);
  await screen.getByPlaceholder('Mot de passe').fill(password);
  await screen.getByRole('button', { name: "Entrer dans l'application" }).click();
}

test.each([
  ['identity card number and phone', { cin: 101211123456, phone: 341234567 }],
  ['names and address', { firstName: 7, lastName: 12, address: 67 }],
])(
  'the first sign-in setup opens and saves an account whose %s are stored as numbers',
  async (_kind, numbers) => {
    const { page, context, ids, errors } = await shopWith([
      account({
        username: 'rado',
        firstName: 'Rado',
        lastName: 'Be',
        address: 'Lot 1',
        ...numbers,
        mustChangeCredentials: true,
        profileComplete: false,
      }),
    ]);
    await typeSignIn(page, 'rado', 'secret1');
    const form = page.getByRole('form', { name: 'Configurer votre profil' });
    const shown = Object.fromEntries(
      Object.entries(numbers).map(([key, value]) => [key, `${value}`]),
    );
    const fields: Record<string, Locator> = {
      cin: form.getByLabel('CIN'),
      phone: form.getByLabel('Téléphone'),
      firstName: form.getByLabel('Prénom'),
      lastName: form.getByRole('textbox', { name: 'Nom', exact: true }),
      address: form.getByLabel('Adresse'),
    };
    for (const [field, text] of Object.entries(shown)) {
      await expect(fields[field].inputValue()).resolves.toBe(text);
    }
    await form.getByLabel('Nouveau mot de passe').fill('neuf-1234');
    await form.getByLabel('Confirmer le mot de passe').fill('neuf-1234');
    await form.getByLabel('Réponse secrète').fill('Ambohimanga');
    await form.getByRole('button', { name: 'Enregistrer et entrer' }).click();
    await answerDialog(page, true);
    await page.locator(signedInFrame).waitFor();

    const [stored] = (await readStore(page, 'users')).filter((user) => user.id === ids[0]);
    expect(stored).toMatchObject({ ...shown, mustChangeCredentials: false, profileComplete: true });
    expect(errors).toEqual([]);
    await context.close();
  },
);

test('a full name stored as an object is drawn as text, now and at every start', async () => {
  const name = { nom: 'Rabe' };
  const { page, context, ids, errors } = await shopWith([
    account({ username: 'objet', role: 'OWNER', fullName: name }),
  ]);
  const { products } = await seedStores(page, {
    products: [{ name: 'Riz', unit: 'SACHET', currentStock: 1, buyPrice: 100, sellPrice: 120 }],
  });
  await seedStores(page, {
    stockMovements: [
      {
        productId: products[0],
        userId: ids[0],
        date: storedDate(new Date()),
        type: 'IN',
        quantityAdded: 1,
        previousStock: 0,
        newStock: 1,
        costPriceAtTime: 100,
        comment: 'Réception',
      },
    ],
  });
  const { setupShown } = await signIn(page, 'objet', 'secret1');
  expect(setupShown).toBe(false);
  const shownName = JSON.stringify(name);
  const sidebar = page.locator('aside');
  await sidebar.getByText(shownName, { exact: true }).waitFor();

  // The signed-in user is kept: the next start enters again.
  await page.reload();
  await page.locator(signedInFrame).waitFor();
  await sidebar.getByText(shownName, { exact: true }).waitFor();
  await expect(page.getByRole('alert').count()).resolves.toBe(0);

  // The same name as the author of a stock movement.
  await openPage(page, 'Produits');
  await page.getByRole('button', { name: 'Afficher', exact: true }).click();
  await page.locator('table td', { hasText: shownName }).waitFor();
  await expect(page.locator('[data-page-error]').count()).resolves.toBe(0);
  expect(errors).toEqual([]);
  await context.close();
});

test('an empty or blank legacy password or answer no longer opens the account', async () => {
  const { page, context, errors } = await shopWith([
    account({ username: 'vide', password: '', recoveryAnswer: '' }),
    account({ username: 'blanc', password: '  ', recoveryAnswer: ' \u00a0 ' }),
  ]);
  // The next opening of the database takes them as it takes them at a restore.
  await page.reload();
  const screen = page.locator(signedOutFrame);
  await screen.waitFor();
  const refusal = screen.getByRole('alert');
  for (const [username, blank] of [
    ['vide', ''],
    ['blanc', '  '],
  ]) {
    await typeSignIn(page, username, blank);
    await refusal.filter({ hasText: "Nom d'utilisateur ou mot de passe incorrect." }).waitFor();

    await screen.getByRole('button', { name: 'Récupération' }).click();
    await screen.getByPlaceholder("Nom d'utilisateur").fill(username);
    await screen.getByPlaceholder('Réponse à votre question secrète').fill(blank);
    await screen.getByRole('button', { name: 'Récupérer mon compte' }).click();
    await refusal.filter({ hasText: 'Réponse secrète incorrecte.' }).waitFor();
    await screen.getByRole('button', { name: 'Connexion' }).click();
  }
  const users = await readStore(page, 'users');
  for (const user of users) expect(user.password).toMatch(/^pbkdf2-sha256\$/);

  // The default credential opens them, as after a restore.
  await typeSignIn(page, 'blanc', restoreDefaultCredential);
  await page.locator(signedInFrame).waitFor();
  expect(errors).toEqual([]);
  await context.close();
});
