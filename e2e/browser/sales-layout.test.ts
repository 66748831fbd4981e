// The sales screen at the window's default and smallest sizes: the basket's lines, the newest
// line's sale by amount, the total and the validation in view together; product names whole.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Locator, Page } from 'playwright-core';
import { appUrl, launchBrowser, screenshot } from '../support/browser';
import { enterAs, openPage } from '../support/app';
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

/** Whether the whole element shows: inside the window, inside every box that clips it, on top. */
function fullyInView(locator: Locator): Promise<boolean> {
  return locator.evaluate((element) => {
    const box = element.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return false;
    if (box.top < 0 || box.left < 0 || box.bottom > innerHeight || box.right > innerWidth) {
      return false;
    }
    for (let parent = element.parentElement; parent; parent = parent.parentElement) {
      const style = getComputedStyle(parent);
      if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
      const frame = parent.getBoundingClientRect();
      const top = frame.top + parent.clientTop;
      const left = frame.left + parent.clientLeft;
      if (
        box.top < top - 0.5 ||
        box.left < left - 0.5 ||
        box.bottom > top + parent.clientHeight + 0.5 ||
        box.right > left + parent.clientWidth + 0.5
      ) {
        return false;
      }
    }
    const hit = document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    return hit !== null && (hit === element || element.contains(hit));
  });
}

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
  shown['validation'] = await fullyInView(page.getByRole('button', { name: 'ENREGISTRER VENTE' }));
  expect(shown).toEqual(Object.fromEntries(Object.keys(shown).map((key) => [key, true])));
}

test.each([
  { width: 1280, height: 820, lines: ['RIZ BLANC', 'HUILE TSIKY', 'SUCRE ROUX EN POUDRE'] },
  { width: 1100, height: 700, lines: ['RIZ ROUGE', 'FARINE DE BLÉ T55'] },
])(
  'at $width × $height the basket of $lines.length lines, its total and its validation show together',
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
    await context.close();
  },
);
