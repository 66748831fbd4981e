import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser, openApp, screenshot } from '../support/browser';
import { answerDialog, dialogOverlay, enterAs, openPage } from '../support/app';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

test('an owner records a supplier and a stock manager drafts a purchase order for it', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await openPage(page, 'Fournisseurs & Clients');
  const contacts = page.locator('[data-page="contacts"]');
  await expect.poll(() => contacts.textContent()).toContain('Aucun contact correspondant.');

  for (const [name, type, phone] of [
    ['Sud Import', 'Fournisseur', '034 11 222 33'],
    ['rasoa', 'Client', ''],
  ]) {
    await page.getByRole('button', { name: 'Nouveau Contact' }).click();
    await page.getByPlaceholder('Ex: Grossiste Anosibe').fill(name);
    await page.getByLabel('Type de Contact').selectOption({ label: type });
    await page.getByPlaceholder('03X XX XXX XX').fill(phone);
    await page.getByRole('button', { name: 'Enregistrer le Contact' }).click();
    await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
      'Souhaitez-vous enregistrer ce nouveau contact ?',
    );
    await answerDialog(page, true);
    await page.locator(`[data-contact="${name}"]`).waitFor();
  }
  const supplierCard = page.locator('[data-contact="Sud Import"]');
  await expect(supplierCard.textContent()).resolves.toContain('Non spécifiée');
  await expect(supplierCard.locator('[data-balance-tone]').textContent()).resolves.toBe('0 Ar');
  await expect(page.locator('[data-contact="rasoa"]').textContent()).resolves.toMatch(
    /^rClient.*Non renseigné/,
  );

  await page.getByRole('button', { name: 'Fournisseurs', exact: true }).click();
  await expect(page.locator('[data-contact]').count()).resolves.toBe(1);
  await page.getByRole('button', { name: 'Tous' }).click();
  await page.getByPlaceholder('Rechercher par nom...').fill('RASOA');
  await expect(page.locator('[data-contact]').count()).resolves.toBe(1);
  await page.getByPlaceholder('Rechercher par nom...').fill('');
  await screenshot(page, 'contacts-page');

  // The stock manager drafts the order from the products page.
  await enterAs(page, 'stock');
  await openPage(page, 'Produits');
  await page.getByRole('button', { name: 'Nouveau produit' }).click();
  const form = page.getByRole('dialog', { name: 'Nouveau produit' });
  await form.getByRole('button', { name: 'Même unité à l’achat et à la vente' }).click();
  await form.getByLabel('NOM DU PRODUIT').fill('Huile Tiko 1L');
  await form.getByLabel("PRIX D'ACHAT PAR UNITÉ").fill('1250');
  await form.getByLabel('STOCK INITIAL').fill('0');
  await form.getByLabel('PRIX DE VENTE / UNITÉ').fill('1500');
  await form.getByRole('button', { name: 'ENREGISTRER' }).click();
  await form.waitFor({ state: 'detached' });

  await page.getByRole('button', { name: 'Bon de commande' }).click();
  const order = page.getByRole('dialog', { name: 'Nouveau bon de commande' });
  await order.getByRole('button', { name: 'ENREGISTRER LE BON' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Choisissez un fournisseur et au moins un produit.',
  );
  await answerDialog(page, true);
  await order.getByLabel('Fournisseur').selectOption({ label: 'Sud Import' });
  await order.getByLabel('Quantité 1').fill('0.5');
  await expect(order.textContent()).resolves.toContain('Total : 625 Ar');
  await order.getByRole('button', { name: '+ Ajouter ligne' }).click();
  await order.getByLabel('Quantité 2').fill('4');
  await order.getByPlaceholder('Observation').fill('Livraison lundi');
  await order.getByRole('button', { name: 'ENREGISTRER LE BON' }).click();
  await order.waitFor({ state: 'detached' });
  const rows = page.locator('table[data-table="orders"] tbody tr');
  await expect(rows.allTextContents()).resolves.toEqual([
    expect.stringMatching(
      /Sud Import5\u202f625 ArGestionnaire de stockHuile Tiko 1L \(0,5\), Huile Tiko 1L \(4\)$/,
    ),
  ]);
  await context.close();
});
