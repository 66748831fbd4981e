import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, expect, test, vi } from 'vitest';
import type { ActivityLog } from '../database/records';
import { db } from '../database/db';
import { emptyShop } from '../database/testing/shop';
import { ActivityPage } from './ActivityPage';

beforeEach(emptyShop);
vi.setConfig({ testTimeout: 60_000 });
const slow = { timeout: 20_000 };

async function answer(yes: boolean): Promise<string> {
  const text = await waitFor(() => {
    const overlay = document.querySelector('[data-tiraso-dialog="true"]');
    if (!overlay) throw new Error('no dialog');
    return overlay.textContent ?? '';
  }, slow);
  const buttons = document.querySelectorAll<HTMLButtonElement>('[data-tiraso-dialog] button');
  buttons[yes ? buttons.length - 1 : 0].click();
  await waitFor(() => expect(document.querySelector('[data-tiraso-dialog]')).toBeNull());
  return text;
}

test('the newest 1,000 entries, selection across filters, and deletion of the selection', async () => {
  const base = new Date(2026, 0, 1).getTime();
  const entries: ActivityLog[] = Array.from({ length: 1200 }, (_, i) => ({
    action: 'CREATE',
    // The 200 oldest are the only profile entries.
    module: i < 200 ? 'PROFIL' : i % 2 ? 'VENTES' : 'PRODUITS',
    description: i >= 1194 ? `Entrée récente ${i}` : `Entrée ${i}`,
    userId: i === 1199 ? 77 : 1,
    createdAt: new Date(base + i * 60_000),
  }));
  await db.activityLogs.bulkAdd(entries);
  render(<ActivityPage />);
  const table = screen.getByRole('region', { name: 'Activités' });
  await waitFor(() => expect(within(table).getByText('Entrée récente 1199')).toBeVisible(), slow);
  const module = screen.getByRole('combobox', { name: 'Module' });
  expect([...module.querySelectorAll('option')].map((o) => o.textContent)).toEqual([
    'Tous les modules',
    'PRODUITS',
    'VENTES',
  ]);
  // An entry of an account that no longer exists.
  const newest = within(table).getByText('Entrée récente 1199').closest('tr')!;
  expect(newest).toHaveTextContent('Système');
  expect(newest).toHaveTextContent('-');

  // Three sales entries selected, then three other entries shown: the header box stays clear.
  const search = screen.getByPlaceholderText('Utilisateur ou description...');
  fireEvent.change(module, { target: { value: 'VENTES' } });
  fireEvent.change(search, { target: { value: 'récente' } });
  await waitFor(() => expect(within(table).getAllByRole('row')).toHaveLength(4));
  const header = within(table).getByRole('checkbox', { name: 'Tout sélectionner' });
  fireEvent.click(header);
  expect(header).toBeChecked();
  fireEvent.change(module, { target: { value: 'PRODUITS' } });
  await waitFor(() => expect(within(table).getByText('Entrée récente 1194')).toBeVisible());
  expect(within(table).getAllByRole('row')).toHaveLength(4);
  expect(header).not.toBeChecked();

  const remove = screen.getByRole('button', { name: 'Supprimer la sélection' });
  fireEvent.click(remove);
  expect(await answer(false)).toContain('Supprimer 3 activité(s) ?');
  expect(await db.activityLogs.count()).toBe(1200);
  await waitFor(() => expect(remove).toBeEnabled());
  fireEvent.click(remove);
  await answer(true);
  await waitFor(() => expect(remove).toBeDisabled(), slow);
  const left = await db.activityLogs.toArray();
  expect(left).toHaveLength(1197);
  expect(left.map((e) => e.description)).not.toContain('Entrée récente 1199');
  expect(left.map((e) => e.description)).toContain('Entrée récente 1198');
});
