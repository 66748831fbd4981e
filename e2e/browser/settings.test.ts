// The configuration page in a browser: the shop's settings on documents, a backup downloaded and
// restored, a cashier's background colour, and the reset of all data.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { artifactsDir, launchBrowser, openApp, screenshot } from '../support/browser';
import {
  databaseName,
  dialogOverlay,
  enterAs,
  openPage,
  signedInFrame,
  signedOutFrame,
  signIn,
} from '../support/app';
import { pdfText, saveDownload } from '../support/pdf';
import { readStore, seedStores } from '../support/store';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const folder = join(artifactsDir, 'settings');
const squeeze = (text: string) => text.replace(/[\s\u202f\u00a0]+/g, ' ');
// A red 2 × 2 PNG.
const logoPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==',
  'base64',
);

/** Answers the dialog that shows `text`; the next dialog may open at once. */
async function answer(page: Page, text: string | RegExp, confirm = true): Promise<void> {
  const overlay = page.locator(dialogOverlay, { hasText: text });
  await overlay.waitFor();
  const buttons = overlay.locator('button');
  await (confirm ? buttons.last() : buttons.first()).click();
  await overlay.waitFor({ state: 'detached' });
}

test('the owner configures the shop and its documents show it', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await seedStores(page, {
    products: [
      {
        name: 'Riz makalioka',
        unit: 'autre',
        otherUnit: 'KG',
        buyPrice: 2400,
        sellPrice: 3000,
        currentStock: 10,
        allowFractionSale: true,
        productType: '',
      },
    ],
  });
  await openPage(page, 'Configuration');
  await page.getByPlaceholder('Ex: VELKARO').fill('Epicerie Soa');
  await page.getByPlaceholder('+261 34 XX XXX XX').fill('034 11 222 33');
  await page.getByPlaceholder('Ex: Rue 123, Anosibe, Antananarivo').fill('Analakely, Antananarivo');
  await page.getByPlaceholder('Facultatif').first().fill('4001234567');
  await page.getByPlaceholder('Ex: 20').fill('20');
  const [logoChooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByText('Choisir un logo').click(),
  ]);
  await logoChooser.setFiles({ name: 'logo.png', mimeType: 'image/png', buffer: logoPng });
  await page.getByRole('img', { name: 'Logo' }).waitFor();
  const logoField = page.locator('label', { hasText: 'Choisir un logo' });
  await expect(logoField.textContent()).resolves.toContain('logo.png');
  await logoField.screenshot({ path: join(artifactsDir, 'settings-logo-field.png') });
  const preview = page.getByRole('region', { name: 'Aperçu En-tête Document' });
  await expect(preview.textContent()).resolves.toContain('EPICERIE SOA');
  await expect(preview.textContent()).resolves.toContain('NIF: 4001234567');
  await expect(preview.textContent()).resolves.toContain('STAT: ---');
  await page.getByRole('button', { name: 'Enregistrer la Configuration' }).click();
  await answer(page, 'enregistrer ces modifications de configuration');
  await answer(page, 'Configuration enregistrée avec succès !');
  await screenshot(page, 'settings-owner');
  const [config] = await readStore(page, 'config');
  expect(config).toMatchObject({ shopName: 'Epicerie Soa', tvaPercentage: 20, currency: 'Ar' });
  expect(config.logo).toMatch(/^data:image\/png;base64,/);

  // A sale's A4 invoice carries the shop's name, address and VAT.
  await openPage(page, 'Vente Flash');
  await page.locator('[data-testid="product-card"]', { hasText: 'Riz makalioka' }).click();
  await page.getByRole('button', { name: 'ENREGISTRER VENTE' }).click();
  await page.getByText('Vente enregistrée avec succès.').waitFor();
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page
      .getByRole('region', { name: 'Vente sélectionnée' })
      .getByRole('button', { name: 'Facture A4' })
      .click(),
  ]);
  const invoice = squeeze(pdfText(await saveDownload(download, folder)));
  for (const text of ['Epicerie Soa', 'Analakely, Antananarivo', 'TVA (20%)']) {
    expect(invoice).toContain(text);
  }
  await context.close();
});

test('a backup downloaded in the browser brings the old data back', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await seedStores(page, { contacts: [{ name: 'Rabe Ancien', type: 'CLIENT', balance: 0 }] });
  await openPage(page, 'Configuration');
  await page.getByRole('button', { name: 'Créer une sauvegarde' }).click();
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    answer(page, 'créer une sauvegarde complète'),
  ]);
  expect(download.suggestedFilename()).toMatch(
    /^VELKARO_sauvegarde_\d{4}-\d{2}-\d{2}\.rqbackup\.json$/,
  );
  await page.getByText('Sauvegarde téléchargée avec succès.').waitFor();
  const file = await saveDownload(download, folder);
  const backup = JSON.parse(readFileSync(file, 'utf8'));
  expect(backup.tables.contacts.map((c: { name: string }) => c.name)).toEqual(['Rabe Ancien']);

  // The data changes, then the file is restored.
  await seedStores(page, { contacts: [{ name: 'Nouveau Venu', type: 'CLIENT', balance: 0 }] });
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Restaurer une sauvegarde' }).click(),
  ]);
  await chooser.setFiles(file);
  await answer(page, /Restaurer la sauvegarde du \d\d\/\d\d\/\d{4} \d\d:\d\d:\d\d \?/);
  await page.getByText('Restauration terminée. L’application va se recharger.').waitFor();
  await page.waitForURL(/\?restored=\d+$/);
  await page.locator(signedInFrame).waitFor({ timeout: 20_000 });
  await openPage(page, 'Configuration');
  const names = (await readStore(page, 'contacts')).map((c) => c.name);
  expect(names).toEqual(['Rabe Ancien']);

  // A file that is not a backup leaves everything as it was.
  const [again] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Restaurer une sauvegarde' }).click(),
  ]);
  await again.setFiles({
    name: 'notes.json',
    mimeType: 'application/json',
    buffer: Buffer.from('[1, 2'),
  });
  await page.getByRole('status').getByText(/JSON/).waitFor();
  expect((await readStore(page, 'contacts')).map((c) => c.name)).toEqual(['Rabe Ancien']);
  await context.close();
});

test('a cashier applies a background colour for the whole application', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'caissier');
  await page.getByRole('button', { name: 'Configuration' }).first().click();
  await page
    .getByText('Votre rôle ne donne pas accès aux paramètres sensibles de la boutique.')
    .waitFor();
  const frame = page.locator(signedInFrame);
  await page.getByLabel('Code couleur').fill('#112233');
  await expect
    .poll(() => frame.evaluate((e) => getComputedStyle(e).backgroundColor))
    .toBe('rgb(17, 34, 51)');
  await page.getByRole('button', { name: 'Appliquer la couleur' }).click();
  await answer(page, 'Couleur de fond enregistrée');
  await page.reload();
  await page.locator(signedInFrame).waitFor();
  await expect
    .poll(() => frame.evaluate((e) => getComputedStyle(e).backgroundColor))
    .toBe('rgb(17, 34, 51)');
  expect((await readStore(page, 'config'))[0]).toMatchObject({
    shopName: 'VELKARO',
    appBackgroundColor: '#112233',
  });
  await context.close();
});

test('the owner resets everything and is back at the first sign-in', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await seedStores(page, { contacts: [{ name: 'Rabe', type: 'CLIENT', balance: 0 }] });
  await openPage(page, 'Configuration');
  await page.getByRole('button', { name: 'Réinitialiser toutes les données' }).click();
  await answer(page, 'ATTENTION TOTALE');
  await answer(page, 'Dernière confirmation');
  await answer(page, 'Réinitialisation complète effectuée');
  await page.waitForURL(/\?reset=\d+$/);
  await page.locator(signedOutFrame).waitFor({ timeout: 20_000 });
  // The seeded owner's initial password works again and leads through the first sign-in.
  const { setupShown } = await signIn(page, 'gerant', 'wobrel574');
  expect(setupShown).toBe(true);
  expect(await readStore(page, 'contacts')).toEqual([]);
  expect((await readStore(page, 'users')).map((user) => user.username)).toEqual([
    'gerant',
    'caissier',
    'stock',
  ]);
  await context.close();
});

test('a reset refused while another window holds the database deletes nothing later', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await seedStores(page, { contacts: [{ name: 'Rabe', type: 'CLIENT', balance: 0 }] });
  // Another window of the same profile whose connection does not give way.
  const other = await context.newPage();
  await other.goto(page.url());
  await other.evaluate(
    (name) =>
      new Promise<void>((resolve, reject) => {
        const request = indexedDB.open(name);
        request.onsuccess = () => {
          request.result.onversionchange = () => {};
          (window as unknown as { held: IDBDatabase }).held = request.result;
          resolve();
        };
        request.onerror = () => reject(request.error);
      }),
    databaseName,
  );
  await openPage(page, 'Configuration');
  await page.getByRole('button', { name: 'Réinitialiser toutes les données' }).click();
  await answer(page, 'ATTENTION TOTALE');
  await answer(page, 'Dernière confirmation');
  const refusal = page.locator(dialogOverlay, { hasText: 'Erreur lors de la réinitialisation' });
  await refusal.waitFor({ timeout: 20_000 });
  expect(squeeze((await refusal.textContent()) ?? '')).toContain(
    'Error: La base locale est encore utilisée.',
  );
  await answer(page, 'Erreur lors de la réinitialisation');
  await page.getByRole('button', { name: 'Réinitialiser toutes les données' }).waitFor();

  // The other window closes: what the user was told stays true.
  await other.close();
  await page.waitForTimeout(1_000);
  expect((await readStore(page, 'contacts')).map((c) => c.name)).toEqual(['Rabe']);
  expect(await page.evaluate(() => localStorage.getItem('grossiste-current-user'))).not.toBeNull();
  expect(page.url()).not.toMatch(/reset=/);
  await context.close();
});
