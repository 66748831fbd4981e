// The users and debts tables, an amount field and the sales screen in the real window, at its
// default size and at its minimum: the engine users get draws its own fonts (a little wider
// than Chromium's) and handles a click into a field its own way.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, Shell, makeUserFolders } from './harness';
import { pageDatabase } from './pageDatabase';
import { elementInView } from '../support/inView';
import { tableLayout, type TableLayout } from '../support/tableLayout';

let display: Display;
let shell: Shell;
let windowId: string;

beforeAll(async () => {
  display = await Display.start(1600, 1000);
  shell = await Shell.launch({ display, folders: makeUserFolders() });
  await shell.waitForPage();
  windowId = await shell.windowId(display);
});

afterAll(async () => {
  shell?.dispose();
  await display?.stop();
});

const inPage = `${pageDatabase}
  const entry = (label) => [...document.querySelectorAll('[data-sidebar-nav] button')]
    .find((button) => button.textContent.includes(label));
  const elementInView = ${elementInView.toString()};
  const tableLayout = ${tableLayout.toString()};
`;

async function waitFor<T>(expression: string): Promise<T> {
  const deadline = Date.now() + 30_000;
  for (;;) {
    // An element found is answered as true: the control socket carries plain values only.
    const value = await shell.evaluate<T>(
      `${inPage} const value = (${expression}); return value instanceof Node || value || null;`,
    );
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`not on screen: ${expression}`);
    await new Promise((done) => setTimeout(done, 200));
  }
}

async function resize(width: number, height: number): Promise<void> {
  await display.x('xdotool', 'windowsize', windowId, String(width), String(height));
  await waitFor(`innerWidth === ${width} && innerHeight === ${height}`);
  await shell.waitForPaint();
}

/** The table's controls that are off screen or covered, by their label or text. */
const outOfReach = `[...document.querySelectorAll('[data-credit-id] button')]
  .filter((button) => {
    const box = button.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return !hit || !button.contains(hit);
  })
  .map((button) => button.getAttribute('aria-label') ?? button.textContent.trim())`;

test('the users and debts tables keep their columns whole and out from under the actions; a click into the fund field selects its text', async () => {
  // Enter as the owner, as a session kept from an earlier run would, with three long debts.
  await shell.evaluate(`${inPage}
    await keepOwnerSession();
    const names = ['Rakotomalala Andrianirina Jean-Baptiste', 'Société Razafindrakoto et Fils SARL', 'Randrianasolo Hery'];
    const paid = [2345678.5, 10000000, 0];
    for (const [index, name] of names.entries()) {
      const contactId = await add('contacts', { name, type: 'CLIENT', phone: '', address: '', balance: 0 });
      const rest = 12345678.5 - paid[index];
      await add('credits', {
        contactId, type: 'CREDIT_CLIENT', originalAmount: 12345678.5, amount: rest, remainingAmount: rest,
        date: new Date(), dueDate: new Date(Date.now() + 5 * 86400000),
        status: paid[index] ? 'PARTIAL' : 'PENDING',
        description: 'Livraison de riz makalioka 50 sacs et huile 20 bidons — lot ' + index,
        paymentHistory: paid[index] ? [{ amount: paid[index], paymentDate: new Date() }] : [],
      });
    }
    await add('users', { username: 'rakoto.jean', password: 'x', role: 'STOCK_MANAGER',
      firstName: 'Jean-Baptiste', lastName: 'Rakotomalala Andrianirina', phone: '034 12 345 67',
      cin: '101 234 567 890', address: 'Lot IVG 45 bis Ambohimanarina', recoveryQuestion: '',
      recoveryAnswer: '', mustChangeCredentials: true, profileComplete: false });
    setTimeout(() => location.reload(), 0);`);
  await waitFor(`entry('Dettes')`);
  await shell.evaluate(`${inPage} entry('Dettes').click();`);
  await waitFor(`document.querySelectorAll('[data-credit-id]').length === 3`);
  await shell.waitForPaint();

  // Everything fits at the default size; at the minimum, the actions stay in view.
  const fits = `(() => { const box = document.querySelector('[data-page="credits"] table').parentElement;
    return box.scrollWidth <= box.clientWidth; })()`;
  expect(await shell.evaluate(`${inPage} return ${fits};`)).toBe(true);
  expect(await shell.evaluate(`return ${outOfReach};`)).toEqual([]);
  await display.screenshot('desktop-layout-credits-1280');
  const layouts: Record<string, TableLayout> = {};
  layouts['Dettes 1280'] = await tableOf('credits');
  await shell.evaluate(`${inPage} entry('Utilisateurs').click();`);
  await waitFor(`document.querySelectorAll('[data-frame-page="personnel"] tbody tr').length === 4`);
  await shell.waitForPaint();
  layouts['Utilisateurs 1280'] = await tableOf('personnel');
  await display.screenshot('desktop-layout-users-1280');
  await resize(1100, 700);
  layouts['Utilisateurs 1100'] = await tableOf('personnel');
  await display.screenshot('desktop-layout-users-1100');
  await shell.evaluate(`${inPage} entry('Dettes').click();`);
  await waitFor(`document.querySelectorAll('[data-credit-id]').length === 3`);
  await shell.waitForPaint();
  expect(await shell.evaluate(`return ${outOfReach};`)).toEqual([]);
  layouts['Dettes 1100'] = await tableOf('credits');
  await display.screenshot('desktop-layout-credits-1100');
  // Whole columns at the default size; at the minimum, a drawn sideways bar and no column
  // under the pinned actions.
  const faults = Object.entries(layouts).flatMap(([name, layout]) => [
    ...layout.cut.map((title) => `${name}: ${title} sous les actions`),
    ...(name.endsWith('1280') && !layout.fits ? [`${name}: trop large`] : []),
    ...(!layout.fits && layout.bar < 6 ? [`${name}: pas de barre de défilement`] : []),
  ]);
  expect(faults, JSON.stringify(layouts)).toEqual([]);

  // A real click into the fund field, which starts at "0", then typing.
  await shell.evaluate(`${inPage} entry('Recette').click();`);
  await waitFor(`document.getElementById('shift-fund')`);
  await shell.waitForPaint();
  const at = await shell.evaluate<{ x: number; y: number }>(`
    const box = document.getElementById('shift-fund').getBoundingClientRect();
    return { x: Math.round(box.left + 12), y: Math.round(box.top + box.height / 2) };`);
  await display.x('xdotool', 'mousemove', '--window', windowId, '--sync', `${at.x}`, `${at.y}`);
  await display.x('xdotool', 'click', '1');
  await waitFor(`document.activeElement?.id === 'shift-fund'`);
  await display.x('xdotool', 'type', '--delay', '40', '10 000');
  await waitFor(`document.getElementById('shift-fund').value.length >= 6`);
  expect(await shell.evaluate(`return document.getElementById('shift-fund').value;`)).toBe(
    '10 000',
  );
});

/** The layout of a page's table, once its page has faded in. */
async function tableOf(page: 'credits' | 'personnel'): Promise<TableLayout> {
  const selector =
    page === 'credits' ? '[data-page="credits"] table' : '[data-frame-page="personnel"] table';
  await waitFor(`document.getAnimations().length === 0`);
  await shell.waitForPaint();
  return shell.evaluate<TableLayout>(`${inPage} return tableLayout(${JSON.stringify(selector)});`);
}

/** Turns the mouse wheel down `turns` times over a point of the page, with the real pointer. */
async function wheelDown(point: { x: number; y: number }, turns: number): Promise<void> {
  await display.x(
    'xdotool',
    'mousemove',
    '--window',
    windowId,
    '--sync',
    `${point.x}`,
    `${point.y}`,
  );
  for (let turn = 0; turn < turns; turn++) await display.x('xdotool', 'click', '5');
  await shell.waitForPaint();
}

test('the wheel scrolls the sales screen from over a box that has nothing to scroll, and not past a full basket', async () => {
  await resize(1280, 820);
  await shell.evaluate(`${inPage}
    for (let i = 0; i < 6; i++)
      await add('products', { name: 'RIZ ' + i, unit: 'autre', otherUnit: 'KG', buyPrice: 2000,
        sellPrice: 2500, currentStock: 1000, allowFractionSale: true, productType: '' });`);
  await shell.evaluate(`${inPage} entry('Vente Flash').click();`);
  await waitFor(`document.querySelectorAll('[data-testid="product-card"]').length === 6`);
  await shell.waitForPaint();
  const cardsTop = `document.querySelector('[data-testid="product-card"]').getBoundingClientRect().top`;
  const below = (selector: string) =>
    shell.evaluate<{ x: number; y: number }>(`
      const box = document.querySelector('${selector}').getBoundingClientRect();
      return { x: Math.round(box.left + box.width / 2), y: Math.round(box.bottom - 20) };`);

  // Six cards fill no grid, and an empty basket has no line: the page scrolls under both.
  for (const selector of ['[data-testid="product-card"]', '[aria-label="Panier"] ul']) {
    await shell.evaluate(
      `for (const box of document.querySelectorAll('*')) if (box.scrollTop) box.scrollTop = 0;`,
    );
    await shell.waitForPaint();
    const before = await shell.evaluate<number>(`return ${cardsTop};`);
    const point =
      selector === '[aria-label="Panier"] ul'
        ? await below(selector)
        : await shell.evaluate<{ x: number; y: number }>(`
            const grid = document.querySelector('[data-testid="product-card"]').parentElement.getBoundingClientRect();
            return { x: Math.round(grid.left + grid.width / 2), y: Math.round(grid.bottom - 10) };`);
    await wheelDown(point, 3);
    expect(await shell.evaluate<number>(`return ${cardsTop};`), selector).toBeLessThan(before);
  }

  // A basket longer than its room keeps the wheel to itself at its end.
  await shell.evaluate(`for (const box of document.querySelectorAll('*')) if (box.scrollTop) box.scrollTop = 0;
    for (const card of document.querySelectorAll('[data-testid="product-card"]')) card.click();`);
  await waitFor(`document.querySelectorAll('[data-testid="basket-line"]').length === 6`);
  await shell.waitForPaint();
  const before = await shell.evaluate<number>(`return ${cardsTop};`);
  await wheelDown(await below('[aria-label="Panier"] ul'), 3);
  expect(await shell.evaluate<number>(`return ${cardsTop};`)).toBe(before);
  await display.screenshot('desktop-layout-sales-wheel');
});

test('the payment choices show with the basket, and a recorded sale shows its invoice buttons at once', async () => {
  const sizes = [
    { width: 1280, height: 820, cards: 3 },
    { width: 1100, height: 700, cards: 2 },
  ];
  const shown = (selectors: Record<string, string>) =>
    shell.evaluate<Record<string, boolean>>(`${inPage}
      const selectors = ${JSON.stringify(selectors)};
      return Object.fromEntries(Object.entries(selectors).map(([name, selector]) => {
        const element = document.querySelector(selector);
        return [name, element !== null && elementInView(element)];
      }));`);
  const allTrue = (names: Record<string, string>) =>
    Object.fromEntries(Object.keys(names).map((name) => [name, true]));
  for (const { width, height, cards } of sizes) {
    await resize(width, height);
    // Another page and back: the sales screen starts afresh, at its top.
    await shell.evaluate(`${inPage} entry('Tableau de Bord').click();`);
    await waitFor(`document.querySelector('[data-frame-page="dashboard"]')`);
    await shell.evaluate(`${inPage} entry('Vente Flash').click();`);
    await waitFor(`document.querySelectorAll('[data-testid="product-card"]').length === 6`);
    await waitFor(`document.getAnimations().length === 0`);
    await shell.evaluate(`
      const all = [...document.querySelectorAll('[data-testid="product-card"]')];
      for (const card of all.slice(0, ${cards})) card.click();`);
    await waitFor(`document.querySelectorAll('[data-testid="basket-line"]').length === ${cards}`);
    await shell.waitForPaint();
    const payment = {
      client: 'select[aria-label="Client"]',
      'nom de passage': 'input[placeholder="Nom client de passage"]',
      'mode de paiement': 'select[aria-label="Mode de paiement"]',
      référence: 'input[placeholder="Référence paiement"]',
      'vente à crédit': '[aria-label="Client et paiement"] input[type="checkbox"]',
      'vente par montant': `[data-testid="basket-line"]:nth-child(${cards}) input[aria-label="Vente par montant (Ar)"]`,
      total: '[data-testid="basket-total"]',
    };
    expect(await shown(payment), `${width}`).toEqual(allTrue(payment));
    await display.screenshot(`desktop-layout-sales-${width}`);

    await shell.evaluate(`[...document.querySelectorAll('button')]
      .find((button) => button.textContent.trim() === 'ENREGISTRER VENTE').click();`);
    await waitFor(`document.querySelector('[aria-label="Vente sélectionnée"] [role="status"]')`);
    await shell.waitForPaint();
    const recorded = {
      bandeau: '[aria-label="Vente sélectionnée"] [role="status"]',
      numéro: '[aria-label="Vente sélectionnée"] h2',
      boutons:
        '[aria-label="Vente sélectionnée"] h2 + *, [aria-label="Vente sélectionnée"] div:has(> button)',
      recherche: 'input[placeholder="Recherche instantanée d’un produit..."]',
    };
    expect(await shown(recorded), `${width}`).toEqual(allTrue(recorded));
    await display.screenshot(`desktop-layout-sales-recorded-${width}`);
  }
});
