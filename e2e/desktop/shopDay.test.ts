// A short shop day in the real window, with the X server's own mouse and keys as a user
// would: sign in on a fresh profile, add a product with amounts typed the French way and a
// typed entry day, open a shift, sell, save the A4 invoice through the save dialog, close
// the shift; then what the shop stored.
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { ChildProcess } from 'node:child_process';
import { afterAll, beforeAll, expect, onTestFailed, test } from 'vitest';
import { pdfText } from '../support/pdf';
import { Display, Shell, makeUserFolders, startWindowManager } from './harness';

let display: Display;
let windowManager: ChildProcess;
let shell: Shell;
let windowId: string;
let folders: Record<string, string>;
let invoicePath: string;

beforeAll(async () => {
  display = await Display.start(1920, 1080);
  windowManager = await startWindowManager(display);
  folders = makeUserFolders();
  const documents = join(folders.HOME, 'Documents');
  mkdirSync(documents);
  invoicePath = join(documents, 'facture-vente.pdf');
  shell = await Shell.launch({ display, folders, dialogAnswers: [invoicePath] });
  await shell.waitForPage();
  windowId = await shell.windowId(display);
  await display.x('xdotool', 'windowactivate', '--sync', windowId);
});

afterAll(async () => {
  shell?.dispose();
  windowManager?.kill();
  await display?.stop();
});

// Finds elements in the page: by a label's text, by a button's text, inside the open dialog.
const finders = `
  const visible = (e) => e && e.getClientRects().length > 0;
  const field = (text) => {
    const labels = [...document.querySelectorAll('label')].filter(visible);
    const bare = (l) => l.textContent.replace(/[*]|[(].*?[)]/g, '').trim();
    const label =
      labels.find((l) => bare(l) === text) ?? labels.find((l) => bare(l).startsWith(text));
    return label && (label.htmlFor ? document.getElementById(label.htmlFor) : label.querySelector('input, select'));
  };
  const button = (text, scope = document) =>
    [...scope.querySelectorAll('button')].find((b) => visible(b) && b.textContent.trim().startsWith(text));
  const dialog = () => document.querySelector('[data-tiraso-dialog="true"]');
  const text = (selector) => [...document.querySelectorAll(selector)].map((e) => e.textContent).join('\\n');
`;

/** Waits, patiently, until the page expression is truthy; returns its value. */
async function waitFor<T>(expression: string, timeoutMs = 60_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let failure = '';
  for (;;) {
    const value = await shell
      // An element found is answered as true: the control socket carries plain values only.
      .evaluate<T>(`${finders} const v = (${expression}); return v instanceof Node || v || null;`)
      .catch((error: unknown) => ((failure = String(error)), null));
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`not on screen: ${expression} ${failure}`);
    await new Promise((done) => setTimeout(done, 200));
  }
}

/** Where the element's centre is, once it has stopped moving (scrolling, opening panels). */
async function settledCentre(element: string): Promise<{ x: number; y: number }> {
  const centre = () =>
    waitFor<{ x: number; y: number }>(`(() => {
      const element = ${element};
      if (!visible(element) || element.disabled) return null;
      const box = element.getBoundingClientRect();
      if (box.top < 0 || box.bottom > innerHeight) {
        element.scrollIntoView({ block: 'center' });
        return null;
      }
      return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
    })()`);
  let before = await centre();
  for (;;) {
    await new Promise((done) => setTimeout(done, 250));
    const now = await centre();
    if (now.x === before.x && now.y === before.y) return now;
    before = now;
  }
}

/** Moves the X pointer onto the element's centre and clicks there. */
async function click(element: string): Promise<void> {
  const at = await settledCentre(element);
  await display.x('xdotool', 'mousemove', '--window', windowId, '--sync', `${at.x}`, `${at.y}`);
  await display.x('xdotool', 'click', '1');
}

/** Clicks until the page shows what the click leads to (a click can land while the page moves). */
async function clickUntil(element: string, shown: string): Promise<void> {
  for (let tries = 1; ; tries++) {
    await click(element);
    try {
      await waitFor(shown, 15_000);
      return;
    } catch (error) {
      if (tries === 3) throw error;
    }
  }
}

/** Clicks into a field, selects what it holds and types over it with the keyboard. */
async function typeInto(element: string, text: string): Promise<void> {
  const focused = `document.activeElement === (${element})`;
  for (let tries = 1; ; tries++) {
    await click(element);
    try {
      await waitFor(focused, 10_000);
      break;
    } catch (error) {
      if (tries === 3) {
        await display.screenshot('desktop-shop-day-focus');
        throw error;
      }
    }
  }
  await display.x('xdotool', 'key', '--clearmodifiers', 'ctrl+a');
  await display.x('xdotool', 'type', '--delay', '40', '--clearmodifiers', text);
  await waitFor(`(${element}).value === ${JSON.stringify(text)}`);
}

/** Confirms the open dialog after checking its text; waits until it has gone. */
async function confirmDialog(): Promise<string> {
  const message = await waitFor<string>('dialog()?.textContent');
  await click('[...dialog().querySelectorAll("button")].at(-1)');
  await waitFor('!dialog()');
  return message.replace(/[\s\u202f\u00a0]+/g, ' ');
}

async function openPage(label: string, heading: string): Promise<void> {
  await clickUntil(
    `button(${JSON.stringify(label)}, document.querySelector('[data-sidebar-nav]'))`,
    `text('[data-frame-page] h1').includes(${JSON.stringify(heading)})`,
  );
}

async function readStore(store: string): Promise<Record<string, unknown>[]> {
  return shell.evaluate(`
    const db = await new Promise((done, fail) => {
      const request = indexedDB.open('MorveloDbClean202607V2');
      request.onsuccess = () => done(request.result);
      request.onerror = () => fail(request.error);
    });
    const all = await new Promise((done, fail) => {
      const request = db.transaction(${JSON.stringify(store)}).objectStore(${JSON.stringify(store)}).getAll();
      request.onsuccess = () => done(request.result);
      request.onerror = () => fail(request.error);
    });
    db.close();
    return all.map((record) => JSON.parse(JSON.stringify(record)));`);
}

test('a shop day typed in the real window is stored as typed', { timeout: 600_000 }, async () => {
  onTestFailed(() => display.screenshot('desktop-shop-day-failed').then(() => undefined));
  // Sign in with the owner's first password, then the first sign-in setup.
  await typeInto("document.querySelector('[placeholder=\"Nom d\\'utilisateur\"]')", 'gerant');
  await typeInto('document.querySelector(\'[placeholder="Mot de passe"]\')', 'wobrel574');
  await display.x('xdotool', 'key', 'Return');
  await waitFor('document.querySelector(\'form[aria-label="Configurer votre profil"]\')');
  await typeInto('field("Nouveau mot de passe")', 'Soa-vola-2026');
  await typeInto('field("Confirmer le mot de passe")', 'Soa-vola-2026');
  await typeInto('field("Réponse secrète")', 'Ambohidratrimo');
  await typeInto('field("Prénom")', 'Rivo');
  await typeInto('field("Nom")', 'Rakoto');
  await typeInto('field("Adresse")', 'Lot II A 12, Antananarivo');
  await click('button("Enregistrer et entrer")');
  await confirmDialog();
  await waitFor('document.querySelector(\'[data-frame="signed-in"]\')');
  // The footer shows the version the shell reports: both come from the application's identity.
  const footer = await waitFor<string>("document.querySelector('.app-main > footer')?.textContent");
  const reported = await shell.evaluate<string>(
    "return window.__VELKARO_INTERNALS__.invoke('plugin:app|version');",
  );
  expect(footer).toBe(`VELKARO · version ${reported}`);

  // A product sold by the piece: amounts typed with a space between thousands, a typed day.
  await openPage('Produits', 'Produits');
  await clickUntil('button("Nouveau produit")', 'field("NOM DU PRODUIT")');
  await clickUntil('button("Même unité")', 'field("PRIX D\'ACHAT PAR UNITÉ")');
  await typeInto('field("DATE D\'ENTRÉE")', '31/02/2026');
  await typeInto('field("NOM DU PRODUIT")', 'Riz makalioka');
  await typeInto('field("PRIX D\'ACHAT PAR UNITÉ")', '10 000');
  await typeInto('field("STOCK INITIAL")', '25');
  await typeInto('field("PRIX DE VENTE")', '12 500');
  await click('button("ENREGISTRER")');
  // A day that does not exist is refused by the field's name, never saved as no day.
  expect(await confirmDialog()).toContain(
    "« Date d'entrée » n’est pas une date valide (jj/mm/aaaa).",
  );
  await typeInto('field("DATE D\'ENTRÉE")', '05/12/2026');
  await click('button("ENREGISTRER")');
  await waitFor('!field("NOM DU PRODUIT") && document.body.textContent.includes("Riz makalioka")');

  // The shift, opened with a fund typed "10 000".
  await openPage('Recette', 'Gestion de Recette');
  await typeInto('field("Fond de caisse initial")', '10 000');
  await click('button("Ouvrir la Recette")');
  expect(await confirmDialog()).toContain('avec un fond de caisse de 10 000 Ar');
  await waitFor('text("h2").includes("OUVERT")');

  // One sale of one piece, its A4 invoice saved where the save dialog says.
  await openPage('Vente Flash', 'Vente Flash');
  await click(
    '[...document.querySelectorAll(\'[data-testid="product-card"]\')].find((c) => c.textContent.includes("Riz makalioka"))',
  );
  await waitFor('document.querySelector(\'[data-testid="basket-line"]\')');
  await click('button("ENREGISTRER VENTE")');
  const heading = await waitFor<string>(
    '[...document.querySelectorAll("h2")].map((h) => h.textContent).find((t) => /^Vente #\\d+$/.test(t))',
  );
  await click(
    'button("Facture A4", document.querySelector(\'[aria-label="Vente sélectionnée"]\'))',
  );
  const deadline = Date.now() + 60_000;
  while (!existsSync(invoicePath) && Date.now() < deadline) {
    await new Promise((done) => setTimeout(done, 200));
  }
  await new Promise((done) => setTimeout(done, 500)); // the write has finished
  const invoice = pdfText(invoicePath).replace(/[\s\u202f\u00a0]+/g, ' ');
  expect(invoice).toContain('FACTURE');
  expect(invoice).toContain('Riz makalioka');
  expect(invoice).toContain('TOTAL À PAYER: 12.500 Ar');

  // Closing: the fund and the one cash sale.
  await openPage('Recette', 'Gestion de Recette');
  await click('button("Fermer la Recette")');
  const closing = await confirmDialog();
  expect(closing).toContain('Fond initial : 10 000 Ar');
  expect(closing).toContain('Solde de caisse calculé : 22 500 Ar');
  await waitFor('text("h2").includes("FERMÉ")');
  await display.screenshot('desktop-shop-day');

  const [product] = await readStore('products');
  expect(product).toMatchObject({
    name: 'Riz makalioka',
    buyPrice: 10000,
    sellPrice: 12500,
    currentStock: 24,
  });
  const entry = new Date(product.entryDate as string);
  expect([entry.getFullYear(), entry.getMonth() + 1, entry.getDate()]).toEqual([2026, 12, 5]);
  const [shift] = await readStore('shifts');
  expect(shift).toMatchObject({ openBalance: 10000, closeBalance: 22500 });
  const sales = await readStore('sales');
  expect(sales).toHaveLength(1);
  expect(sales[0]).toMatchObject({ totalAmount: 12500, shiftId: shift.id });
  expect(heading).toBe(`Vente #${sales[0].id as number}`);
});
