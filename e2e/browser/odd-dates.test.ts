// Dates stored the way other tools, older builds and restores leave them: a text that reads as a
// moment counts as that moment on every page, one that does not (an impossible day) is in no
// period and comes last, and the figures always cover the rows shown. Then an accounting page
// left open follows a restore made in another tab.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Locator, Page } from 'playwright-core';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { appUrl, artifactsDir, launchBrowser, openApp, screenshot } from '../support/browser';
import { answerDialog, dialogOverlay, enterAs, openPage, signedInFrame } from '../support/app';
import { saveDownload } from '../support/pdf';
import { seedStores, storedDate } from '../support/store';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const folder = join(artifactsDir, 'odd-dates');
const now = new Date();
const todayAt = (hours: number) =>
  new Date(now.getFullYear(), now.getMonth(), now.getDate(), hours);
const two = (n: number) => String(n).padStart(2, '0');
const dayText = (moment: Date) =>
  `${moment.getFullYear()}-${two(moment.getMonth() + 1)}-${two(moment.getDate())}`;

// One table of dates for every dated store, each with the name its record carries.
const oddDates: [string, unknown][] = [
  ['objet', storedDate(todayAt(10))],
  ['texte', `${dayText(now)} 08:00:00`],
  ['nombre', todayAt(12).getTime()],
  ['impossible', '2026-02-30T10:00:00.000Z'],
  ['illisible', 'pas une date'],
  ['sans date', null],
];
// Today's readable dates, newest first, then the unreadable ones, newest record first.
const listed = ['nombre', 'objet', 'texte', 'illisible', 'impossible'];

/** One record per odd date, its fields given the name of its date and the date's place. */
const dated = (field: string, fields: (name: string, place: number) => object) =>
  oddDates.map(([name, date], place) => ({ ...fields(name, place), [field]: date }));

const region = (page: Page, name: string) => page.getByRole('region', { name, exact: true });
const figure = (page: Page, name: string) => region(page, name).textContent();
const column = (table: Locator, index: number) =>
  table.locator(`tbody tr > td:nth-child(${index})`).allTextContents();
const money = (text: string) => `${text.replace(' ', '\u202f')} Ar`;

test('the dashboard, the accounting page and the activity page read odd dates one way', async () => {
  const { page, context } = await openApp(browser);
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await enterAs(page, 'gerant');
  const tenDaysAgo = new Date(now.getTime() - 10 * 86_400_000);
  const { products, sales } = await seedStores(page, {
    products: [
      { name: 'Riz', unit: 'autre', otherUnit: 'KG', buyPrice: 1000, sellPrice: 1200 },
    ].map((product) => ({ ...product, currentStock: 10 })),
    sales: dated('date', (_, place) => ({
      totalAmount: [1000, 500, 200, 99, 3, 7][place],
      totalProfit: 0,
      paymentMethod: 'ESPECE',
      isCredit: false,
      isSpecialCustomerProfit: false,
      shiftId: 1,
    })),
    credits: dated('date', (name, place) => ({
      contactId: 1,
      type: 'CREDIT_CLIENT',
      status: 'PENDING',
      amount: 300_000,
      remainingAmount: [300, 30, 3, 3000, 30_000, 300_000][place],
      description: name,
      paymentHistory: [],
    })),
    financialTransactions: dated('date', (name, place) => ({
      type: 'RECETTE',
      amount: [100, 20, 3, 1000, 400, 50_000][place],
      category: 'VENTE',
      description: name,
      shiftId: 1,
    })),
    activityLogs: dated('createdAt', (name) => ({
      module: 'VENTES',
      action: 'CREATE',
      description: name,
    })),
  });
  // Three receipts of one unit ten days ago, each dated another readable way, and three that
  // no day holds.
  await seedStores(page, {
    stockMovements: [
      `${dayText(tenDaysAgo)} 10:00:00`,
      tenDaysAgo.toString(),
      tenDaysAgo.getTime(),
      '2026-02-30T10:00:00.000Z',
      'pas une date',
      null,
    ].map((date) => ({
      productId: products[0],
      date,
      type: 'IN',
      quantityAdded: 1,
      previousStock: 0,
      newStock: 0,
      costPriceAtTime: 1000,
      comment: '',
    })),
  });

  // Dashboard: today's figures count the readable dates of today.
  await page.reload();
  await page.locator(signedInFrame).waitFor();
  await expect.poll(() => figure(page, 'Ventes du Jour')).toContain(money('1 700'));
  await expect.poll(() => figure(page, 'Dettes Clients du Jour')).toContain('333 Ar');
  await expect.poll(() => figure(page, 'Valeur stock à la date fin')).toContain(money('10 000'));
  const stockRange = region(page, 'Valeur stock à la date fin');
  const beforeReceipts = new Date(tenDaysAgo.getTime() - 86_400_000).toLocaleDateString('fr-FR');
  await stockRange.getByRole('textbox').first().fill(beforeReceipts);
  await stockRange.getByRole('textbox').last().fill(beforeReceipts);
  await expect.poll(() => stockRange.textContent()).toContain(money('7 000'));
  const recent = region(page, 'Journal des Ventes Récentes');
  const invoice = (name: string) =>
    `FAC-${String(sales[oddDates.findIndex(([n]) => n === name)]).padStart(6, '0')}`;
  await expect.poll(() => column(recent, 1)).toEqual(listed.map(invoice));
  await expect(recent.textContent()).resolves.toContain('Total affiché (5 ventes)');
  await expect(recent.textContent()).resolves.toContain(money('1 802'));
  await screenshot(page, 'odd-dates-dashboard');

  // Accounting: each period holds today's readable dates; "Tout" every dated entry, the
  // unreadable ones last; the totals are those of the rows.
  await openPage(page, 'Comptabilité');
  const journal = region(page, 'Journal des Opérations');
  for (const [period, rows, income] of [
    ['Jour', listed.slice(0, 3), '123'],
    ['Semaine', listed.slice(0, 3), '123'],
    ['Mois', listed.slice(0, 3), '123'],
    ['Tout', listed, '1 523'],
  ] as const) {
    await page
      .getByRole('group', { name: 'Période' })
      .getByRole('button', { name: period })
      .click();
    await expect.poll(() => column(journal, 3), { message: period }).toEqual(rows);
    await expect
      .poll(() => figure(page, 'Recettes Totales'), { message: period })
      .toContain(money(income));
  }
  await screenshot(page, 'odd-dates-accounting');

  // Activity: newest first by the moment each time reads as, the unreadable ones last.
  await openPage(page, 'activité');
  await expect.poll(() => column(region(page, 'Activités'), 6)).toEqual(listed);

  await expect(page.locator('[data-page-error]').count()).resolves.toBe(0);
  expect(errors).toEqual([]);
  await context.close();
}, 180_000);

test('an accounting page left open follows a restore made in another tab', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await seedStores(page, {
    financialTransactions: [1000, 2000].map((amount) => ({
      date: storedDate(todayAt(9)),
      type: 'RECETTE',
      amount,
      category: 'VENTE',
      description: `Vente de ${amount}`,
      shiftId: 1,
    })),
  });
  await openPage(page, 'Comptabilité');
  await page.getByRole('group', { name: 'Période' }).getByRole('button', { name: 'Tout' }).click();
  await expect.poll(() => figure(page, 'Recettes Totales')).toContain(money('3 000'));

  // Another tab saves a backup, and restores it with other amounts under the same keys.
  const other = await context.newPage();
  await other.goto(appUrl());
  await other.locator(signedInFrame).waitFor({ timeout: 20_000 });
  await openPage(other, 'Configuration');
  await other.getByRole('button', { name: 'Créer une sauvegarde' }).click();
  const [download] = await Promise.all([other.waitForEvent('download'), answerDialog(other, true)]);
  const backup = JSON.parse(readFileSync(await saveDownload(download, folder), 'utf8'));
  for (const entry of backup.tables.financialTransactions) entry.amount /= 100;
  const [chooser] = await Promise.all([
    other.waitForEvent('filechooser'),
    other.getByRole('button', { name: 'Restaurer une sauvegarde' }).click(),
  ]);
  await chooser.setFiles({
    name: 'sauvegarde.json',
    mimeType: 'application/json',
    buffer: Buffer.from(JSON.stringify(backup)),
  });
  await other.locator(dialogOverlay, { hasText: 'Restaurer la sauvegarde du' }).waitFor();
  await answerDialog(other, true);
  await other.getByText('Restauration terminée. L’application va se recharger.').waitFor();

  // The user comes back to the first tab. Word of the restore crosses tabs, then the page reads
  // again: a loaded machine may take more than the default second, a lost word never ends.
  await page.bringToFront();
  const crossing = { timeout: 10_000 };
  await expect.poll(() => figure(page, 'Recettes Totales'), crossing).toContain('30 Ar');
  await expect
    .poll(() => region(page, 'Journal des Opérations').textContent(), crossing)
    .toContain('+20 Ar');
  await context.close();
}, 120_000);
