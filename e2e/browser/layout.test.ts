// The pages laid out at the window's default size (1280 × 820) and at its minimum (1100 × 700):
// where a page opens, what the debts table keeps in view, how an amount field takes a click.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openApp, screenshot } from '../support/browser';
import { enterAs, openPage } from '../support/app';
import { seedStores } from '../support/store';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const sizes = [
  { width: 1280, height: 820 },
  { width: 1100, height: 700 },
];

/** The page area's scrolling box. */
const scrollArea = (page: Page) => page.locator('main > div').first();

/**
 * Of the elements, those not on screen or not what a click at their centre reaches, by their
 * text or label; and how many there are.
 */
async function outOfReach(page: Page, selector: string): Promise<[string[], number]> {
  return page.locator(selector).evaluateAll((elements) => [
    elements
      .filter((element) => {
        const box = element.getBoundingClientRect();
        const x = box.left + box.width / 2;
        const y = box.top + box.height / 2;
        const hit = document.elementFromPoint(x, y);
        return box.width === 0 || hit === null || !element.contains(hit);
      })
      .map((element) => element.getAttribute('aria-label') ?? element.textContent ?? ''),
    elements.length,
  ]);
}

test('every page opens at its top, whatever the page before was scrolled to', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  const area = scrollArea(page);
  for (const [from, to, shown] of [
    [
      'Tableau de Bord',
      'Comptabilité',
      page.getByRole('heading', { name: 'Comptabilité Générale' }),
    ],
    ['Configuration', 'Produits', page.getByRole('button', { name: 'Nouveau produit' })],
  ] as const) {
    await openPage(page, from);
    await expect.poll(() => area.evaluate((box) => box.scrollHeight > box.clientHeight)).toBe(true);
    await area.evaluate((box) => (box.scrollTop = box.scrollHeight));
    await openPage(page, to);
    await shown.waitFor();
    await expect.poll(() => area.evaluate((box) => box.scrollTop)).toBe(0);
    expect(await outOfReach(page, '[data-frame-page] h1')).toEqual([[], 1]);
  }
  await context.close();
});
