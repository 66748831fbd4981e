import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { AccountForm } from './AccountForm';
import { FirstSignInSetup } from './FirstSignInSetup';
import { account, emptyAccounts } from './testing/accounts';

beforeEach(emptyAccounts);

type User = ReturnType<typeof userEvent.setup>;

async function fill(user: User, values: Record<string, string>) {
  for (const [placeholder, text] of Object.entries(values)) {
    await user.type(screen.getByPlaceholderText(placeholder), text);
  }
}

const cases: {
  form: string;
  refusal: string;
  draw: () => unknown;
  button: string;
  complete: Record<string, string>;
  username: RegExp;
}[] = [
  {
    form: 'first sign-in',
    refusal: "Nom d'utilisateur et mot de passe sont obligatoires.",
    draw: () =>
      render(
        <FirstSignInSetup
          pendingUser={{ ...account({ username: '' }), id: 1 }}
          onComplete={vi.fn()}
          onBack={vi.fn()}
        />,
      ),
    button: 'Enregistrer et entrer',
    complete: {
      'Min. 4 caractères': 'abcd',
      'Répétez le mot de passe': 'abcd',
      'Votre réponse': 'x',
      'Votre prénom': 'Soa',
      'Votre nom de famille': 'Rabe',
      'Adresse complète': 'Anosibe',
    },
    username: /Nom d'utilisateur/,
  },
  {
    form: 'account',
    refusal: "Nom d'utilisateur, prénom, nom et adresse sont obligatoires.",
    draw: () => render(<AccountForm ownerCount={1} onSave={vi.fn()} onCancel={vi.fn()} />),
    button: 'Créer le compte',
    complete: {
      'Min. 4 caractères': 'abcd',
      Répéter: 'abcd',
      'Votre réponse': 'x',
      Prénom: 'Soa',
      'Nom de famille': 'Rabe',
      'Adresse complète': 'Anosibe',
    },
    username: /Nom d'utilisateur/,
  },
];

describe.each(cases)('$form form', (form) => {
  test('keeps the last refusal while the question is open and after "Annuler"', async () => {
    const user = userEvent.setup();
    form.draw();
    await user.click(screen.getByRole('button', { name: form.button }));
    expect(screen.getByRole('alert')).toHaveTextContent(form.refusal);

    await user.type(screen.getByRole('textbox', { name: form.username }), 'soa');
    await fill(user, form.complete);
    await user.click(screen.getByRole('button', { name: form.button }));

    const question = await screen.findByRole('alertdialog');
    expect(screen.getByRole('alert')).toHaveTextContent(form.refusal);
    await user.click(within(question).getByRole('button', { name: 'Annuler' }));
    expect(screen.getByRole('alert')).toHaveTextContent(form.refusal);
  });
});
