import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, expect, test, vi } from 'vitest';
import { SignInScreen } from './SignInScreen';
import { addAccount, emptyAccounts } from './testing/accounts';

beforeEach(emptyAccounts);

test('changing tabs clears everything typed and the message', async () => {
  await addAccount({ username: 'rasoa' });
  const user = userEvent.setup();
  render(<SignInScreen onLogin={vi.fn()} />);
  await user.type(screen.getByPlaceholderText("Nom d'utilisateur"), 'rasoa');
  await user.type(screen.getByPlaceholderText('Mot de passe'), 'faux{Enter}');
  await screen.findByText("Nom d'utilisateur ou mot de passe incorrect.");

  await user.click(screen.getByRole('button', { name: 'Récupération' }));
  expect(screen.queryByRole('alert')).toBeNull();
  await user.type(screen.getByPlaceholderText('Réponse à votre question secrète'), 'x');
  await user.click(screen.getByRole('button', { name: 'Connexion' }));
  expect(screen.getByPlaceholderText("Nom d'utilisateur")).toHaveValue('');
  expect(screen.getByPlaceholderText('Mot de passe')).toHaveValue('');
  await user.click(screen.getByRole('button', { name: 'Récupération' }));
  expect(screen.getByPlaceholderText('Réponse à votre question secrète')).toHaveValue('');
});
