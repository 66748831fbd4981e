import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { TransactionType } from '../database/enums';
import { emptyShop } from '../database/testing/shop';
import { saving } from '../pdf/testing/failingSavePdf';
import { AccountingPage } from './AccountingPage';

vi.mock('../pdf/savePdf', () => import('../pdf/testing/failingSavePdf'));

beforeEach(() => {
  saving.fails = false;
  return emptyShop();
});
vi.setConfig({ testTimeout: 30_000 });
const slow = { timeout: 20_000 };

/** The open dialog's text, once it shows. */
async function dialog(): Promise<string> {
  return waitFor(() => {
    const overlay = document.querySelector('[data-tiraso-dialog="true"]');
    if (!overlay) throw new Error('no dialog');
    return overlay.textContent ?? '';
  }, slow);
}

async function answer(yes: boolean) {
  const buttons = document.querySelectorAll<HTMLButtonElement>('[data-tiraso-dialog] button');
  buttons[yes ? buttons.length - 1 : 0].click();
  await waitFor(() => expect(document.querySelector('[data-tiraso-dialog]')).toBeNull());
}

/** Presses "Enregistrer" once the previous save has ended. */
async function save(form: HTMLElement) {
  const button = within(form).getByRole('button', { name: 'Enregistrer' });
  await waitFor(() => expect(button).toBeEnabled());
  fireEvent.click(button);
}

function fillForm(amount: string, category: string) {
  fireEvent.click(screen.getByRole('button', { name: /Frais \/ Dépense/ }));
  const form = screen.getByRole('form', { name: 'Nouvelle Transaction Financière' });
  fireEvent.change(within(form).getByLabelText('Montant (Ar)'), { target: { value: amount } });
  fireEvent.change(within(form).getByPlaceholderText('Ex: Transport, Loyer, Bonus'), {
    target: { value: category },
  });
  return form;
}

test('a manual expense without a shift asks twice; no to the second writes nothing', async () => {
  render(<AccountingPage />);
  const form = fillForm('12.5', 'Transport');
  await save(form);
  expect(await dialog()).toContain('doit être un nombre entier');
  await answer(true);

  fireEvent.change(within(form).getByLabelText('Montant (Ar)'), { target: { value: '-3000' } });
  await save(form);
  expect(await dialog()).toContain('Souhaitez-vous enregistrer cette opération financière ?');
  await answer(true);
  expect(await dialog()).toContain('Aucune recette n');
  await answer(false);
  expect(await db.financialTransactions.count()).toBe(0);
  expect(within(form).getByLabelText('Montant (Ar)')).toHaveValue('-3000');

  await save(form);
  await dialog();
  await answer(true);
  await dialog();
  await answer(true);
  await waitFor(() => expect(screen.queryByRole('form')).toBeNull(), slow);
  const [entry] = await db.financialTransactions.toArray();
  expect(entry).toMatchObject({ amount: -3000, category: 'Transport', shiftId: 0 });
  // The new entry shows at once in today's journal and in the expense card.
  const journal = screen.getByRole('region', { name: 'Journal des Opérations' });
  await waitFor(() => expect(journal).toHaveTextContent('Transport'), slow);
  expect(screen.getByRole('region', { name: 'Dépenses Totales' })).toHaveTextContent('-3 000 Ar');
});

test('an opening fund counts only in the view that includes it; a refused or failed export is told', async () => {
  await db.financialTransactions.bulkAdd([
    {
      date: new Date(),
      type: 'RECETTE',
      amount: 5000,
      category: 'VENTE',
      description: 'Vente flash #1',
      shiftId: 1,
    },
    {
      date: new Date(),
      type: 'RECETTE',
      amount: 20000,
      category: 'FOND_CAISSE_INITIAL',
      description: 'Fond',
      shiftId: 1,
    },
  ]);
  render(<AccountingPage />);
  const income = screen.getByRole('region', { name: 'Recettes Totales' });
  await waitFor(() => expect(income).toHaveTextContent('(hors fond)5 000 Ar'), slow);
  fireEvent.click(screen.getByRole('button', { name: 'Comptabilité avec fond de caisse initial' }));
  await waitFor(() => expect(income).toHaveTextContent('(fond inclus)25 000 Ar'), slow);

  const reports = screen.getByRole('region', { name: 'Rapports PDF de comptabilité' });
  fireEvent.change(within(reports).getByLabelText('Date de début'), {
    target: { value: '02/03/2026' },
  });
  fireEvent.change(within(reports).getByLabelText('Date de fin'), {
    target: { value: '01/03/2026' },
  });
  fireEvent.click(within(reports).getByRole('button', { name: 'Exporter la période' }));
  expect(await dialog()).toContain(
    'La date de début doit être antérieure ou égale à la date de fin.',
  );
  await answer(true);
  fireEvent.change(within(reports).getByLabelText('Date de fin'), { target: { value: '' } });
  fireEvent.click(within(reports).getByRole('button', { name: 'Exporter la période' }));
  expect(await dialog()).toContain('Choisissez les deux dates du rapport.');
  await answer(true);
  fireEvent.change(within(reports).getByLabelText('Date de fin'), { target: { value: '12/13' } });
  fireEvent.click(within(reports).getByRole('button', { name: 'Exporter la période' }));
  expect(await dialog()).toContain('« Date de fin » n’est pas une date valide (jj/mm/aaaa).');
  await answer(true);

  // A report that cannot be saved is told, not only written to the console.
  saving.fails = true;
  vi.spyOn(console, 'error').mockImplementation(() => {});
  fireEvent.click(within(reports).getByRole('button', { name: 'PDF du jour sans fond initial' }));
  expect(await dialog()).toContain('Le rapport de comptabilité n’a pas pu être généré.');
  await answer(true);
});

test('each period shows its own rows and totals, the week and month read a slice at a time', async () => {
  const now = Date.now();
  // Moments a few milliseconds ago: in this month and week whenever the test runs.
  const justBefore = (ms: number) => new Date(now - ms);
  const entry = (date: Date, type: TransactionType, amount: number, category: string) => ({
    date,
    type,
    amount,
    category,
    description: category,
    shiftId: 1,
  });
  await db.financialTransactions.bulkAdd([
    entry(justBefore(1), TransactionType.INCOME, 5000, 'Récent'),
    entry(justBefore(2), TransactionType.EXPENSE, 1500, 'Loyer'),
    entry(justBefore(3), TransactionType.INCOME, 20000, 'FOND_CAISSE_INITIAL'),
    entry(new Date(new Date(now).getFullYear() - 1, 0, 15), TransactionType.INCOME, 700, 'Ancien'),
  ]);
  render(<AccountingPage />);
  const journal = screen.getByRole('region', { name: 'Journal des Opérations' });
  const income = screen.getByRole('region', { name: 'Recettes Totales' });
  const balance = screen.getByRole('region', { name: 'Solde Net (Bénéfice)' });
  for (const [button, incomeText, balanceText, old] of [
    ['Semaine', '5 000 Ar', '3 500 Ar', false],
    ['Mois', '5 000 Ar', '3 500 Ar', false],
    ['Tout', '5 700 Ar', '4 200 Ar', true],
  ] as const) {
    fireEvent.click(screen.getByRole('button', { name: button }));
    // The previous period's figures stay, marked as loading, until the new ones are read.
    await waitFor(() => {
      expect(journal.querySelector('table')).toHaveAttribute('data-journal', 'ready');
      expect(income.querySelector('[data-figure]')).toHaveAttribute('data-figure', 'ready');
      expect(journal).toHaveTextContent('Récent');
      expect(journal.textContent?.includes('Ancien')).toBe(old);
      expect(income).toHaveTextContent(`(hors fond)${incomeText}`);
      expect(balance).toHaveTextContent(balanceText);
    }, slow);
    expect(journal).not.toHaveTextContent('FOND_CAISSE_INITIAL');
  }
});
