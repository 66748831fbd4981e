import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { saveSessionUser } from '../accounts/session';
import { account, addAccount, emptyAccounts } from '../accounts/testing/accounts';
import { App } from './App';

// Pages stand in by their id, so that the frame is tested on its own; the inventory page
// stands for a page that fails on an odd record.
vi.mock('./pageRegistry', () => ({
  pageComponent: (page: string) =>
    function StandIn(props: { backupOnly: boolean }) {
      if (page === 'inventory') throw new TypeError('e.trim is not a function');
      return <p data-backup-only={String(props.backupOnly)}>page {page}</p>;
    },
  preloadPage: () => Promise.resolve(),
}));

beforeEach(async () => {
  await emptyAccounts();
  await db.config.clear();
  document.body.innerHTML = '';
});

function sidebarLabels() {
  const nav = screen.getByRole('navigation', { name: 'Navigation' });
  return within(nav)
    .getAllByRole('button')
    .map((button) => button.textContent);
}

function dialog() {
  return document.querySelector<HTMLElement>('[data-tiraso-dialog]');
}

async function answer(confirm: boolean) {
  await waitFor(() => expect(dialog()).not.toBeNull());
  const buttons = dialog()!.querySelectorAll('button');
  await act(async () => (confirm ? buttons[buttons.length - 1] : buttons[0]).click());
}

test('the role comes from the store, not from the copy in local storage', async () => {
  const account = await addAccount({ username: 'rasoa', role: 'CASHIER', fullName: 'Rasoa Be' });
  saveSessionUser({ ...account, role: 'OWNER', fullName: 'Falsifié' });
  render(<App />);
  await screen.findByText('Rasoa Be');
  expect(sidebarLabels()).toEqual([
    'Tableau de Bord',
    'Configuration',
    'Fournisseurs & Clients',
    'Recette (Ouverture/Fermeture)',
    'Vente Flash',
    'Dettes',
    'Mon profil',
  ]);
  // The stored copy is brought back in step with the account.
  await waitFor(() =>
    expect(JSON.parse(localStorage.getItem('grossiste-current-user')!).role).toBe('CASHIER'),
  );
});

test('a role taken away in the store corrects the page; a deleted account signs out', async () => {
  const owner = await addAccount({ username: 'patron', role: 'OWNER', fullName: 'Patron' });
  saveSessionUser(owner);
  const user = userEvent.setup();
  render(<App />);
  await user.click(await screen.findByRole('button', { name: 'Utilisateurs & Rôles' }));
  await screen.findByText('page personnel');

  await act(() => db.users.update(owner.id!, { role: 'CASHIER' }));
  await screen.findByText('page dashboard');
  expect(dialog()).toBeNull();

  await act(() => db.users.delete(owner.id!));
  await screen.findByRole('button', { name: "Entrer dans l'application" });
  expect(localStorage.getItem('grossiste-current-user')).toBeNull();
});

test('a refused move says so and keeps the page', async () => {
  saveSessionUser(await addAccount({ username: 'stock1', role: 'STOCK_MANAGER' }));
  const user = userEvent.setup();
  render(<App />);
  await user.click(await screen.findByRole('button', { name: 'Produits' }));
  await screen.findByText('page products');
  await user.click(screen.getByRole('button', { name: 'Vente Flash' }));
  await waitFor(() => expect(dialog()?.textContent).toContain('Accès non autorisé pour ce rôle.'));
  expect(dialog()?.textContent).toContain('VELKARO');
  await answer(true);
  expect(screen.getByText('page products')).toBeInTheDocument();
});

test('sign-out asks first; yes forgets the user and the next sign-in starts on the dashboard', async () => {
  saveSessionUser(await addAccount({ username: 'patron', role: 'OWNER' }));
  const user = userEvent.setup();
  render(<App />);
  await user.click(await screen.findByRole('button', { name: 'Mon profil' }));
  await screen.findByText('page profile');

  await user.click(screen.getByRole('button', { name: 'Déconnexion' }));
  expect(dialog()?.textContent).toContain('Voulez-vous vous déconnecter ?');
  await answer(false);
  expect(screen.getByText('page profile')).toBeInTheDocument();

  await user.click(screen.getByRole('button', { name: 'Déconnexion' }));
  await answer(true);
  await screen.findByRole('button', { name: "Entrer dans l'application" });
  expect(localStorage.getItem('grossiste-current-user')).toBeNull();

  await user.type(screen.getByPlaceholderText("Nom d'utilisateur"), 'patron');
  await user.type(screen.getByPlaceholderText('Mot de passe'), 'secret1{Enter}');
  await screen.findByText('page dashboard', {}, { timeout: 5000 });
}, 15_000);

test('an account stored under a text key signs in, stays signed in and is followed', async () => {
  await db.users.add(account({ id: '7' as never, username: 'rabe', fullName: 'Rabe Texte' }));
  const user = userEvent.setup();
  render(<App />);
  await user.type(await screen.findByPlaceholderText("Nom d'utilisateur"), 'rabe');
  await user.type(screen.getByPlaceholderText('Mot de passe'), 'secret1{Enter}');
  await screen.findByText('page dashboard', {}, { timeout: 5000 });
  expect(screen.getByText('Rabe Texte')).toBeInTheDocument();
  expect(JSON.parse(localStorage.getItem('grossiste-current-user')!).id).toBe('7');

  await act(() => db.users.update('7' as never, { fullName: 'Rabe Renommé' }));
  await screen.findByText('Rabe Renommé');
  await act(() => db.users.delete('7' as never));
  await screen.findByRole('button', { name: "Entrer dans l'application" });
}, 15_000);

const cyclic: Record<string, unknown> = { nom: 'Rabe' };
cyclic.self = cyclic;

// Another tool may store any kind as a name: the frame still draws, at sign-in and at every
// start after it, with the name as text or, when none can be read, as "Utilisateur".
test.each<[string, unknown, string]>([
  ['an object', { nom: 'Rabe' }, '{"nom":"Rabe"}'],
  ['a number', 12, '12'],
  ['a big integer', 12n, '12'],
  ['a cyclic object', cyclic, 'Utilisateur'],
  ['blank text', '  ', 'Utilisateur'],
])(
  'a full name stored as %s signs in and starts again',
  async (_kind, fullName, shown) => {
    await db.users.add(account({ username: 'rabe', fullName: fullName as never }));
    const user = userEvent.setup();
    const first = render(<App />);
    await user.type(await screen.findByPlaceholderText("Nom d'utilisateur"), 'rabe');
    await user.type(screen.getByPlaceholderText('Mot de passe'), 'secret1{Enter}');
    await screen.findByText('page dashboard', {}, { timeout: 5000 });
    expect(screen.getByText(shown)).toBeInTheDocument();
    first.unmount();

    render(<App />);
    await screen.findByText('page dashboard');
    expect(screen.getByText(shown)).toBeInTheDocument();
    expect(JSON.parse(localStorage.getItem('grossiste-current-user')!)).toMatchObject({
      username: 'rabe',
    });
  },
  15_000,
);

test('a stored colour paints the frame; an invalid one gives the default', async () => {
  saveSessionUser(await addAccount({ username: 'patron', role: 'OWNER' }));
  await db.config.add({ appBackgroundColor: '#ABCDEF' } as never);
  const { container } = render(<App />);
  const frame = await waitFor(() => {
    const node = container.querySelector<HTMLElement>('[data-frame="signed-in"]');
    expect(node).not.toBeNull();
    return node!;
  });
  await waitFor(() => expect(frame.style.backgroundColor).toBe('rgb(171, 205, 239)'));
  await act(() => db.config.toCollection().modify({ appBackgroundColor: '#abc' }));
  await waitFor(() => expect(frame.style.backgroundColor).toBe('rgb(64, 224, 208)'));
});

test.each([
  ['CASHIER', 'true'],
  ['OWNER', 'false'],
] as const)('a %s opening Configuration gets backupOnly %s', async (role, backupOnly) => {
  saveSessionUser(await addAccount({ username: 'rasoa', role }));
  const user = userEvent.setup();
  render(<App />);
  await screen.findByText('page dashboard');
  await user.click(
    within(screen.getByRole('banner')).getByRole('button', { name: 'Configuration' }),
  );
  expect(await screen.findByText('page config')).toHaveAttribute('data-backup-only', backupOnly);
});

test('a page that fails keeps the frame and the other pages working', async () => {
  saveSessionUser(await addAccount({ username: 'patron', role: 'OWNER' }));
  const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  const user = userEvent.setup();
  render(<App />);
  await user.click(await screen.findByRole('button', { name: 'Inventaire' }));
  expect(await screen.findByRole('alert')).toHaveTextContent('Cette page n’a pas pu s’afficher.');
  expect(consoleError).toHaveBeenCalled();

  await user.click(screen.getByRole('button', { name: 'Produits' }));
  await screen.findByText('page products');
  await user.click(screen.getByRole('button', { name: 'Inventaire' }));
  await user.click(await screen.findByRole('button', { name: 'Retour au tableau de bord' }));
  await screen.findByText('page dashboard');
});
