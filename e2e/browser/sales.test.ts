// A cashier's day: open the shift, sell, print the invoice and tickets, close the shift.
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

const squeeze = (text: string) => text.replace(/[\s\u202f\u00a0]+/g, ' ');

function product(
  name: string,
  otherUnit: string,
  stock: number,
  sellPrice: number,
  buyPrice: number,
) {
  const day = new Date(2026, 0, 5).toISOString();
  return {
    name,
    unit: 'autre',
    otherUnit,
    buyPrice,
    sellPrice,
    currentStock: stock,
    allowFractionSale: otherUnit !== 'PIÈCE',
    entryDate: day,
    lastUpdated: day,
    productType: '',
  };
}

const card = (page: Page, name: string) =>
  page.locator('[data-testid="product-card"]', { hasText: name });
const line = (page: Page, name: string) =>
  page.locator('[data-testid="basket-line"]', { hasText: name });

async function record(page: Page) {
  await page.getByRole('button', { name: 'ENREGISTRER VENTE' }).click();
  // A recorded sale empties the basket and shows its banner.
  await page.getByTestId('basket-total').getByText('0 Ar', { exact: true }).waitFor();
  await page.getByText('Vente enregistrée avec succès.').waitFor();
  return Number(
    (await page.getByRole('heading', { name: /^Vente #\d+$/ }).textContent())!.replace(/\D/g, ''),
  );
}

/** Clicks an invoice button, keeps the downloaded PDF and renders its first page. */
async function savePdf(page: Page, button: string, folder: string) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page
      .getByRole('region', { name: 'Vente sélectionnée' })
      .getByRole('button', { name: button })
      .click(),
  ]);
  const file = await saveDownload(download, folder);
  renderFirstPage(file, file.replace(/\.pdf$/, ''));
  return { name: download.suggestedFilename(), text: squeeze(pdfText(file)) };
}

test('a cashier opens a shift, sells, prints and closes with the expected cash', async () => {
  const folder = join(artifactsDir, 'sales');
  const { page, context } = await openApp(browser);
  await enterAs(page, 'caissier');
  const ids = await seedStores(page, {
    config: [
      {
        shopName: 'Epicerie Soa',
        shopAddress: 'Analakely, Antananarivo',
        shopPhone: '034 11 222 33',
        shopNIF: '4001234567',
        shopSTAT: '',
        currency: 'Ar',
        logo: '',
        appBackgroundColor: '#40e0d0',
      },
    ],
    products: [
      product('Riz makalioka', 'KG', 10, 3000, 2400),
      product('Huile Tsiky', 'LITRE', 5, 8000, 7000),
      product('Savon Nosy', 'PIÈCE', 20, 500, 400),
    ],
  });
  const [riceId, oilId, soapId] = ids.products;

  // Open the shift with a fund of 10 000 Ar.
  await openPage(page, 'Recette');
  await page.getByLabel('Fond de caisse initial (Ar)').fill('10 000');
  await page.getByRole('button', { name: 'Ouvrir la Recette' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain('10\u202f000 Ar');
  await answerDialog(page, true);
  await page.getByText('OUVERT', { exact: true }).waitFor();

  // Cash sale: half a kilo of rice, oil for 4 000 Ar, two soaps.
  await openPage(page, 'Vente Flash');
  await card(page, 'Riz makalioka').click();
  await line(page, 'Riz makalioka').getByRole('button', { name: '1/2', exact: true }).click();
  await card(page, 'Huile Tsiky').click();
  await line(page, 'Huile Tsiky').getByPlaceholder('Vente par montant (Ar)').fill('4000');
  await card(page, 'Savon Nosy').click();
  await card(page, 'Savon Nosy').click();
  await expect(line(page, 'Huile Tsiky').getByLabel('Quantité').inputValue()).resolves.toBe('0,5');
  await expect(page.getByTestId('basket-total').textContent()).resolves.toBe('6\u202f500 Ar');
  await screenshot(page, 'sales-basket');
  const cashSale = await record(page);
  await expect(page.getByTestId('basket-total').textContent()).resolves.toBe('0 Ar');
  await screenshot(page, 'sales-recorded');

  const a4 = await savePdf(page, 'Facture A4', folder);
  const invoice = `FAC-${String(cashSale).padStart(6, '0')}`;
  expect(a4.name).toBe(`Facture_${invoice}_A4.pdf`);
  for (const text of [
    'FACTURE',
    'Epicerie Soa',
    'Analakely, Antananarivo',
    `N° FACTURE: ${invoice}`,
    'MODE DE PAIEMENT: ESPECE',
    'CLIENT DE PASSAGE',
    'Riz makalioka 0.5 3.000 Ar 1.500 Ar',
    'Huile Tsiky 0.5 8.000 Ar 4.000 Ar',
    'Savon Nosy 2 500 Ar 1.000 Ar',
    'TOTAL À PAYER: 6.500 Ar',
  ]) {
    expect(a4.text).toContain(text);
  }
  for (const width of [58, 80]) {
    const ticket = await savePdf(page, `Thermique ${width} mm`, folder);
    expect(ticket.name).toBe(`Facture_${invoice}_Thermique_${width}mm.pdf`);
    for (const text of [
      'Epicerie Soa',
      'NIF: 4001234567',
      `Facture: ${invoice}`,
      'Riz makalioka',
      '0,5 x 3.000 Ar',
      'Savon Nosy',
      'TOTAL À PAYER',
      '6.500 Ar',
      `Ticket thermique ${width} mm`,
    ]) {
      expect(ticket.text).toContain(text);
    }
  }

  // Mobile-money sale of three soaps.
  await card(page, 'Savon Nosy').click();
  await line(page, 'Savon Nosy').getByLabel('Quantité').fill('3');
  await page.getByLabel('Mode de paiement').selectOption('MOBILE_MONEY');
  await page.getByPlaceholder('Référence paiement').fill('MV-2026-001');
  await record(page);
  await expect(page.getByLabel('Mode de paiement').inputValue()).resolves.toBe('MOBILE_MONEY');
  await expect(page.getByPlaceholder('Référence paiement').inputValue()).resolves.toBe('');

  // Credit sale of one kilo of rice for a new customer.
  await card(page, 'Riz makalioka').click();
  await page.getByLabel('Vente à crédit').check();
  await page.getByPlaceholder('Nom client de passage').fill('Rasoa Vola');
  await page.getByPlaceholder('Téléphone').fill('034 12 345 67');
  await page.getByLabel('Échéance').fill('31/12/2026');
  const creditSale = await record(page);
  const creditInvoice = await savePdf(page, 'Facture A4', folder);
  expect(creditInvoice.text).toContain('MODE DE PAIEMENT: DETTE CLIENT');
  expect(creditInvoice.text).toContain('RASOA VOLA');
  expect(creditInvoice.text).toContain('NB: Vente à crédit - échéance 31/12/2026');

  // The history lists the three sales; searching by amount finds the credit sale.
  await page.getByRole('button', { name: 'Afficher' }).click();
  await page.getByPlaceholder('Client, agent, montant...').fill('rasoa');
  const rows = page.getByRole('region', { name: 'Historique des ventes' }).locator('tbody tr');
  await expect(rows.count()).resolves.toBe(1);
  await expect(rows.first().textContent()).resolves.toContain('DETTE CLIENT');
  expect(creditSale).toBeGreaterThan(cashSale);
  await screenshot(page, 'sales-history');

  // Close the shift: 10 000 fund + 6 500 cash + 1 500 mobile money; the credit sale is not cash.
  await openPage(page, 'Recette');
  await page.getByRole('button', { name: 'Fermer la Recette' }).click();
  const question = squeeze((await page.locator(dialogOverlay).textContent())!);
  expect(question).toContain('Fond initial : 10 000 Ar');
  expect(question).toContain('Recettes hors fond : 8 000 Ar');
  expect(question).toContain('Solde de caisse calculé : 18 000 Ar');
  await answerDialog(page, true);
  await page.getByText('FERMÉ', { exact: true }).waitFor();
  await expect(page.getByText(/Solde clôturé : 18\s000 Ar/).count()).resolves.toBe(1);
  await screenshot(page, 'sales-shift-closed');

  const products = await readStore(page, 'products');
  const stockOf = (id: number) => products.find((record) => record.id === id)?.currentStock;
  expect([stockOf(riceId), stockOf(oilId), stockOf(soapId)]).toEqual([8.5, 4.5, 15]);
  const contacts = await readStore(page, 'contacts');
  expect(contacts).toEqual([
    expect.objectContaining({
      name: 'Rasoa Vola',
      phone: '034 12 345 67',
      balance: 3000,
    }),
  ]);
  await context.close();
});
