// What a French user types: quantities typed key by key in the basket, amounts written
// "10 000" or "1,5", days written jj/mm/aaaa; and the sale's validation within reach at the
// window's usual and smallest sizes.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openApp, screenshot } from '../support/browser';
import { answerDialog, dialogOverlay, enterAs, openPage } from '../support/app';
import { readStore, seedStores } from '../support/store';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const longName = `Riz makalioka ${'très long '.repeat(18)}`.trim();

function product(name: string, otherUnit: string, stock: number, sellPrice: number) {
  const day = new Date(2026, 0, 5).toISOString();
  return {
    name,
    unit: 'autre',
    otherUnit,
    buyPrice: sellPrice - 500,
    sellPrice,
    currentStock: stock,
    allowFractionSale: true,
    entryDate: day,
    lastUpdated: day,
    productType: '',
  };
}

const basketLine = (page: Page) => page.locator('[data-testid="basket-line"]').first();

async function typeQuantity(page: Page, text: string): Promise<void> {
  const field = basketLine(page).getByLabel('Quantité');
  await field.selectText();
  await field.pressSequentially(text, { delay: 30 });
}

test('the basket follows a quantity typed key by key; the validation stays in the window', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'caissier');
  await seedStores(page, {
    products: [product(longName, 'KG', 20, 2000), product('Huile', 'LITRE', 5, 8000)],
  });
  await openPage(page, 'Vente Flash');
  await page.locator('[data-testid="product-card"]', { hasText: 'Riz makalioka' }).click();

  await typeQuantity(page, '0.75');
  await expect(basketLine(page).getByLabel('Quantité').inputValue()).resolves.toBe('0.75');
  // The total follows in the frame after the key's.
  await expect.poll(() => page.getByTestId('basket-total').textContent()).toBe('1\u202f500 Ar');
  await typeQuantity(page, '12');
  await basketLine(page).getByLabel('Quantité').press('Enter');
  await expect(basketLine(page).getByLabel('Quantité').inputValue()).resolves.toBe('12');
  await expect(page.getByTestId('basket-total').textContent()).resolves.toBe('24\u202f000 Ar');
  // Beyond the stock, the line keeps the stock once the field is left.
  await typeQuantity(page, '25');
  await page.getByTestId('basket-total').click();
  await expect(basketLine(page).getByLabel('Quantité').inputValue()).resolves.toBe('20');

  // A long name is cut, with the whole name as its tooltip.
  const name = basketLine(page).locator('p[title]').first();
  await expect(name.getAttribute('title')).resolves.toBe(longName);
  await page.locator('[data-testid="product-card"]', { hasText: 'Huile' }).click();

  for (const [width, height] of [
    [1280, 820],
    [1100, 700],
  ]) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(300);
    const box = (await page.getByRole('button', { name: 'ENREGISTRER VENTE' }).boundingBox())!;
    expect(box.y).toBeGreaterThanOrEqual(0);
    expect(box.y + box.height).toBeLessThanOrEqual(height);
    expect(box.x + box.width).toBeLessThanOrEqual(width);
    await screenshot(page, `sales-reach-${width}x${height}`);
  }
  await context.close();
}, 120_000);

test('amounts written the French way and days written jj/mm/aaaa are read as meant', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');

  // The shift's fund: a text that is no number is refused by name, never opened with 0.
  await openPage(page, 'Recette');
  await page.getByLabel('Fond de caisse initial (Ar)').fill('12abc');
  await page.getByRole('button', { name: 'Ouvrir la Recette' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    '« Fond de caisse initial (Ar) » n’est pas un nombre valide.',
  );
  await answerDialog(page, true);
  expect(await readStore(page, 'shifts')).toEqual([]);

  await openPage(page, 'Produits');
  for (const [sellPrice, expected] of [
    ['12abc', undefined],
    ['1,5', 1.5],
    ['10 000', 10000],
  ] as const) {
    await page.getByRole('button', { name: 'Nouveau produit' }).click();
    const form = page.getByRole('dialog', { name: 'Nouveau produit' });
    await form.getByRole('button', { name: 'Même unité à l’achat et à la vente' }).click();
    await form.getByLabel("DATE D'ENTRÉE").fill('03/02/2026');
    await form.getByLabel('NOM DU PRODUIT').fill(`Produit ${sellPrice}`);
    await form.getByLabel("PRIX D'ACHAT PAR UNITÉ").fill('1');
    await form.getByLabel('STOCK INITIAL').fill('10 000');
    await form.getByLabel('PRIX DE VENTE / UNITÉ').fill(sellPrice);
    await form.getByRole('button', { name: 'ENREGISTRER' }).click();
    if (expected === undefined) {
      await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
        '« Prix de vente / unité » n’est pas un nombre valide.',
      );
      await answerDialog(page, true);
      await form.getByRole('button', { name: 'Fermer' }).click();
      continue;
    }
    await form.waitFor({ state: 'detached' });
  }
  const stored = await readStore(page, 'products');
  expect(stored.map((p) => [p.name, p.sellPrice, p.currentStock])).toEqual([
    ['Produit 1,5', 1.5, 10000],
    ['Produit 10 000', 10000, 10000],
  ]);
  expect(stored.map((p) => (p.entryDate as Date).getDate())).toEqual([3, 3]);
  expect(stored.map((p) => (p.entryDate as Date).getMonth())).toEqual([1, 1]);

  // A credit sale whose due day is half-typed is refused by the field's name, never recorded
  // without a due day.
  await seedStores(page, { products: [product('Savon', 'PIÈCE', 10, 500)] });
  await openPage(page, 'Vente Flash');
  await page.locator('[data-testid="product-card"]', { hasText: 'Savon' }).click();
  await page.getByLabel('Vente à crédit').check();
  await page.getByPlaceholder('Nom client de passage').fill('Rasoa');
  await page.getByLabel('Échéance').fill('31/02/2026');
  await expect(page.getByLabel('Échéance').getAttribute('aria-invalid')).resolves.toBe('true');
  await page.getByRole('button', { name: 'ENREGISTRER VENTE' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    '« Échéance » n’est pas une date valide (jj/mm/aaaa).',
  );
  await screenshot(page, 'sale-due-day-refused');
  await answerDialog(page, true);
  expect(await readStore(page, 'sales')).toEqual([]);
  expect(await readStore(page, 'credits')).toEqual([]);

  // The French calendar picks a day as well.
  await openPage(page, 'Produits');
  await page.getByRole('button', { name: 'Nouveau produit' }).click();
  const form = page.getByRole('dialog', { name: 'Nouveau produit' });
  await form.getByLabel("DATE D'ENTRÉE").fill('17/12/2026');
  await form.getByRole('button', { name: 'Choisir une date' }).click();
  const calendar = page.getByRole('dialog', { name: 'Calendrier' });
  await expect(calendar.textContent()).resolves.toContain('décembre 2026');
  await calendar.getByRole('button', { name: '24 décembre 2026' }).click();
  await expect(form.getByLabel("DATE D'ENTRÉE").inputValue()).resolves.toBe('24/12/2026');
  await screenshot(page, 'product-form-date');
  await context.close();
}, 120_000);
