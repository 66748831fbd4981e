// Records that do not have the shape their type promises (an old version, a hand-edited
// backup) must never blank the window: every page opens inside its frame and shows what it can.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser, openApp, screenshot } from '../support/browser';
import { enterAs, openPage, sidebarEntries, signedInFrame } from '../support/app';
import { readStore, seedStores } from '../support/store';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const object = { odd: true };

// One table of odd kinds per store: text fields holding numbers or objects, missing or
// wrong-typed numbers, lists that are not lists, dates that are not dates.
const oddRecords: Record<string, object[]> = {
  users: [
    {
      username: 'bizarre',
      role: 'CASHIER',
      fullName: object,
      firstName: object,
      lastName: 12,
      phone: 341234567,
      cin: object,
      address: object,
      profileComplete: true,
    },
  ],
  contacts: [
    { name: 42, type: 'CLIENT', phone: object, address: 7, balance: 'beaucoup' },
    { type: 'FOURNISSEUR' },
    { name: object, type: 'inconnu', balance: object },
  ],
  products: [
    { name: 123, currentStock: '5', sellPrice: null, buyPrice: 'cher', otherUnit: 'KG' },
    { name: object, currentStock: object, sellPrice: 'x', unit: 'autre', otherUnit: object },
    { currentStock: 3, sellPrice: 1000, buyPrice: 800 },
  ],
  stockMovements: [{ productId: 'x', date: 'pas une date', quantityAdded: 'n', comment: object }],
  sales: [{ date: 'pas une date', totalAmount: 'x', items: 'rien', customerName: object }],
  saleItems: [{ saleId: 'x', productId: object, quantity: 'deux', price: null }],
  credits: [{ contactId: 'x', type: 'CLIENT', status: 'PENDING', amount: object, date: 'hier' }],
  financialTransactions: [{ date: 'bad', type: 'RECETTE', amount: 'cent', description: object }],
  shifts: [{ openDate: 'bad', openBalance: 'x', status: 'FERMÉ', closeDate: object }],
  manualInventories: [
    { title: 5, items: 'pas une liste', date: 'pas une date', createdAt: 'bad' },
    { title: object, items: [null, 3, { productName: object, countedQuantity: 'x' }] },
  ],
  purchaseOrders: [{ supplierId: 'a', orderDate: 'bad', items: object, total: 'x', status: 1 }],
  activityLogs: [{ createdAt: 'bad', action: object, module: 5, description: object }],
};

test('odd records in every store leave every page drawn inside its frame', async () => {
  const { page } = await openApp(browser);
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await enterAs(page, 'gerant');
  await seedStores(page, oddRecords);
  const before = JSON.stringify(
    await Promise.all(Object.keys(oddRecords).map((store) => readStore(page, store))),
  );
  await page.reload();
  await page.locator(signedInFrame).waitFor();

  const failed: string[] = [];
  for (const label of await sidebarEntries(page)) {
    await openPage(page, label);
    await page.waitForTimeout(400);
    await expect(page.locator(signedInFrame).isVisible()).resolves.toBe(true);
    await expect(page.locator('[data-sidebar-nav]').isVisible()).resolves.toBe(true);
    if ((await page.locator('[data-page-error]').count()) > 0) failed.push(label);
    else await expect(page.locator('main').innerText()).resolves.not.toBe('');
  }
  await screenshot(page, 'odd-records-last-page');
  expect(failed).toEqual([]);
  expect(errors).toEqual([]);

  // Reading never rewrites what is stored.
  const after = JSON.stringify(
    await Promise.all(Object.keys(oddRecords).map((store) => readStore(page, store))),
  );
  expect(after).toBe(before);
}, 180_000);
