// The sales screen at the window's default and smallest sizes: the basket's lines, the newest
// line's sale by amount, the total, every customer and payment choice and the validation in
// view together; product names whole; a recorded sale's invoice buttons in view at once.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { appUrl, launchBrowser, screenshot } from '../support/browser';
import { enterAs, openPage } from '../support/app';
import { fullyInView } from '../support/inView';
import { seedStores } from '../support/store';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

function product(name: string, otherUnit: string, sellPrice: number) {
  const day = new Date(2026, 0, 5).toISOString();
  return {
    name,
    unit: 'autre',
    otherUnit,
    buyPrice: Math.round(sellPrice * 0.8),
    sellPrice,
    currentStock: 250,
    allowFractionSale: otherUnit !== 'PIÈCE',
    entryDate: day,
    lastUpdated: day,
    productType: '',
  };
}

// Names that differ only at their end, and long ones, among a full grid of 30 cards.
const names = [
  'RIZ BLANC',
  'RIZ ROUGE',
  'HUILE TSIKY',
  'HUILE D’ARACHIDE RAFFINÉE',
  'SUCRE ROUX EN POUDRE',
  'FARINE DE BLÉ T55',
  ...Array.from({ length: 24 }, (_, index) => `ARTICLE ${String(index + 1).padStart(2, '0')}`),
];

const line = (page: Page, name: string) =>
  page.locator('[data-testid="basket-line"]', { hasText: name });

async function expectSaleInView(page: Page, lines: string[]) {
  const shown: Record<string, boolean> = {};
  for (const name of lines) {
    shown[`${name}: quantité`] = await fullyInView(line(page, name).getByLabel('Quantité'));
  }
  const newest = line(page, lines.at(-1)!).getByPlaceholder('Vente par montant (Ar)');
  shown['vente par montant'] = await fullyInView(newest);
  shown['total'] = await fullyInView(page.getByTestId('basket-total'));
  for (const [name, field] of [
    ['client', page.getByLabel('Client', { exact: true })],
    ['nom de passage', page.getByPlaceholder('Nom client de passage')],
    ['mode de paiement', page.getByLabel('Mode de paiement')],
    ['référence', page.getByPlaceholder('Référence paiement')],
    ['vente à crédit', page.getByText('Vente à crédit')],
  ] as const) {
    shown[name] = await fullyInView(field);
  }
  shown['validation'] = await fullyInView(page.getByRole('button', { name: 'ENREGISTRER VENTE' }));
  expect(shown).toEqual(Object.fromEntries(Object.keys(shown).map((key) => [key, true])));
}

test.each([
  { width: 1280, height: 820, lines: ['RIZ BLANC', 'HUILE TSIKY', 'SUCRE ROUX EN POUDRE'] },
  { width: 1100, height: 700, lines: ['RIZ ROUGE', 'FARINE DE BLÉ T55'] },
])(
  'at $width × $height the basket of $lines.length lines, its total, every payment choice and the validation show together, then the recorded sale',
  async ({ width, height, lines }) => {
    const context = await browser.newContext({ viewport: { width, height }, locale: 'fr-FR' });
    // A stand-in for the object the shell injects: the page lays itself out as in the window,
    // under its own title bar.
    await context.addInitScript(() => {
      Object.assign(window, {
        __VELKARO_INTERNALS__: {
          metadata: { currentWindow: { label: 'main' } },
          invoke: async () => null,
        },
      });
    });
    const page = await context.newPage();
    await page.goto(appUrl());
    await enterAs(page, 'caissier');
    await page.locator('[data-title-bar]').waitFor();
    await seedStores(page, { products: names.map((name) => product(name, 'KG', 2500)) });
    await openPage(page, 'Vente Flash');

    const cards = page.locator('[data-testid="product-card"]');
    await expect.poll(() => cards.count()).toBe(names.length);
    // Once the page has faded in: a click during the fade would scroll the page to the card.
    await page.waitForFunction(
      () => document.querySelector('[data-frame-page="pos"]')?.getAnimations().length === 0,
    );
    for (const name of lines) {
      await cards.filter({ hasText: name }).click();
      await line(page, name).waitFor();
    }
    await screenshot(page, `sales-layout-${width}x${height}`);
    // Every name reads whole on its card.
    const cut = await cards.evaluateAll((all) =>
      all
        .map((card) => card.querySelector('[data-card-name]')!)
        .filter(
          (name) => name.scrollWidth > name.clientWidth || name.scrollHeight > name.clientHeight,
        )
        .map((name) => name.textContent),
    );
    expect(cut).toEqual([]);

    await expectSaleInView(page, lines);

    // A quantity's six decimals show whole in its field.
    const quantity = line(page, lines[0]).getByLabel('Quantité');
    await quantity.fill('0,666667');
    await quantity.press('Tab');
    expect(await quantity.inputValue()).toBe('0,666667');
    expect(await quantity.evaluate((field) => field.scrollWidth <= field.clientWidth)).toBe(true);

    // A credit sale's due day takes no room from the basket.
    await page.getByLabel('Vente à crédit').check();
    await page.getByLabel('Échéance').waitFor({ state: 'attached' });
    await expectSaleInView(page, lines);
    await screenshot(page, `sales-layout-${width}x${height}-credit`);

    // One more line than fits: the wheel over the basket scrolls the basket, not the page.
    await cards.filter({ hasText: 'ARTICLE 01' }).click();
    await cards.filter({ hasText: 'ARTICLE 02' }).click();
    await expectSaleInView(
      page,
      [...lines.slice(1), 'ARTICLE 01', 'ARTICLE 02'].slice(-lines.length),
    );
    const pageArea = page.locator('main > div').first();
    const pageTop = () => pageArea.evaluate((element) => element.scrollTop);
    const before = await pageTop();
    await line(page, lines[0]).hover();
    for (let turn = 0; turn < 6; turn++) await page.mouse.wheel(0, -400);
    await page.waitForTimeout(200);
    for (let turn = 0; turn < 6; turn++) await page.mouse.wheel(0, 400);
    await page.waitForTimeout(200);
    expect(await pageTop()).toBe(before);

    // The recorded sale shows its banner, its number and its invoice buttons at once, with the
    // search and the basket still in view; the next sale's first line brings the basket back.
    await page.getByLabel('Vente à crédit').uncheck();
    await page.getByRole('button', { name: 'ENREGISTRER VENTE' }).click();
    const recorded = page.getByRole('region', { name: 'Vente sélectionnée' });
    await recorded.getByText('Vente enregistrée avec succès.', { exact: false }).waitFor();
    await expect.poll(() => line(page, 'ARTICLE 02').count()).toBe(0);
    await page.waitForTimeout(100);
    await screenshot(page, `sales-layout-${width}x${height}-recorded`);
    const afterSale: Record<string, boolean> = {};
    for (const [name, element] of [
      ['bandeau', recorded.getByRole('status')],
      ['numéro', recorded.getByRole('heading', { name: /^Vente #\d+$/ })],
      ['A4', recorded.getByRole('button', { name: 'Facture A4' })],
      ['58 mm', recorded.getByRole('button', { name: 'Thermique 58 mm' })],
      ['80 mm', recorded.getByRole('button', { name: 'Thermique 80 mm' })],
      ['recherche', page.getByPlaceholder('Recherche instantanée d’un produit...')],
      ['validation', page.getByRole('button', { name: 'ENREGISTRER VENTE' })],
    ] as const) {
      afterSale[name] = await fullyInView(element);
    }
    expect(afterSale).toEqual(Object.fromEntries(Object.keys(afterSale).map((key) => [key, true])));
    await page.getByPlaceholder('Recherche instantanée d’un produit...').fill('RIZ BLANC');
    await expect.poll(() => cards.count()).toBe(1);
    await cards.first().click();
    await line(page, 'RIZ BLANC').waitFor();
    await expectSaleInView(page, ['RIZ BLANC']);
    expect(await fullyInView(page.getByTestId('header-total'))).toBe(true);
    await context.close();
  },
);
