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

/** A local calendar day `offset` days from today, as the date field takes it (jj/mm/aaaa). */
function dayText(offset: number): string {
  const day = new Date();
  day.setDate(day.getDate() + offset);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${two(day.getDate())}/${two(day.getMonth() + 1)}/${day.getFullYear()}`;
}

const money = (text: string) => new RegExp(text.replace(' ', '\\s'));

async function customerBalance(page: Page): Promise<unknown> {
  const contacts = await readStore(page, 'contacts');
  return contacts.find((contact) => contact.name === 'Rasoa')?.balance;
}

test('a cashier settles a due debt from its banner, then the rest on the debts page', async () => {
  const { page } = await openApp(browser);
  await enterAs(page, 'caissier');
  await seedStores(page, {
    contacts: [{ name: 'Rasoa', type: 'CLIENT', phone: '', address: '', balance: 0 }],
    shifts: [{ openDate: new Date().toISOString(), openBalance: 0, status: 'OUVERT' }],
  });

  // A customer debt due yesterday, recorded on the debts page.
  await openPage(page, 'Dettes');
  const credits = page.locator('[data-page="credits"]');
  await expect
    .poll(() => credits.textContent())
    .toContain('Aucune dette individuelle enregistrée.');
  await page.getByRole('button', { name: 'Nouvelle Dette' }).click();
  await page.getByLabel('Contact').selectOption({ label: 'Rasoa (Client)' });
  await page.getByLabel('Montant initial (Ar)').fill('10 000');
  await page.getByLabel('Référence / Note').fill('Sacs de riz');
  await page.getByLabel('Échéance').fill(dayText(-1));
  await page.getByLabel('Heure limite').fill('09:30');
  await page.getByRole('button', { name: 'Enregistrer Dette' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Enregistrer cette nouvelle dette individuelle ?',
  );
  await answerDialog(page, true);
  const row = credits.locator('tbody tr').first();
  await expect.poll(() => row.textContent()).toMatch(/Rasoa.*Sacs de riz.*En attente/);
  expect(await customerBalance(page)).toBe(10000);

  // Its banner stands above the dashboard's header.
  await openPage(page, 'Tableau de Bord');
  const banner = page.locator('[data-due-alert]');
  await expect.poll(() => banner.count()).toBe(1);
  expect(await banner.textContent()).toMatch(
    /ALERTE ÉCHÉANCE :.*Rasoa.*NOUS DOIT.*10\s000 Ar.*Sacs de riz/,
  );
  const bannerBox = (await banner.boundingBox())!;
  const headerBox = (await page.locator('header').first().boundingBox())!;
  expect(bannerBox.y).toBeLessThan(headerBox.y);
  await screenshot(page, 'credits-due-banner');

  // Half of it from the banner, booked, with a next payment day.
  await banner.getByRole('button', { name: 'Régler cette dette' }).click();
  const dialog = page.getByRole('dialog', { name: 'Règlement individuel — Rasoa' });
  await dialog.getByLabel('Montant payé maintenant (Ar)').fill('5000');
  await expect(dialog.textContent()).resolves.toMatch(
    /Reste à payer après ce versement :.*5\s000 Ar/,
  );
  await dialog.getByLabel('Date prévue du prochain règlement').fill(dayText(3));
  await dialog.getByLabel('Motif du paiement').fill('acompte');
  await expect(
    dialog.getByRole('radio', { name: /Ajouter à la comptabilité/ }).getAttribute('aria-checked'),
  ).resolves.toBe('true');
  await screenshot(page, 'credits-banner-dialog');
  await dialog.getByRole('button', { name: 'Enregistrer paiement partiel' }).click();
  await dialog.waitFor({ state: 'detached' });
  await expect.poll(() => banner.count()).toBe(0);

  expect(await customerBalance(page)).toBe(5000);
  const entries = await readStore(page, 'financialTransactions');
  expect(entries).toEqual([
    expect.objectContaining({
      type: 'RECETTE',
      amount: 5000,
      category: 'CREDIT_REGLEMENT',
      description: 'Règlement dette individuelle — Rasoa — Motif : acompte',
      referenceType: 'credit',
    }),
  ]);

  // The rest on the debts page.
  await openPage(page, 'Dettes');
  await expect.poll(() => row.textContent()).toMatch(/Partiel/);
  expect(await row.textContent()).toMatch(money('5 000 Ar'));
  await row.getByRole('button', { name: 'Régler' }).click();
  const settle = page.getByRole('dialog', { name: 'Règlement d’une dette individuelle' });
  await expect(settle.getByLabel('Montant versé maintenant').inputValue()).resolves.toBe('5000');
  await settle.getByRole('button', { name: 'Solder la dette' }).click();
  await settle.waitFor({ state: 'detached' });
  await expect.poll(() => row.textContent()).toMatch(/Réglé/);
  await expect(row.getByRole('button', { name: 'Régler' }).count()).resolves.toBe(0);
  expect(await customerBalance(page)).toBe(0);
  await expect(readStore(page, 'financialTransactions')).resolves.toHaveLength(2);
  await screenshot(page, 'credits-page');
});

test('odd stored debts keep the banners and the debts page drawn', async () => {
  const { page } = await openApp(browser);
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await enterAs(page, 'gerant');
  await seedStores(page, {
    credits: [
      // Written by another tool: a due date as text, amounts as text, no contact, odd fields.
      {
        status: 'PENDING',
        dueDate: '2026-01-05T08:00:00',
        date: new Date(2026, 0, 1),
        remainingAmount: '1500',
        description: { note: 'x' },
        paymentHistory: 'aucun',
      },
      { status: 'PARTIAL', dueDate: 12, remainingAmount: 'beaucoup', type: 7 },
      { status: 'PENDING', date: new Date(2026, 0, 2), amount: null, contactId: 'abc' },
    ],
  });
  await page.reload();
  const banner = page.locator('[data-due-alert]');
  await expect.poll(() => banner.count()).toBe(1);
  expect(await banner.textContent()).toMatch(/Inconnu.*NOUS DEVONS.*1\s500 Ar/);

  await openPage(page, 'Dettes');
  const rows = page.locator('[data-page="credits"] tbody tr[data-credit-id]');
  await expect.poll(() => rows.count()).toBe(2);
  expect(await rows.first().textContent()).toMatch(/Inconnu.*-.*0 Ar.*En attente/);
  expect(await page.locator('[data-page="credits"]').textContent()).not.toContain(
    'n’a pas pu s’afficher',
  );
  expect(errors).toEqual([]);
});

/** A debt of Rasoa's as an earlier screen left it, with her balance equal to what it adds. */
async function storedDebt(page: Page, debt: Record<string, unknown>, balance: unknown) {
  const yesterday = new Date(Date.now() - 86_400_000);
  const { contacts } = await seedStores(page, {
    contacts: [{ name: 'Rasoa', type: 'CLIENT', phone: '', address: '', balance }],
    shifts: [{ openDate: new Date(), openBalance: 0, status: 'OUVERT' }],
  });
  await seedStores(page, {
    credits: [
      {
        contactId: contacts[0],
        type: 'CREDIT_CLIENT',
        date: yesterday,
        dueDate: yesterday,
        status: 'PENDING',
        description: 'Vente à crédit #1',
        paymentHistory: [],
        ...debt,
      },
    ],
  });
  await page.reload();
}

test('a debt with a binary tail is paid off with the amount its dialog fills in', async () => {
  const { page } = await openApp(browser);
  await enterAs(page, 'caissier');
  // A credit sale of 2,7 kg at 1 300 Ar stores its total unrounded.
  const total = 2.7 * 1300;
  expect(total).not.toBe(3510);
  await storedDebt(page, { amount: total, originalAmount: total, remainingAmount: total }, total);

  const banner = page.locator('[data-due-alert]');
  await expect.poll(() => banner.count()).toBe(1);
  await banner.getByRole('button', { name: 'Régler cette dette' }).click();
  const dialog = page.getByRole('dialog', { name: 'Règlement individuel — Rasoa' });
  await expect(dialog.getByLabel('Montant payé maintenant (Ar)').inputValue()).resolves.toBe(
    '3510',
  );
  await dialog.getByRole('button', { name: 'Solder cette dette' }).click();
  await dialog.waitFor({ state: 'detached' });
  await expect.poll(() => banner.count()).toBe(0);
  const [credit] = await readStore(page, 'credits');
  expect(credit).toMatchObject({ status: 'PAID', remainingAmount: 0, amount: 0 });
  expect(await customerBalance(page)).toBe(0);

  await openPage(page, 'Fournisseurs & Clients');
  const card = page.locator('[data-contact="Rasoa"] [data-balance-tone]');
  await expect.poll(() => card.getAttribute('data-balance-tone')).toBe('neutral');
  expect(await card.textContent()).toMatch(money('0 Ar'));
});

test('on the debts page, the remaining as shown settles the debt, and a cent more is refused', async () => {
  const { page } = await openApp(browser);
  await enterAs(page, 'caissier');
  // 1 500,5 less a payment of 1 000,2 keeps 500.29999999999995.
  const remaining = 1500.5 - 1000.2;
  await storedDebt(
    page,
    {
      amount: remaining,
      originalAmount: 1500.5,
      remainingAmount: remaining,
      status: 'PARTIAL',
      dueDate: undefined,
      paymentHistory: [{ amount: 1000.2, paymentDate: new Date() }],
    },
    remaining,
  );

  await openPage(page, 'Dettes');
  const row = page.locator('[data-page="credits"] tbody tr[data-credit-id]').first();
  await expect.poll(() => row.textContent()).toMatch(/Partiel/);
  await row.getByRole('button', { name: 'Régler' }).click();
  const settle = page.getByRole('dialog', { name: 'Règlement d’une dette individuelle' });
  const amount = settle.getByLabel('Montant versé maintenant');
  await expect(amount.inputValue()).resolves.toBe('500,3');
  const solder = settle.getByRole('button', { name: 'Solder la dette' });
  await amount.fill('500,31');
  await expect(solder.isDisabled()).resolves.toBe(true);
  await amount.fill('500,3');
  await expect(solder.isEnabled()).resolves.toBe(true);
  await solder.click();
  await settle.waitFor({ state: 'detached' });
  await expect.poll(() => row.textContent()).toMatch(/Réglé/);
  await expect(row.getByRole('button', { name: 'Régler' }).count()).resolves.toBe(0);
  expect(await customerBalance(page)).toBe(0);
});

test('a remaining left at a binary tail by an earlier build counts as paid', async () => {
  const { page } = await openApp(browser);
  await enterAs(page, 'gerant');
  const tail = 4.547473508864641e-13;
  await storedDebt(
    page,
    {
      amount: tail,
      originalAmount: 3510,
      remainingAmount: tail,
      status: 'PARTIAL',
      paymentHistory: [{ amount: 3510, paymentDate: new Date() }],
    },
    tail,
  );
  await openPage(page, 'Dettes');
  const row = page.locator('[data-page="credits"] tbody tr[data-credit-id]').first();
  await expect.poll(() => row.textContent()).toMatch(money('0 Ar'));
  await expect(row.getByRole('button', { name: 'Régler' }).count()).resolves.toBe(0);
  await expect(page.locator('[data-due-alert]').count()).resolves.toBe(0);

  await openPage(page, 'Fournisseurs & Clients');
  const card = page.locator('[data-contact="Rasoa"] [data-balance-tone]');
  await expect.poll(() => card.getAttribute('data-balance-tone')).toBe('neutral');
});

test('a debt whose remaining cannot be read is deleted and the balance left as it stands', async () => {
  const { page } = await openApp(browser);
  await enterAs(page, 'gerant');
  await storedDebt(page, { amount: 'mille', remainingAmount: 'mille', dueDate: undefined }, 2500);
  await openPage(page, 'Dettes');
  const row = page.locator('[data-page="credits"] tbody tr[data-credit-id]').first();
  await expect.poll(() => row.textContent()).toMatch(/En attente/);
  await row.getByTitle('Supprimer').click();
  const overlay = page.locator(dialogOverlay);
  await expect(overlay.textContent()).resolves.toContain(
    'Supprimer cette dette individuelle et corriger le solde du contact ?',
  );
  // The answer's message may take the question's place at once: no moment without a dialog.
  await overlay.locator('button').last().click();
  await expect
    .poll(() => overlay.textContent())
    .toContain(
      'La dette a été supprimée. Son montant restant enregistré, « mille », est illisible : le solde du contact n’a pas été modifié.',
    );
  await answerDialog(page, true);
  await expect(readStore(page, 'credits')).resolves.toEqual([]);
  expect(await customerBalance(page)).toBe(2500);
  await expect
    .poll(() => page.locator('[data-page="credits"]').textContent())
    .toContain('Aucune dette individuelle enregistrée.');
});
