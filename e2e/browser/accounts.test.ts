import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { readStore } from '../support/store';
import { launchBrowser, openApp, screenshot } from '../support/browser';
import {
  answerDialog,
  dialogOverlay,
  enterAs,
  sidebarEntries,
  signedInFrame,
  signedOutFrame,
  signIn,
} from '../support/app';

const settings = JSON.parse(
  readFileSync(
    resolve(import.meta.dirname, '../../frontend/accounts/initialCredentials.json'),
    'utf8',
  ),
) as {
  initialPasswords: Record<string, string>;
  initialRecoveryAnswers: Record<string, string>;
};
const initialPassword = (name: string) => settings.initialPasswords[name];

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const entriesByAccount: Record<string, string[]> = {
  gerant: [
    'Tableau de Bord',
    'Configuration',
    'Utilisateurs & Rôles',
    'Fournisseurs & Clients',
    'Produits',
    'Recette (Ouverture/Fermeture)',
    'Vente Flash',
    'Dettes',
    'Comptabilité',
    'Inventaire',
    "Journal d'activité",
    'Mon profil',
  ],
  caissier: [
    'Tableau de Bord',
    'Configuration',
    'Fournisseurs & Clients',
    'Recette (Ouverture/Fermeture)',
    'Vente Flash',
    'Dettes',
    'Mon profil',
  ],
  stock: ['Tableau de Bord', 'Configuration', 'Produits', 'Inventaire', 'Mon profil'],
};

async function signOut(page: Page) {
  await page.getByRole('button', { name: 'Déconnexion' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Voulez-vous vous déconnecter ?',
  );
  await answerDialog(page, true);
  await page.locator(signedOutFrame).waitFor();
}

describe('first sign-in of the seeded accounts', () => {
  test('the owner goes through the setup, enters on the dashboard, and comes back there', async () => {
    const { page, context } = await openApp(browser);
    const screen = page.locator(signedOutFrame);
    await expect(screen.getByText('Utilisateurs enregistrés : 3')).toBeDefined();
    await screen
      .getByText('Utilisateurs enregistrés :')
      .locator('strong', { hasText: '3' })
      .waitFor();
    await screenshot(page, 'accounts-sign-in');

    await screen.getByPlaceholder("Nom d'utilisateur").fill('gerant');
    await screen.getByPlaceholder('Mot de passe').fill('mauvais');
    await screen.getByRole('button', { name: "Entrer dans l'application" }).click();
    await screen
      .getByRole('alert')
      .filter({ hasText: "Nom d'utilisateur ou mot de passe incorrect." })
      .waitFor();

    await screen.getByPlaceholder('Mot de passe').fill(initialPassword('gerant'));
    await screen.getByRole('button', { name: "Entrer dans l'application" }).click();
    const form = page.getByRole('form', { name: 'Configurer votre profil' });
    await form.waitFor();
    await expect(form.getByLabel("Nom d'utilisateur").inputValue()).resolves.toBe('gerant');
    await expect(form.getByLabel('Question secrète').inputValue()).resolves.toBe(
      "Inona ny anaran'ny ecole nianaranao taloha ?",
    );
    await expect(page.getByText('Gérant / Propriétaire', { exact: true }).count()).resolves.toBe(1);
    // The choice list shows each question whole, its " ?" included, at the window's smallest.
    await page.setViewportSize({ width: 1100, height: 700 });
    const cut = await form.getByLabel('Question secrète').evaluate((select: HTMLSelectElement) => {
      const style = getComputedStyle(select);
      const context = document.createElement('canvas').getContext('2d')!;
      context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      // The padding, and the arrow's room within it or beside it.
      const room =
        select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 24;
      return Array.from(select.options)
        .filter((option) => context.measureText(option.text).width > room)
        .map((option) => option.text);
    });
    expect(cut).toEqual([]);
    await screenshot(page, 'accounts-first-sign-in');
    await page.setViewportSize({ width: 1280, height: 820 });

    // "Retour" keeps the user name and empties the password.
    await form.getByRole('button', { name: 'Retour' }).click();
    await expect(screen.getByPlaceholder("Nom d'utilisateur").inputValue()).resolves.toBe('gerant');
    await expect(screen.getByPlaceholder('Mot de passe').inputValue()).resolves.toBe('');

    const { password } = await signIn(page, 'gerant', initialPassword('gerant'));
    expect(await sidebarEntries(page)).toEqual(entriesByAccount.gerant);
    await expect(page.locator('[data-frame-page="dashboard"]').count()).resolves.toBe(1);

    await page.getByRole('button', { name: 'Mon profil' }).click();
    await signOut(page);
    const again = await signIn(page, 'gerant', password);
    expect(again.setupShown).toBe(false);
    await expect(page.locator('[data-frame-page="dashboard"]').count()).resolves.toBe(1);
    await context.close();
  });

  test.each(['caissier', 'stock'])('%s sees exactly its own sidebar entries', async (name) => {
    const { page, context } = await openApp(browser);
    const { setupShown } = await signIn(page, name, initialPassword(name));
    expect(setupShown).toBe(true);
    expect(await sidebarEntries(page)).toEqual(entriesByAccount[name]);
    await context.close();
  });
});

test('a forgotten password is replaced after the secret answer', async () => {
  const { page, context } = await openApp(browser);
  const screen = page.locator(signedOutFrame);
  await screen.getByRole('button', { name: 'Récupération' }).click();
  await screen.getByPlaceholder("Nom d'utilisateur").fill(' caissier ');
  await screen.getByPlaceholder('Réponse à votre question secrète').fill('faux');
  await screen.getByRole('button', { name: 'Récupérer mon compte' }).click();
  await screen.getByRole('alert').filter({ hasText: 'Réponse secrète incorrecte.' }).waitFor();

  const answer = settings.initialRecoveryAnswers.caissier;
  await screen
    .getByPlaceholder('Réponse à votre question secrète')
    .fill(`  ${answer.toUpperCase()} `);
  await screen.getByRole('button', { name: 'Récupérer mon compte' }).click();
  const result = screen.getByRole('status');
  await result.filter({ hasText: 'Compte récupéré' }).waitFor();
  expect(await result.innerText()).toBe(
    'Compte récupéré :\nUtilisateur : "caissier"\nRôle : Caissier / Caissière',
  );
  await screen.getByPlaceholder('Min. 4 caractères').fill('neuf-1234');
  await screen.getByPlaceholder('Répétez le mot de passe').fill('neuf-1234');
  await screen.getByRole('button', { name: 'Enregistrer' }).click();
  await result.filter({ hasText: 'Mot de passe modifié avec succès.' }).waitFor();

  await screen.getByRole('button', { name: 'Connexion' }).click();
  await screen.getByPlaceholder("Nom d'utilisateur").fill('caissier');
  await screen.getByPlaceholder('Mot de passe').fill(initialPassword('caissier'));
  await screen.getByRole('button', { name: "Entrer dans l'application" }).click();
  await screen.getByRole('alert').filter({ hasText: 'incorrect' }).waitFor();
  // The account is still flagged, so the new password leads through the setup.
  const { setupShown } = await signIn(page, 'caissier', 'neuf-1234');
  expect(setupShown).toBe(true);
  await context.close();
});

test('an owner creates, edits, resets and deletes an account', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await page.getByRole('button', { name: 'Utilisateurs & Rôles' }).click();
  await page.getByText('3 compte(s) — max 2 Gérant(s)', { exact: true }).waitFor();

  await page.getByRole('button', { name: 'Nouveau compte' }).click();
  const form = page.getByRole('form', { name: 'Nouveau compte' });
  await form.getByLabel("Nom d'utilisateur").fill('vola');
  await form.getByLabel('Mot de passe initial').fill('vola-2026');
  await form.getByLabel('Confirmer').fill('vola-2026');
  await form.getByLabel('Prénom').fill('Vola');
  await form.getByRole('textbox', { name: 'Nom', exact: true }).fill('Rabe');
  await form.getByLabel('Adresse').fill('Analakely, Antananarivo');
  await form.getByLabel('Réponse').fill('Toamasina');
  await form.getByRole('button', { name: 'Créer le compte' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Confirmer la création de ce compte ?',
  );
  await answerDialog(page, true);
  await page.getByRole('status').filter({ hasText: 'Compte enregistré avec succès.' }).waitFor();
  const row = page.locator('tr', { hasText: 'vola' });
  await expect(row.textContent()).resolves.toContain('Rabe Vola');
  await expect(row.textContent()).resolves.toContain('En attente');
  await screenshot(page, 'accounts-personnel');

  await row.getByRole('button', { name: 'Modifier' }).click();
  const edit = page.getByRole('form', { name: 'Modifier le compte' });
  await edit.getByLabel('Poste / Rôle').selectOption('STOCK_MANAGER');
  await edit.getByLabel('Téléphone').fill('034 12 345 67');
  await edit.getByRole('button', { name: 'Enregistrer' }).click();
  await answerDialog(page, true);
  await row
    .filter({ hasText: 'Gestionnaire de stock' })
    .filter({ hasText: '034 12 345 67' })
    .waitFor();

  await page
    .locator('tr', { hasText: 'gerant' })
    .getByRole('button', { name: 'Supprimer' })
    .click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Impossible de supprimer le dernier compte Gérant.',
  );
  await answerDialog(page, true);

  await row.getByRole('button', { name: 'Réinitialiser profil' }).click();
  await answerDialog(page, true);
  await page.getByRole('status').filter({ hasText: 'Compte "vola" réinitialisé.' }).waitFor();

  await row.getByRole('button', { name: 'Supprimer' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Supprimer le compte "vola" ? Cette action est irréversible.',
  );
  await answerDialog(page, true);
  await page.getByRole('status').filter({ hasText: 'Compte "vola" supprimé.' }).waitFor();
  await expect(page.locator('tr', { hasText: 'vola' }).count()).resolves.toBe(0);
  await context.close();
});

test('the profile page saves the identity and the sidebar shows the new name', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'stock');
  await page.getByRole('button', { name: 'Mon profil' }).click();
  const form = page.getByRole('form', { name: 'Mon profil' });
  await form.getByLabel('Nom *').fill('Randria');
  await form.getByLabel('Prénoms *').fill('Feno');
  await form.getByLabel('Sexe *').selectOption('FEMME');
  await form.getByLabel('Numéro CIN *').fill('101 231 456 789');
  await form.getByLabel('Téléphone 1 *').fill('033 11 222 33');
  await form.getByLabel('Adresse complète *').fill('Lot IVG 45 Behoririka');
  await form.getByLabel('Date d’embauche').fill('01/02/2024');
  await screenshot(page, 'accounts-profile');
  await form.getByRole('button', { name: 'ENREGISTRER MON PROFIL' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Profil enregistré avec succès.',
  );
  await answerDialog(page, true);
  await page.locator('aside').getByText('Randria Feno').waitFor();
  const stock = (await readStore(page, 'users')).find((user) => user.username === 'stock');
  expect((stock?.hireDate as Date).toISOString().slice(0, 10)).toBe('2024-02-01');

  // Every password field empty: the button answers with the current-password message.
  await form.getByRole('button', { name: 'MODIFIER MON MOT DE PASSE' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Le mot de passe actuel est incorrect.',
  );
  await answerDialog(page, true);
  await expect(page.locator(signedInFrame).count()).resolves.toBe(1);
  await context.close();
});
