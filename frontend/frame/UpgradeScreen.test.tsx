import { act, render, screen } from '@testing-library/react';
import { expect, test } from 'vitest';
import { accountSeeding } from '../accounts/seededAccounts';
import { ShopDatabase } from '../database/ShopDatabase';
import {
  createRawDatabase,
  layoutOfVersion,
  readRawDatabase,
} from '../database/testing/rawDatabase';
import { UpgradeScreen } from './UpgradeScreen';
import { watchUpgrade } from './upgradeState';

/** A database whose upgrade events the test tells by hand. */
function toldDatabase() {
  let tell: Parameters<ShopDatabase['watchUpgrade']>[0] = () => {};
  const database = { watchUpgrade: (listener: typeof tell) => (tell = listener) };
  const watch = watchUpgrade(database as unknown as ShopDatabase);
  return { watch, tell: (event: Parameters<typeof tell>[0]) => act(() => tell(event)) };
}

test('shows the step, the records done and the bar, then leaves once the upgrade is done', () => {
  const { watch, tell } = toldDatabase();
  render(<UpgradeScreen watch={watch} />);
  expect(screen.queryByRole('alertdialog')).toBeNull();

  tell({ kind: 'progress', version: 7, store: 'sales', done: 0, total: 300_000 });
  tell({ kind: 'progress', version: 7, store: 'sales', done: 125_000, total: 300_000 });
  expect(screen.getByText('Étape 1 sur 5 : ventes')).toBeVisible();
  expect(screen.getByText(/^125\s000 \/ 300\s000 enregistrements$/)).toBeVisible();
  expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '125000');

  tell({ kind: 'progress', version: 11, store: 'products', done: 5, total: 5 });
  expect(screen.getByText('Étape 5 sur 5 : produits')).toBeVisible();
  tell({ kind: 'done' });
  expect(screen.queryByRole('alertdialog')).toBeNull();
});

test('a failed upgrade says that nothing was changed, with the error', () => {
  const { watch, tell } = toldDatabase();
  render(<UpgradeScreen watch={watch} />);
  tell({ kind: 'progress', version: 9, store: 'manualInventories', done: 0, total: 3 });
  tell({ kind: 'failed', error: new Error('QuotaExceededError') });
  expect(screen.getByText('La mise à jour de la base de données a échoué.')).toBeVisible();
  expect(screen.getByText(/Aucune donnée n’a été modifiée/)).toBeVisible();
  expect(screen.getByText('Détail : QuotaExceededError')).toBeVisible();
  expect(screen.queryByRole('progressbar')).toBeNull();
});

test('a database that cannot be opened is told as such, unless an upgrade failure said why', () => {
  const first = toldDatabase();
  const { unmount } = render(<UpgradeScreen watch={first.watch} />);
  first.tell({ kind: 'unopenable', error: new Error('UnknownError') });
  expect(
    screen.getByRole('alertdialog', { name: 'Base de données locale inaccessible' }),
  ).toBeVisible();
  expect(screen.getByText('Détail : UnknownError')).toBeVisible();
  unmount();

  const second = toldDatabase();
  render(<UpgradeScreen watch={second.watch} />);
  second.tell({ kind: 'progress', version: 9, store: 'manualInventories', done: 0, total: 3 });
  second.tell({ kind: 'failed', error: new Error('QuotaExceededError') });
  second.tell({ kind: 'unopenable', error: new Error('QuotaExceededError') });
  expect(screen.getByText('La mise à jour de la base de données a échoué.')).toBeVisible();
});

test('follows a real upgrade to its end: every step told, the records completed, the screen gone', async () => {
  const name = 'upgrade-screen-test';
  const sales = Array.from({ length: 40 }, (_, i) =>
    i % 3 === 0 ? { isSpecialCustomerProfit: true } : {},
  );
  await createRawDatabase(name, 60, layoutOfVersion(6), { sales });
  const database = new ShopDatabase({ seeding: accountSeeding, name });
  const watch = watchUpgrade(database);
  const drawn: string[] = [];
  watch.subscribe(() => {
    const state = watch.current();
    if (state.phase === 'running') drawn.push(`${state.step}/${state.steps}`);
  });
  render(<UpgradeScreen watch={watch} />);
  await act(() => database.open());
  database.close();
  expect(drawn).toContain('1/5');
  expect(drawn.at(-1)).toBe('5/5');
  expect(screen.queryByRole('alertdialog')).toBeNull();
  const raw = await readRawDatabase(name);
  expect(raw.version).toBe(110);
  expect(raw.records.sales.map((sale) => sale.isSpecialCustomerProfit)).toEqual(
    sales.map((_, i) => i % 3 === 0),
  );
});
