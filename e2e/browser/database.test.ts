import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { appUrl, launchBrowser } from '../support/browser';
import { databaseName, signedInFrame, signedOutFrame, signIn } from '../support/app';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

/** Store indexes of a version-60 database (the layout kept from version 5). */
const layoutAt60: Record<string, string[]> = {
  products: ['name'],
  stockMovements: ['productId', 'date'],
  contacts: ['name', 'type'],
  sales: ['date', 'customerId', 'shiftId'],
  saleItems: ['saleId', 'productId'],
  credits: ['contactId', 'type', 'status', 'date'],
  financialTransactions: ['date', 'type', 'shiftId'],
  shifts: ['status', 'openDate'],
  config: [],
  personnel: [],
  manualInventories: ['date', 'createdAt'],
  users: ['username', 'role'],
};

/**
 * Writes a database of an older layout with its records, from an empty page of the same
 * origin, so that it exists before the app first runs.
 */
async function writeOldDatabase(
  page: Page,
  version: number,
  layout: Record<string, string[]>,
  records: Record<string, object[]>,
): Promise<void> {
  await page.route(`${appUrl()}fixture`, (route) =>
    route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>fixture</title>' }),
  );
  await page.goto(`${appUrl()}fixture`);
  await page.evaluate(
    async ({ name, version, layout, records }) => {
      await new Promise<void>((resolve, reject) => {
        const request = indexedDB.open(name, version);
        request.onupgradeneeded = () => {
          for (const [store, indexes] of Object.entries(layout)) {
            const objectStore = request.result.createObjectStore(store, {
              keyPath: 'id',
              autoIncrement: true,
            });
            for (const index of indexes)
              objectStore.createIndex(index, index, { unique: index === 'username' });
          }
          for (const [store, list] of Object.entries(records)) {
            const objectStore = request.transaction!.objectStore(store);
            for (const record of list) objectStore.add(record);
          }
        };
        request.onsuccess = () => {
          request.result.close();
          resolve();
        };
        request.onerror = () => reject(request.error);
      });
    },
    { name: databaseName, version, layout, records },
  );
}

interface Snapshot {
  version: number;
  stores: Record<string, string[]>;
  records: Record<string, Record<string, unknown>[]>;
}

/** Waits until the database exists at `version`, then reads its layout and records. */
async function readDatabase(page: Page, version: number): Promise<Snapshot> {
  const read = () =>
    page.evaluate(
      async ({ name, version }) => {
        const listed = await indexedDB.databases();
        if (!listed.some((entry) => entry.name === name && entry.version === version)) return null;
        const db = await new Promise<IDBDatabase>((resolve, reject) => {
          const request = indexedDB.open(name);
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
        try {
          const names = Array.from(db.objectStoreNames);
          const tx = db.transaction(names, 'readonly');
          const snapshot = {
            version: db.version,
            stores: {},
            records: {},
          } as Snapshot;
          for (const storeName of names) {
            const store = tx.objectStore(storeName);
            snapshot.stores[storeName] = Array.from(store.indexNames).sort();
            snapshot.records[storeName] = await new Promise((resolve, reject) => {
              const request = store.getAll();
              request.onsuccess = () => resolve(request.result);
              request.onerror = () => reject(request.error);
            });
          }
          if (!snapshot.records.users?.length) return null;
          return JSON.stringify(snapshot);
        } finally {
          db.close();
        }
      },
      { name: databaseName, version },
    );
  const deadline = Date.now() + 30_000;
  for (;;) {
    const text = await read();
    if (text) return JSON.parse(text) as Snapshot;
    if (Date.now() > deadline) throw new Error(`${databaseName} never reached version ${version}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const storesAt110: Record<string, string[]> = {
  activityLogs: ['action', 'createdAt', 'module', 'userId'],
  config: [],
  contacts: ['name', 'type'],
  credits: ['contactId', 'date', 'status', 'type'],
  financialTransactions: ['date', 'shiftId', 'type'],
  manualInventories: ['createdAt', 'date'],
  personnel: [],
  products: ['buyPrice', 'currentStock', 'entryDate', 'name', 'productType', 'sellPrice'],
  purchaseOrders: ['createdAt', 'orderDate', 'status', 'supplierId'],
  saleItems: ['productId', 'saleId'],
  sales: ['customerId', 'date', 'isSpecialCustomerProfit', 'shiftId'],
  shifts: ['openDate', 'status'],
  stockMovements: ['date', 'productId'],
  users: ['role', 'username'],
};

const hashForm = /^pbkdf2-sha256\$600000\$[A-Za-z0-9+/]{22}==\$[A-Za-z0-9+/]{43}=$/;

test('the page creates the database at version 110 with 14 stores and three hashed accounts', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(appUrl());
  const snapshot = await readDatabase(page, 110);
  expect(snapshot.stores).toEqual(storesAt110);
  const users = snapshot.records.users;
  expect(users.map((u) => u.username)).toEqual(['gerant', 'caissier', 'stock']);
  for (const user of users) {
    expect(user.password).toMatch(hashForm);
    expect(user.recoveryAnswer).toMatch(hashForm);
  }
  await context.close();
});

test('clear credentials left in a database of this version are hashed before anything reads them', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await writeOldDatabase(page, 110, storesAt110, {
    users: [
      {
        username: 'ancien',
        password: 'clair',
        fullName: 'Ancien Compte',
        role: 'OWNER',
        recoveryQuestion: 'q',
        recoveryAnswer: ' Baobab ',
        createdAt: new Date(),
        mustChangeCredentials: false,
        profileComplete: true,
      },
    ],
  });
  await page.goto(appUrl());
  // Nobody signs in: the opening alone hashes both.
  const deadline = Date.now() + 20_000;
  let user = (await readDatabase(page, 110)).records.users[0];
  while (user.password === 'clair' && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    user = (await readDatabase(page, 110)).records.users[0];
  }
  expect(user.password).toMatch(hashForm);
  expect(user.recoveryAnswer).toMatch(hashForm);
  expect(await signIn(page, 'ancien', 'clair')).toEqual({ password: 'clair', setupShown: false });
  await page.locator(signedInFrame).waitFor();
  await context.close();
});

test('the page upgrades a version-90 database written before it', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await writeOldDatabase(
    page,
    90,
    {
      ...layoutAt60,
      products: [...layoutAt60.products, 'entryDate', 'buyPrice', 'sellPrice', 'currentStock'],
      sales: [...layoutAt60.sales, 'isSpecialCustomerProfit'],
    },
    {
      products: [
        { name: 'Riz', entryDate: new Date(), allowFractionSale: false },
        { name: 'Huile', entryDate: new Date(), productType: null },
      ],
      credits: [{ amount: 100, status: 'OPEN' }],
    },
  );

  await page.goto(appUrl());
  const snapshot = await readDatabase(page, 110);
  expect(snapshot.stores).toEqual(storesAt110);
  expect(
    snapshot.records.products.map((p) => [p.name, p.allowFractionSale, p.productType]),
  ).toEqual([
    ['Riz', false, ''],
    ['Huile', true, ''],
  ]);
  // Step 6 ran before version 9, so the credit is kept as it was.
  expect(snapshot.records.credits).toEqual([{ id: 1, amount: 100, status: 'OPEN' }]);
  expect(snapshot.records.users.map((u) => u.username)).toEqual(['gerant', 'caissier', 'stock']);
  expect(snapshot.records.users.every((u) => hashForm.test(String(u.password)))).toBe(true);
  await context.close();
});

test('the page shows its progress while it upgrades a version-60 database of many sales', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const saleCount = 6000;
  await writeOldDatabase(page, 60, layoutAt60, {
    sales: Array.from({ length: saleCount }, (_, i) => ({
      date: new Date(),
      totalAmount: 1000 + i,
      ...(i % 3 ? {} : { isSpecialCustomerProfit: true }),
    })),
  });
  // Every text the progress screen takes, kept even if a frame of it is never looked at.
  await page.addInitScript(() => {
    const seen = new Set<string>();
    Object.assign(window, { upgradeTexts: seen });
    new MutationObserver(() => {
      const screen = document.querySelector('[role="alertdialog"]');
      if (screen?.textContent) seen.add(screen.textContent);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });

  await page.goto(appUrl());
  const snapshot = await readDatabase(page, 110);
  await page.locator(signedOutFrame).waitFor();
  await page.locator('[role="alertdialog"]').waitFor({ state: 'detached' });
  const seen = await page.evaluate(() => [
    ...(window as unknown as { upgradeTexts: Set<string> }).upgradeTexts,
  ]);
  expect(seen.some((text) => text.includes('Étape 1 sur 5 : ventes'))).toBe(true);
  expect(
    seen.some((text) =>
      /Étape 1 sur 5 : ventes.*[1-9][\d\s]* \/ 6\s000 enregistrements/.test(text),
    ),
  ).toBe(true);
  expect(snapshot.records.sales).toHaveLength(saleCount);
  expect(
    snapshot.records.sales.every((sale, i) => sale.isSpecialCustomerProfit === (i % 3 === 0)),
  ).toBe(true);
  await context.close();
});
