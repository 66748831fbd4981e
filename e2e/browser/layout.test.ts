// The pages laid out at the window's default size (1280 × 820) and at its minimum (1100 × 700):
// where a page opens, what the tables keep in view, how an amount field takes a click, and
// results that appear below the window's edge brought into view.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { artifactsDir, launchBrowser, openApp, screenshot } from '../support/browser';
import { dialogOverlay, answerDialog, enterAs, openPage } from '../support/app';
import { fullyInView } from '../support/inView';
import { tableLayout, type TableLayout } from '../support/tableLayout';
import { saveDownload } from '../support/pdf';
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

test('the debts table keeps every column in view at 1280 × 820, and the actions at 1100 × 700', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  const names = [
    'Rakotomalala Andrianirina Jean-Baptiste',
    'Société Razafindrakoto et Fils SARL',
    'Randrianasolo Hery',
  ];
  const { contacts } = await seedStores(page, {
    contacts: names.map((name, index) => ({
      name,
      type: index === 1 ? 'FOURNISSEUR' : 'CLIENT',
      phone: '',
      address: '',
      balance: 0,
    })),
  });
  const due = new Date(Date.now() + 5 * 86_400_000);
  const paid = [2_345_678.5, 10_000_000, 0];
  await seedStores(page, {
    credits: contacts.map((contactId, index) => ({
      contactId,
      type: index === 1 ? 'CREDIT_FOURNISSEUR' : 'CREDIT_CLIENT',
      originalAmount: 12_345_678.5,
      amount: 12_345_678.5 - paid[index],
      remainingAmount: 12_345_678.5 - paid[index],
      date: new Date(),
      dueDate: due,
      status: paid[index] > 0 ? 'PARTIAL' : 'PENDING',
      description: 'Livraison de riz makalioka 50 sacs et huile 20 bidons — lot ' + index,
      paymentHistory: paid[index] > 0 ? [{ amount: paid[index], paymentDate: new Date() }] : [],
    })),
  });
  await openPage(page, 'Dettes');
  const table = page.locator('[data-page="credits"] table');
  await expect.poll(() => table.locator('tbody tr[data-credit-id]').count()).toBe(3);

  // Each header is aligned like the cells below it.
  const alignments = await table.evaluate((node) => {
    const align = (cell: Element) =>
      getComputedStyle(cell).textAlign.replace('start', 'left').replace('end', 'right');
    const cells = Array.from(node.querySelectorAll('tbody tr[data-credit-id]:first-child td'));
    return Array.from(node.querySelectorAll('th')).map((th, column) => [
      th.textContent,
      align(th) === align(cells[column]),
    ]);
  });
  expect(alignments.filter(([, same]) => !same)).toEqual([]);

  for (const { width, height } of sizes) {
    await page.setViewportSize({ width, height });
    // "Régler", edit and delete on each of the three rows.
    await expect.poll(() => outOfReach(page, '[data-credit-id] button')).toEqual([[], 9]);
    if (width === 1280) {
      const fits = await table.evaluate(
        (node) => node.parentElement!.scrollWidth <= node.parentElement!.clientWidth,
      );
      expect(fits).toBe(true);
      expect(await outOfReach(page, '[data-page="credits"] th')).toEqual([[], 9]);
    }
    await page.waitForFunction(() => document.getAnimations().length === 0);
    await screenshot(page, `layout-credits-${width}`);
  }
  await context.close();
});

test('an amount field that starts with a value is typed over after a click', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  const { contacts } = await seedStores(page, {
    contacts: [{ name: 'Rasoa', type: 'CLIENT', phone: '', address: '', balance: 0 }],
  });
  await seedStores(page, {
    credits: [
      {
        contactId: contacts[0],
        type: 'CREDIT_CLIENT',
        originalAmount: 25_000,
        amount: 25_000,
        remainingAmount: 25_000,
        date: new Date(),
        status: 'PENDING',
        description: '',
        paymentHistory: [],
      },
    ],
  });
  for (const { width, height } of sizes) {
    await page.setViewportSize({ width, height });
    await openPage(page, 'Recette');
    const fund = page.getByLabel('Fond de caisse initial (Ar)');
    await expect.poll(() => fund.inputValue()).toBe('0');
    await fund.click();
    await page.keyboard.type('10 000');
    expect(await fund.inputValue()).toBe('10 000');

    await openPage(page, 'Dettes');
    await page.getByRole('button', { name: 'Régler' }).click();
    // The dialog opens on its amount, ready to be typed over; a click back into it after
    // another field does the same.
    const amount = page.getByLabel('Montant versé maintenant');
    await expect.poll(() => amount.inputValue()).toBe('25000');
    await page.keyboard.type('4 000');
    expect(await amount.inputValue()).toBe('4 000');
    await page.getByLabel('Motif du paiement').click();
    await amount.click();
    await page.keyboard.type('3 500');
    expect(await amount.inputValue()).toBe('3 500');
    await page.getByRole('button', { name: 'Annuler' }).click();
  }
  await context.close();
});

test('the dashboard keeps each amount and its " Ar" on one line inside its card', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  const now = new Date();
  await seedStores(page, {
    sales: [
      {
        date: now,
        paymentDate: now,
        totalAmount: 12_345_678.5,
        totalProfit: 1_188_371.43,
        paymentMethod: 'ESPECE',
        isCredit: false,
        isSpecialCustomerProfit: false,
        shiftId: 1,
      },
    ],
  });
  await page.reload();
  const figures = page.locator('[data-figure]');
  await expect.poll(() => page.locator('[data-figure="ready"]').count()).toBe(9);
  for (const { width, height } of sizes) {
    await page.setViewportSize({ width, height });
    // Of each figure: its text, how many lines it takes, and whether it stays in its card.
    const drawn = await figures.evaluateAll((elements) =>
      elements.map((element) => {
        const range = document.createRange();
        range.selectNodeContents(element);
        const lines = new Set(
          Array.from(range.getClientRects()).map((rect) => Math.round(rect.top)),
        );
        const card = element.closest('section')!.getBoundingClientRect();
        const box = range.getBoundingClientRect();
        return [element.textContent, lines.size, box.right <= card.right];
      }),
    );
    expect(drawn.filter(([, lines, inside]) => lines !== 1 || !inside)).toEqual([]);
    expect(drawn.map(([text]) => text)).toContain('1\u202f188\u202f371,43 Ar');
  }
  await context.close();
});

test('the expense form and the backup and restore message lines come into view as they appear', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  for (const { width, height } of sizes) {
    await page.setViewportSize({ width, height });
    await openPage(page, 'Comptabilité');
    await page.getByRole('button', { name: 'Frais / Dépense' }).click();
    const form = page.getByRole('form', { name: 'Nouvelle Transaction Financière' });
    await form.waitFor();
    expect(await fullyInView(form), `formulaire ${width}`).toBe(true);
    await page.getByRole('button', { name: 'Annuler' }).click();

    await openPage(page, 'Configuration');
    await page.getByRole('button', { name: 'Créer une sauvegarde' }).waitFor();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Créer une sauvegarde' }).click(),
      answerDialog(page, true),
    ]);
    const saved = page.getByText('Sauvegarde téléchargée avec succès.');
    await saved.waitFor();
    expect(await fullyInView(saved), `sauvegarde ${width}`).toBe(true);

    const file = await saveDownload(download, artifactsDir);
    await scrollArea(page).evaluate((box) => (box.scrollTop = 0));
    const [chooser] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.getByRole('button', { name: 'Restaurer une sauvegarde' }).click(),
    ]);
    await chooser.setFiles(file);
    await page.locator(dialogOverlay).waitFor();
    await answerDialog(page, true);
    // Shown for a moment before the application reloads.
    const restored = page.getByText('Restauration terminée. L’application va se recharger.');
    await restored.waitFor();
    expect(await fullyInView(restored), `restauration ${width}`).toBe(true);
    await screenshot(page, `layout-restored-${width}`);
    await page.waitForURL(/\?restored=\d+$/);
    await page.locator('[data-sidebar-nav]').waitFor({ timeout: 20_000 });
  }
  await context.close();
});

test('the users and debts tables: every column whole at 1280 × 820 with room to spare; at 1100 × 700 a visible sideways bar and no column under the pinned actions', async () => {
  // With the scroll bars drawn, as the window draws them.
  const drawing = await launchBrowser({ scrollbars: true });
  const { page } = await openApp(drawing);
  await enterAs(page, 'gerant');
  const { contacts } = await seedStores(page, {
    users: [
      {
        username: 'rakoto.jean',
        password: 'x',
        role: 'STOCK_MANAGER',
        firstName: 'Jean-Baptiste',
        lastName: 'Rakotomalala Andrianirina',
        phone: '034 12 345 67',
        cin: '101 234 567 890',
        address: 'Lot IVG 45 bis Ambohimanarina',
        recoveryQuestion: '',
        recoveryAnswer: '',
        mustChangeCredentials: true,
        profileComplete: false,
      },
    ],
    contacts: [{ name: 'Société Razafindrakoto et Fils SARL', type: 'CLIENT', balance: 0 }],
  });
  await seedStores(page, {
    credits: [
      {
        contactId: contacts[0],
        type: 'CREDIT_CLIENT',
        originalAmount: 12_345_678.5,
        amount: 10_000_000,
        remainingAmount: 10_000_000,
        date: new Date(),
        dueDate: new Date(Date.now() - 86_400_000),
        status: 'PARTIAL',
        description: 'Livraison de riz makalioka 50 sacs et huile 20 bidons',
        paymentHistory: [{ amount: 2_345_678.5, paymentDate: new Date() }],
      },
    ],
  });
  const tables = [
    { entry: 'Utilisateurs', selector: '[data-frame-page="personnel"] table', rows: 'tbody tr' },
    { entry: 'Dettes', selector: '[data-page="credits"] table', rows: '[data-credit-id]' },
  ];
  const measured: Record<string, TableLayout> = {};
  for (const { width, height } of sizes) {
    await page.setViewportSize({ width, height });
    for (const { entry, selector, rows } of tables) {
      await openPage(page, entry);
      await page.locator(selector).locator(rows).first().waitFor();
      await page.waitForFunction(() => document.getAnimations().length === 0);
      await page.waitForTimeout(100);
      const layout = await page.evaluate(tableLayout, selector);
      measured[`${entry} ${width}`] = layout;
      await screenshot(page, `layout-${entry.toLowerCase()}-${width}`);
    }
  }
  await drawing.close();
  const faults = Object.entries(measured).flatMap(([name, layout]) => {
    const found: string[] = layout.cut.map((title) => `${name}: ${title} sous les actions`);
    if (name.endsWith('1280')) {
      if (!layout.fits) found.push(`${name}: trop large`);
      // WebKitGTK draws the same text a little wider than Chromium.
      if (layout.spare < 0.04) found.push(`${name}: marge ${layout.spare.toFixed(3)}`);
    } else if (!layout.fits && layout.bar < 6) {
      found.push(`${name}: pas de barre de défilement`);
    }
    return found;
  });
  expect(faults).toEqual([]);
});
