// Figures stored as French number text ("1 500", "2 000,50"), as an older build or another tool
// leaves them: every screen and every document reads them as the numbers they say, and the
// program's own backup and restore bring them back as the screens showed them.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Locator, Page } from 'playwright-core';
import { join } from 'node:path';
import { artifactsDir, launchBrowser, openApp, screenshot } from '../support/browser';
import { answerDialog, dialogOverlay, enterAs, openPage, signedInFrame } from '../support/app';
import { pdfText, saveDownload } from '../support/pdf';
import { readStore, seedStores, storedDate } from '../support/store';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const folder = join(artifactsDir, 'odd-figures');
const squeeze = (text: string) => text.replace(/[\s\u202f\u00a0]+/g, ' ');
const today = () => storedDate(new Date());
const shownText = async (locator: Locator) => squeeze(await locator.innerText());
const pageText = (page: Page, id: string) => shownText(page.locator(`[data-page="${id}"]`));

/** What the products page, its stock history, the debts page and the inventories show. */
async function screens(page: Page): Promise<Record<string, string>> {
  await openPage(page, 'Produits');
  const productsPage = page.locator('[data-page="products"]');
  await productsPage.getByText('Riz makalioka').first().waitFor();
  await productsPage.getByRole('button', { name: 'Afficher', exact: true }).click();
  await page.locator('[data-table="movements"] tbody tr').first().waitFor();
  const products = await pageText(page, 'products');
  await openPage(page, 'Dettes');
  await page.locator('[data-page="credits"]').getByText('Sacs de riz').waitFor();
  const credits = await pageText(page, 'credits');
  await openPage(page, 'Inventaire');
  await page.getByText('Inventaire de mai').waitFor();
  return { products, credits, inventory: await pageText(page, 'inventory') };
}

/** Saves a backup through the configuration page and restores that same file. */
async function backupAndRestore(page: Page): Promise<void> {
  await openPage(page, 'Configuration');
  await page.getByRole('button', { name: 'Créer une sauvegarde' }).click();
  const [download] = await Promise.all([page.waitForEvent('download'), answerDialog(page, true)]);
  const file = await saveDownload(download, folder);
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Restaurer une sauvegarde' }).click(),
  ]);
  await chooser.setFiles(file);
  await page.locator(dialogOverlay, { hasText: 'Restaurer la sauvegarde du' }).waitFor();
  await answerDialog(page, true);
  await page.waitForURL(/\?restored=\d+$/);
  await page.locator(signedInFrame).waitFor({ timeout: 20_000 });
}

test('figures in French text show the same on every screen after a backup and its restore', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  const { contacts } = await seedStores(page, {
    contacts: [{ name: 'Rabe', type: 'CLIENT', phone: '', address: '', balance: 5000 }],
  });
  const { products } = await seedStores(page, {
    products: [
      {
        name: 'Riz makalioka',
        unit: 'autre',
        otherUnit: 'KG',
        buyPrice: '1 500',
        sellPrice: '2 000,50',
        currentStock: '12,5',
        allowFractionSale: true,
        entryDate: new Date(2026, 0, 5).toISOString(),
        lastUpdated: new Date(2026, 0, 5).toISOString(),
      },
    ],
  });
  const debt = { contactId: contacts[0], type: 'CREDIT_CLIENT', paymentHistory: [], date: today() };
  await seedStores(page, {
    stockMovements: [
      {
        productId: products[0],
        date: today(),
        type: 'IN',
        quantityAdded: '2,5',
        previousStock: '10',
        newStock: '12,5',
        costPriceAtTime: '1 500',
        comment: 'Réception',
      },
    ],
    credits: [
      { ...debt, amount: '5 000', status: 'PENDING', description: 'Sacs de riz' },
      // A status no screen knows and a remaining no screen reads: shown as pending, 0 Ar.
      { ...debt, amount: '3 000', remainingAmount: 'mille', status: '?', description: 'Illisible' },
    ],
    manualInventories: [
      {
        title: 'Inventaire de mai',
        date: today(),
        createdAt: today(),
        responsible: 'Vola',
        reason: '',
        notes: '',
        items: [
          { productName: 'Riz makalioka', theoreticalQuantity: '12,5', countedQuantity: '1 012' },
        ],
      },
    ],
  });
  await page.reload();
  await page.locator(signedInFrame).waitFor();

  const before = await screens(page);
  for (const [screen, text] of [
    ['products', '1 500 Ar'],
    ['products', '2 000,5 Ar'],
    ['products', '12,5'],
    ['products', '+2,5'],
    ['credits', '5 000 Ar'],
    ['credits', 'Illisible'],
    ['inventory', '1 012'],
    ['inventory', '999,5'],
  ]) {
    expect(before[screen], screen).toContain(text);
  }

  await backupAndRestore(page);
  const after = await screens(page);
  await screenshot(page, 'odd-figures-restored');
  expect(after).toEqual(before);

  // The restore stores the figures as the numbers they read as, and keeps what reads as none.
  const [product] = await readStore(page, 'products');
  expect(product).toMatchObject({ buyPrice: 1500, sellPrice: 2000.5, currentStock: 12.5 });
  const credits = await readStore(page, 'credits');
  expect(
    credits.map(({ amount, remainingAmount, status }) => [amount, remainingAmount, status]),
  ).toEqual([
    [5000, 5000, 'PENDING'],
    [3000, 'mille', 'PENDING'],
  ]);
  await context.close();
}, 180_000);

/** Clicks a document's button, keeps the PDF and gives its text. */
async function documentText(page: Page, click: () => Promise<void>): Promise<string> {
  const [download] = await Promise.all([page.waitForEvent('download'), click()]);
  return squeeze(pdfText(await saveDownload(download, folder)));
}

test('a sale and a journal entry stored in French text print their amounts', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  const { products } = await seedStores(page, {
    products: [
      {
        name: 'Riz makalioka',
        unit: 'autre',
        otherUnit: 'KG',
        buyPrice: 1500,
        sellPrice: 2000,
        currentStock: 10,
      },
    ],
  });
  const { sales } = await seedStores(page, {
    sales: [
      {
        date: today(),
        paymentDate: today(),
        totalAmount: '12 000',
        totalProfit: '3 000',
        paymentMethod: 'ESPECE',
        isCredit: false,
        isSpecialCustomerProfit: false,
        shiftId: 1,
      },
    ],
    financialTransactions: [
      {
        date: today(),
        type: 'DEPENSE',
        amount: '1 000',
        category: 'Transport',
        description: 'Taxi',
        shiftId: 1,
      },
    ],
  });
  await seedStores(page, {
    saleItems: [
      {
        saleId: sales[0],
        productId: products[0],
        quantity: '6',
        priceAtSale: '2 000',
        costAtSale: '1 500',
        profitAtSale: '500',
      },
    ],
  });
  await page.reload();
  await page.locator(signedInFrame).waitFor();

  // The dashboard has always counted the sale's total.
  await expect
    .poll(() => shownText(page.getByRole('region', { name: 'Ventes du Jour', exact: true })))
    .toContain('12 000 Ar');

  // The sales history, searched by the plain amount, and the sale it shows.
  await openPage(page, 'Vente Flash');
  const history = page.getByRole('region', { name: 'Historique des ventes' });
  await history.getByRole('button', { name: 'Afficher' }).click();
  await history.getByPlaceholder('Client, agent, montant...').fill('12000');
  const row = history.locator('tbody tr');
  await expect.poll(() => row.count()).toBe(1);
  await expect.poll(() => shownText(row)).toContain('12 000 Ar 3 000 Ar');
  await row.getByRole('button', { name: 'AFFICHER' }).click();
  const selected = page.getByRole('region', { name: 'Vente sélectionnée' });
  await expect.poll(() => shownText(selected)).toContain('Riz makalioka 6 2 000 Ar 12 000 Ar');
  await screenshot(page, 'odd-figures-sale');

  const invoice = await documentText(page, () =>
    selected.getByRole('button', { name: 'Facture A4' }).click(),
  );
  expect(invoice).toContain('Riz makalioka 6 2.000 Ar 12.000 Ar');
  expect(invoice).toContain('TOTAL À PAYER: 12.000 Ar');
  for (const width of [58, 80]) {
    const ticket = await documentText(page, () =>
      selected.getByRole('button', { name: `Thermique ${width} mm` }).click(),
    );
    expect(ticket, `${width} mm`).toContain('6 x 2.000 Ar');
    expect(ticket, `${width} mm`).toMatch(/TOTAL À PAYER 12\.000 Ar/);
  }

  // The accounting report prints the entry's amount in its row, as its totals count it.
  await openPage(page, 'Comptabilité');
  const report = await documentText(page, () =>
    page.getByRole('button', { name: 'PDF du jour sans fond initial' }).click(),
  );
  expect(report).toContain('DEPENSE Transport Taxi -1.000 Ar');
  expect(report).toContain('DÉPENSES : 1.000 Ar');
  await context.close();
}, 180_000);
