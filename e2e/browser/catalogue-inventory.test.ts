import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openApp, screenshot } from '../support/browser';
import { pdfText, renderFirstPage, saveDownload } from '../support/pdf';
import { seedStores } from '../support/store';
import { answerDialog, dialogOverlay, enterAs } from '../support/app';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

/** Writes products straight into the application's database (the page reloads after). */
async function seedProducts(page: Page, products: object[]): Promise<void> {
  const now = new Date().toISOString();
  await seedStores(page, {
    products: products.map((product) => ({
      ...product,
      entryDate: now,
      lastUpdated: now,
    })),
  });
}

const bulk = {
  unit: 'autre',
  allowFractionSale: true,
  purchaseUnit: 'SAC',
  purchaseUnitQuantity: 50,
};

test('both inventory sheets are produced from what the page shows', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'stock');
  await seedProducts(page, [
    {
      ...bulk,
      name: 'Riz makalioka',
      otherUnit: 'KG',
      buyPrice: 1200,
      sellPrice: 1500,
      currentStock: 275,
    },
    {
      ...bulk,
      name: 'Riz rouge',
      otherUnit: 'KG',
      buyPrice: 1100,
      sellPrice: 1400,
      currentStock: 30,
    },
    {
      ...bulk,
      name: 'Sucre Sirama',
      otherUnit: 'KG',
      buyPrice: 3000,
      sellPrice: 3600,
      currentStock: 250,
    },
    {
      unit: 'autre',
      otherUnit: 'PIÈCE',
      allowFractionSale: false,
      name: 'Savon Nosy',
      buyPrice: 400,
      sellPrice: 500,
      currentStock: 1500,
    },
  ]);
  await page.reload();
  await page.locator('[data-sidebar-nav] button', { hasText: 'Inventaire' }).click();
  const rows = page.locator('table[data-table="automatic"] tbody tr');
  await expect.poll(() => rows.count()).toBe(4);
  await expect(rows.allTextContents()).resolves.toEqual([
    expect.stringMatching(/Riz makalioka5,5SAC$/),
    expect.stringMatching(/Riz rouge30KG$/),
    expect.stringMatching(/Savon Nosy1\u202f500PIÈCE$/),
    expect.stringMatching(/Sucre Sirama5SAC$/),
  ]);
  await page.getByPlaceholder('Recherche par produit ou nombre...').fill('5.5');
  await expect.poll(() => rows.count()).toBe(1);
  await page.getByPlaceholder('Recherche par produit ou nombre...').fill('');

  let pending = page.waitForEvent('download');
  await page.locator('[data-action="automatic-pdf"]').click();
  const automatic = await saveDownload(await pending);
  expect(automatic).toMatch(/Inventaire_Automatique_\d{4}-\d{2}-\d{2}\.pdf$/);
  const automaticText = pdfText(automatic);
  expect(automaticText).toContain('INVENTAIRE AUTOMATIQUE');
  expect(automaticText).toContain('Nombre de produits : 4');
  expect(automaticText).toMatch(/Riz makalioka\s+5,5\s+SAC/);
  expect(automaticText).toMatch(/Savon Nosy\s+1\.500\s+PIÈCE/);
  renderFirstPage(automatic, 'inventory-automatic-sheet');

  // Manual count: an empty line is dropped, a nameless counted line is kept.
  await page.getByLabel("Date de l'inventaire").fill('15/03/2026');
  await page.getByLabel('Responsable').fill('Rina');
  await page.getByLabel('Motif').fill('Fin de mois');
  await page.getByRole('button', { name: 'Ajouter une ligne' }).click();
  await page.getByRole('button', { name: 'Ajouter une ligne' }).click();
  const line = (n: number) => page.locator(`[data-line="${n}"]`);
  await line(1).getByPlaceholder('Produit 1').fill('Savon Nosy');
  await line(1).getByLabel('Stock théorique').fill('1500');
  await line(1).getByLabel('Stock compté').fill('1488');
  await line(1).getByLabel('Observation').fill('cassés');
  await line(3).getByLabel('Stock compté').fill('4');
  await screenshot(page, 'inventory-page');

  pending = page.waitForEvent('download');
  await page.locator('[data-action="manual-pdf"]').click();
  const manual = await saveDownload(await pending);
  expect(manual).toMatch(/Inventaire_Manuel_2026-03-15\.pdf$/);
  const manualText = pdfText(manual);
  for (const expected of [
    'INVENTAIRE MANUEL',
    'Responsable : Rina',
    'Motif : Fin de mois',
    'Notes : -',
  ]) {
    expect(manualText).toContain(expected);
  }
  expect(manualText).toMatch(/Savon Nosy\s+1\.500\s+1\.488\s+-12\s+cassés/);
  expect(manualText).toMatch(/Signature responsable : _{31}\s+Signature gérant : _{31}/);
  renderFirstPage(manual, 'inventory-manual-sheet');

  await page.getByRole('button', { name: "Enregistrer l'inventaire manuel" }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Enregistrer cet inventaire manuel ?',
  );
  // The confirmation gives way at once to the message box.
  await page.locator(dialogOverlay).getByRole('button', { name: 'OK' }).click();
  await expect
    .poll(() => page.locator(dialogOverlay).textContent())
    .toContain('Inventaire manuel enregistré.');
  await answerDialog(page, true);
  const history = page.locator('article', { hasText: 'Responsable : Rina' });
  await expect(history.textContent()).resolves.toContain('2 ligne(s)');
  await expect(page.getByLabel('Responsable').inputValue()).resolves.toBe('');
  await context.close();
});

test('a stored inventory whose date is text, or no date at all, still gets its sheet', async () => {
  const { page, context } = await openApp(browser);
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await enterAs(page, 'stock');
  const counted = {
    responsible: 'Vola',
    reason: '',
    notes: '',
    items: [{ productName: 'Riz', theoreticalQuantity: 10, countedQuantity: 8, observation: '' }],
    createdAt: '2026-03-15T10:00:00.000Z',
  };
  // As an older build or a hand-edited backup leaves them: dates kept as text.
  await seedStores(page, {
    manualInventories: [
      { ...counted, title: 'Comptage texte', date: '2026-03-15' },
      { ...counted, title: 'Comptage impossible', date: '2026-02-30' },
    ],
  });
  await page.reload();
  await page.locator('[data-sidebar-nav] button', { hasText: 'Inventaire' }).click();

  for (const [title, fileName, shownDate] of [
    ['Comptage texte', 'Inventaire_Manuel_2026-03-15.pdf', /15\/03\/2026 \d{2}:\d{2}/],
    ['Comptage impossible', 'Inventaire_Manuel_sans_date.pdf', /réalisée : -/],
  ] as const) {
    const entry = page.locator('article', { hasText: title });
    const pending = page.waitForEvent('download');
    await entry.getByRole('button', { name: 'PDF' }).click();
    const sheet = await saveDownload(await pending);
    expect(sheet.endsWith(fileName)).toBe(true);
    const text = pdfText(sheet);
    expect(text).toContain(`Titre : ${title}`);
    expect(text).toMatch(shownDate);
    expect(text).toMatch(/Riz\s+10\s+8\s+-2/);
  }
  await expect(page.locator(dialogOverlay).count()).resolves.toBe(0);
  expect(errors).toEqual([]);
  await context.close();
});

test('long lists draw only the rows in sight, and every row can be scrolled to', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  const count = 700;
  await seedProducts(
    page,
    Array.from({ length: count }, (_, i) => ({
      unit: 'autre',
      otherUnit: 'KG',
      allowFractionSale: true,
      name: `Produit ${String(i).padStart(4, '0')}`,
      buyPrice: 100,
      sellPrice: 150,
      currentStock: 2,
    })),
  );
  await page.reload();
  // The rows of a table that are drawn, by their place in the whole list.
  const drawnPlaces = (table: string) =>
    page
      .locator(`table[data-table="${table}"] tbody tr[aria-rowindex]`)
      .evaluateAll((rows) => rows.map((row) => Number(row.getAttribute('aria-rowindex'))));
  // Scrolls the box that scrolls the table until the table's end is at the box's foot.
  const scrollToEnd = (table: string) =>
    page.locator(`table[data-table="${table}"]`).evaluate((node) => {
      for (let box = node.parentElement; box; box = box.parentElement) {
        if (
          box.scrollHeight > box.clientHeight + 1 &&
          getComputedStyle(box).overflowY !== 'visible'
        ) {
          box.scrollTop += node.getBoundingClientRect().bottom - box.getBoundingClientRect().bottom;
          return;
        }
      }
    });

  await page.locator('[data-sidebar-nav] button', { hasText: 'Produits' }).click();
  const rows = page.locator('tr[data-product]');
  await rows.first().waitFor();
  // The totals count every product; the table holds the rows in sight only.
  await expect
    .poll(() => page.locator('[data-figure="Références"]').textContent())
    .toBe(String(count));
  // The count comes from an index before the whole list is read: the table follows it.
  await expect
    .poll(() => page.locator('table[data-table="products"]').getAttribute('aria-rowcount'))
    .toBe(String(count + 2));
  expect(await rows.count()).toBeLessThan(60);
  await scrollToEnd('products');
  await expect.poll(async () => (await drawnPlaces('products')).at(-1)).toBe(count + 1);
  await expect(rows.last().getAttribute('data-product')).resolves.toBe('Produit 0699');
  expect(await rows.count()).toBeLessThan(60);
  // A search shows its rows wherever the list was scrolled.
  const search = page.getByPlaceholder('Recherche instantanée par nom ou unité...');
  await search.fill('produit 000');
  await expect.poll(() => rows.allTextContents()).toHaveLength(10);
  await expect(rows.first().getAttribute('data-product')).resolves.toBe('Produit 0000');
  await search.fill('');

  // The automatic inventory scrolls inside its own box.
  await page.locator('[data-sidebar-nav] button', { hasText: 'Inventaire' }).click();
  await expect.poll(async () => (await drawnPlaces('automatic')).length).toBeGreaterThan(5);
  expect((await drawnPlaces('automatic')).length).toBeLessThan(40);
  await scrollToEnd('automatic');
  await expect.poll(async () => (await drawnPlaces('automatic')).at(-1)).toBe(count + 1);
  await expect(
    page.locator('table[data-table="automatic"] tbody tr[aria-rowindex]').last().textContent(),
  ).resolves.toContain('Produit 0699');
  await context.close();
});
