// A double click on a button that writes stores one record: the second activation does
// nothing while the first write runs.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openApp } from '../support/browser';
import { dialogOverlay, enterAs, openPage, signedInFrame } from '../support/app';
import { readStore, seedStores } from '../support/store';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

/** Answers yes to the confirmations (and OK to the notices) that follow a write. */
async function answerAll(page: Page): Promise<void> {
  for (;;) {
    const open = await page
      .locator(dialogOverlay)
      .waitFor({ timeout: 1500 })
      .then(() => true)
      .catch(() => false);
    if (!open) return;
    // A notice may follow the confirmation at once, in a new box in the same place.
    await page.locator(dialogOverlay).locator('button').last().click();
    await page.waitForTimeout(300);
  }
}

interface WritingButton {
  name: string;
  store: string;
  /** Opens the form and fills it; gives the button to double-click. */
  prepare: (page: Page) => Promise<ReturnType<Page['getByRole']>>;
}

const buttons: WritingButton[] = [
  {
    name: 'product form',
    store: 'products',
    prepare: async (page) => {
      await openPage(page, 'Produits');
      await page.getByRole('button', { name: 'Nouveau produit' }).click();
      const form = page.getByRole('dialog', { name: 'Nouveau produit' });
      await form.getByRole('button', { name: 'Même unité à l’achat et à la vente' }).click();
      await form.getByLabel('NOM DU PRODUIT').fill('Savon Nosy');
      await form.getByLabel("PRIX D'ACHAT PAR UNITÉ").fill('400');
      await form.getByLabel('STOCK INITIAL').fill('20');
      await form.getByLabel('PRIX DE VENTE / UNITÉ').fill('500');
      return form.getByRole('button', { name: 'ENREGISTRER' });
    },
  },
  {
    name: 'stock dialog',
    store: 'stockMovements',
    prepare: async (page) => {
      await openPage(page, 'Produits');
      const row = page.locator('tr[data-product="Savon Nosy"]');
      await row.getByRole('button', { name: 'AJOUT / CORRECTION STOCK' }).click();
      const dialog = page.getByRole('dialog', { name: /Mettre à jour le stock/ });
      await dialog.getByLabel('Quantité à ajouter').fill('10');
      return dialog.getByRole('button', { name: 'METTRE À JOUR' });
    },
  },
  {
    name: 'purchase order',
    store: 'purchaseOrders',
    prepare: async (page) => {
      await openPage(page, 'Produits');
      await page.getByRole('button', { name: 'Bon de commande' }).click();
      const order = page.getByRole('dialog', { name: 'Nouveau bon de commande' });
      await order.getByLabel('Fournisseur').selectOption({ label: 'Sud Import' });
      return order.getByRole('button', { name: 'ENREGISTRER LE BON' });
    },
  },
  {
    name: 'manual inventory',
    store: 'manualInventories',
    prepare: async (page) => {
      await openPage(page, 'Inventaire');
      await page.getByPlaceholder('Produit 1').fill('Savon Nosy');
      await page.getByLabel('Stock compté').first().fill('29');
      return page.getByRole('button', { name: "Enregistrer l'inventaire manuel" });
    },
  },
  {
    name: 'contact form',
    store: 'contacts',
    prepare: async (page) => {
      await openPage(page, 'Fournisseurs & Clients');
      await page.getByRole('button', { name: 'Nouveau Contact' }).click();
      await page.getByPlaceholder('Ex: Grossiste Anosibe').fill('Rasoa');
      return page.getByRole('button', { name: 'Enregistrer le Contact' });
    },
  },
  {
    name: 'shift opening',
    store: 'shifts',
    prepare: async (page) => {
      await openPage(page, 'Recette');
      await page.getByLabel('Fond de caisse initial (Ar)').fill('10 000');
      return page.getByRole('button', { name: 'Ouvrir la Recette' });
    },
  },
];

test('a double click on each writing button stores one record', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await seedStores(page, {
    contacts: [{ name: 'Sud Import', type: 'FOURNISSEUR', phone: '', address: '', balance: 0 }],
  });

  const added: Record<string, number> = {};
  for (const { name, store, prepare } of buttons) {
    const before = (await readStore(page, store)).length;
    const button = await prepare(page);
    await button.dblclick();
    await answerAll(page);
    await expect.poll(async () => (await readStore(page, store)).length).toBeGreaterThan(before);
    await page.waitForTimeout(300);
    added[name] = (await readStore(page, store)).length - before;
  }
  expect(added).toEqual(Object.fromEntries(buttons.map(({ name }) => [name, 1])));

  // The stock dialog's +10 was applied once.
  const soap = (await readStore(page, 'products')).find((p) => p.name === 'Savon Nosy');
  expect(soap?.currentStock).toBe(30);
  await context.close();
}, 180_000);

test('a double click on a print button saves its document once', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  const now = new Date().toISOString();
  const { products } = await seedStores(page, {
    products: [
      {
        name: 'Bougie',
        unit: 'autre',
        otherUnit: 'PIÈCE',
        buyPrice: 100,
        sellPrice: 200,
        currentStock: 2,
        allowFractionSale: false,
        entryDate: now,
        lastUpdated: now,
      },
    ],
  });
  const { sales } = await seedStores(page, {
    sales: [
      {
        date: new Date(),
        totalAmount: 400,
        totalProfit: 200,
        paymentMethod: 'ESPECE',
        paymentDate: new Date(),
        isCredit: false,
        isSpecialCustomerProfit: false,
        shiftId: 1,
      },
    ],
  });
  await seedStores(page, {
    saleItems: [
      { saleId: sales[0], productId: products[0], quantity: 2, priceAtSale: 200, costAtSale: 100 },
    ],
  });
  // The pages read the seeded records afresh.
  await page.reload();
  await page.locator(signedInFrame).waitFor();
  const saved: string[] = [];
  page.on('download', (download) => saved.push(download.suggestedFilename()));
  const doubleClick = async (button: ReturnType<Page['getByRole']>) => {
    const before = saved.length;
    await button.dblclick();
    await expect.poll(() => saved.length, { timeout: 15_000 }).toBe(before + 1);
    // Time enough for a second document to be made and downloaded, had the click made one.
    await page.waitForTimeout(1500);
  };

  const invoice = `Facture_FAC-${String(sales[0]).padStart(6, '0')}`;
  await openPage(page, 'Vente Flash');
  await page.getByRole('button', { name: 'Afficher', exact: true }).click();
  await doubleClick(page.getByRole('button', { name: 'A4', exact: true }));
  await openPage(page, 'Tableau de Bord');
  await doubleClick(page.getByRole('button', { name: 'Rééditer la facture' }).first());
  await doubleClick(page.getByRole('button', { name: 'Générer PDF Stocks Bas' }));
  expect(saved).toEqual([`${invoice}_A4.pdf`, `${invoice}_A4.pdf`, 'stocks-bas.pdf']);
  await context.close();
}, 120_000);
