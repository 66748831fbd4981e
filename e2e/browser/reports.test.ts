// An owner's look at the shop: the day's figures and a range on the dashboard, the low-stock
// list and a reprinted invoice, the accounting journal with a manual expense and today's
// report, and the activity log with a deletion of selected entries.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { join } from 'node:path';
import { artifactsDir, launchBrowser, openApp, screenshot } from '../support/browser';
import { answerDialog, dialogOverlay, enterAs, openPage } from '../support/app';
import { pdfText, renderFirstPage, saveDownload } from '../support/pdf';
import { readStore, seedStores } from '../support/store';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const folder = join(artifactsDir, 'reports');
const squeeze = (text: string) => text.replace(/[\s\u202f\u00a0]+/g, ' ');

function product(name: string, stock: number, sellPrice: number, buyPrice: number) {
  const day = new Date(2026, 0, 5).toISOString();
  return {
    name,
    unit: 'autre',
    otherUnit: 'KG',
    buyPrice,
    sellPrice,
    currentStock: stock,
    allowFractionSale: true,
    entryDate: day,
    lastUpdated: day,
    productType: '',
  };
}

async function sell(page: Page, name: string) {
  await openPage(page, 'Vente Flash');
  await page.locator('[data-testid="product-card"]', { hasText: name }).click();
  await page.getByRole('button', { name: 'ENREGISTRER VENTE' }).click();
  await page.getByText('Vente enregistrée avec succès.').waitFor();
  return Number(
    (await page.getByRole('heading', { name: /^Vente #\d+$/ }).textContent())!.replace(/\D/g, ''),
  );
}

async function download(page: Page, click: () => Promise<void>) {
  const [file] = await Promise.all([page.waitForEvent('download'), click()]);
  const path = await saveDownload(file, folder);
  const picture = renderFirstPage(path, path.replace(/\.pdf$/, ''));
  return { name: file.suggestedFilename(), text: squeeze(pdfText(path)), picture };
}

const region = (page: Page, name: string) => page.getByRole('region', { name, exact: true });

test('an owner reads the figures, prints the reports and clears selected activity', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await seedStores(page, {
    products: [product('Riz makalioka', 40, 3000, 2400), product('Sel fin', 5, 1000, 600)],
  });
  const firstSale = await sell(page, 'Riz makalioka');
  await sell(page, 'Sel fin');

  // Dashboard: today's two sales, their profit, the stock value and the low-stock product.
  await openPage(page, 'Tableau de Bord');
  const today = region(page, 'Ventes du Jour');
  await expect.poll(() => today.textContent()).toContain('4\u202f000 Ar');
  await expect(region(page, 'Bénéfice du Jour Total').textContent()).resolves.toContain(
    '1\u202f000 Ar',
  );
  // 39 × 2 400 + 4 × 600
  await expect(region(page, 'Valeur de Tous les Stocks').textContent()).resolves.toContain(
    '96\u202f000 Ar',
  );
  await expect(region(page, 'Alertes Stock Bas').textContent()).resolves.toContain('Sel fin');
  const recent = region(page, 'Journal des Ventes Récentes');
  await expect(recent.textContent()).resolves.toContain('Total affiché (2 ventes)');

  // A range that ends yesterday holds no sale; its stock value is the one before today's sales.
  const range = region(page, 'Ventes entre deux dates');
  const [start, end] = await range.getByRole('textbox').all();
  const yesterday = new Date(Date.now() - 86_400_000).toLocaleDateString('fr-FR');
  await end.fill(yesterday);
  await range.getByText('Période à corriger').waitFor();
  await range.getByRole('button', { name: 'Inverser les dates' }).click();
  await expect.poll(() => range.textContent()).toContain('0 Ar');
  await start.fill(yesterday);
  await end.fill(new Date().toLocaleDateString('fr-FR'));
  await expect.poll(() => range.textContent()).toContain('4\u202f000 Ar');
  const stockRange = region(page, 'Valeur stock à la date fin');
  await stockRange.getByRole('textbox').first().fill(yesterday);
  await stockRange.getByRole('textbox').last().fill(yesterday);
  // 40 × 2 400 + 5 × 600
  await expect.poll(() => stockRange.textContent()).toContain('99\u202f000 Ar');
  await screenshot(page, 'reports-dashboard');

  const lowStock = await download(page, () =>
    page.getByRole('button', { name: 'Générer PDF Stocks Bas' }).click(),
  );
  expect(lowStock.name).toBe('stocks-bas.pdf');
  expect(lowStock.text).toContain('Liste des Stocks Bas');
  expect(lowStock.text).toContain('Produit Quantité restante Sel fin 4');

  const invoice = await download(page, () =>
    recent.getByRole('button', { name: 'Rééditer la facture' }).last().click(),
  );
  const number = `FAC-${String(firstSale).padStart(6, '0')}`;
  expect(invoice.name).toContain(number);
  expect(invoice.text).toContain(number);

  // Accounting: a manual expense joins today's journal, then today's report is exported.
  await openPage(page, 'Comptabilité');
  const journal = region(page, 'Journal des Opérations');
  await expect.poll(() => journal.textContent()).toContain(`Vente flash #${firstSale}`);
  await page.getByRole('button', { name: /Frais \/ Dépense/ }).click();
  const form = page.getByRole('form', { name: 'Nouvelle Transaction Financière' });
  await form.getByLabel('Montant (Ar)').fill('1500,5');
  await form.getByLabel('Catégorie').fill('Transport');
  await form.getByLabel('Description').fill('Taxi-brousse');
  await form.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain('nombre entier');
  await answerDialog(page, true);
  await form.getByLabel('Montant (Ar)').fill('1500');
  await form.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Souhaitez-vous enregistrer cette opération financière ?',
  );
  // The sales opened a shift: no second question.
  await answerDialog(page, true);
  await expect.poll(() => journal.textContent()).toContain('Taxi-brousse');
  await expect(region(page, 'Dépenses Totales').textContent()).resolves.toContain('1\u202f500 Ar');
  await expect(region(page, 'Solde Net (Bénéfice)').textContent()).resolves.toContain(
    '2\u202f500 Ar',
  );
  await screenshot(page, 'reports-accounting');

  const day = new Date(Date.now() - new Date().getTimezoneOffset() * 60_000)
    .toISOString()
    .slice(0, 10);
  const report = await download(page, () =>
    page.getByRole('button', { name: 'PDF du jour sans fond initial' }).click(),
  );
  expect(report.name).toBe(`Comptabilite_${day}_${day}_SANS_FOND.pdf`);
  for (const text of [
    'VELKARO',
    'COMPTABILITÉ JOURNALIÈRE',
    'Mode : SANS fond de caisse initial',
    'DEPENSE Transport Taxi-brousse -1.500 Ar',
    `RECETTE VENTE Vente flash #${firstSale} +3.000 Ar`,
    'RECETTES : 4.000 Ar',
    'DÉPENSES : 1.500 Ar',
    'SOLDE : 2.500 Ar',
  ]) {
    expect(report.text).toContain(text);
  }
  console.log('accounting report page one:', report.picture);

  // Activity: the two sales were logged; both are selected and deleted.
  await openPage(page, 'activité');
  const activities = region(page, 'Activités');
  await expect.poll(() => activities.locator('tbody tr').count()).toBe(2);
  await activities.getByRole('checkbox', { name: 'Tout sélectionner' }).check();
  await page.getByRole('button', { name: 'Supprimer la sélection' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Supprimer 2 activité(s) ?',
  );
  await answerDialog(page, true);
  await expect.poll(() => activities.locator('tbody tr').count()).toBe(0);
  expect(await readStore(page, 'activityLogs')).toHaveLength(0);

  await context.close();
});
