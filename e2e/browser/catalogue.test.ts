import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openApp, screenshot } from '../support/browser';
import { enterAs, openPage } from '../support/app';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const productRow = (page: Page, name: string) => page.locator(`tr[data-product="${name}"]`);

test('an owner creates a bulk product, receives sacks, corrects the total and follows the history', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await openPage(page, 'Produits');
  await page.locator('[data-page="products"]').waitFor();

  await page.getByRole('button', { name: 'Nouveau produit' }).click();
  const form = page.getByRole('dialog', { name: 'Nouveau produit' });
  await form.getByLabel('NOM DU PRODUIT').fill('Riz makalioka');
  await form.getByLabel("PRIX D'ACHAT AUPRÈS FOURNISSEUR").fill('60000');
  await form.getByLabel('NOMBRE DE PRODUITS ACHETÉS').fill('5');
  await form.getByLabel('CONTENANCE DANS UN PRODUIT').fill('50');
  await form.getByLabel('UNITÉ DE VENTE DANS VENTE FLASH').selectOption('KG');
  await form.getByLabel('PRIX DE VENTE / UNITÉ').fill('1500');
  await expect(form.getByLabel("PRIX D'ACHAT EN DÉTAIL").inputValue()).resolves.toBe(
    '1\u202f200 Ar',
  );
  await screenshot(page, 'catalogue-product-form');
  await form.getByRole('button', { name: 'ENREGISTRER' }).click();
  await form.waitFor({ state: 'detached' });

  const row = productRow(page, 'Riz makalioka');
  await expect(row.textContent()).resolves.toContain('250 KG');
  await expect(row.textContent()).resolves.toContain('≈ 5 SAC');
  await expect(page.locator('[data-figure="Valeur achat"]').textContent()).resolves.toBe(
    '300\u202f000 Ar',
  );

  // Receive 3 sacks at a new price.
  await row.getByRole('button', { name: 'AJOUT / CORRECTION STOCK' }).click();
  let dialog = page.getByRole('dialog', { name: /Mettre à jour le stock/ });
  await dialog.getByLabel('Nombre de SAC').fill('3');
  await dialog.getByLabel('Nouveau prix d’un SAC').fill('65000');
  await expect(dialog.textContent()).resolves.toContain('400 KG');
  await dialog.getByRole('button', { name: 'METTRE À JOUR' }).click();
  await dialog.waitFor({ state: 'detached' });
  await expect(row.textContent()).resolves.toContain('400 KG');

  // A total below zero is refused; a total of 387.5 is stored.
  await row.getByRole('button', { name: 'AJOUT / CORRECTION STOCK' }).click();
  dialog = page.getByRole('dialog', { name: /Mettre à jour le stock/ });
  await dialog.getByRole('button', { name: 'Corriger le total' }).click();
  await dialog.getByLabel('Nouveau stock total').fill('-4');
  await dialog.getByRole('button', { name: 'METTRE À JOUR' }).click();
  const alert = page.locator('[data-tiraso-dialog="true"]');
  await expect(alert.textContent()).resolves.toContain('Le stock ne peut pas être négatif.');
  await alert.getByRole('button', { name: 'OK' }).click();
  await dialog.getByLabel('Nouveau stock total').fill('387.5');
  await dialog.getByLabel('Commentaire').fill('Comptage du soir');
  await dialog.getByRole('button', { name: 'METTRE À JOUR' }).click();
  await dialog.waitFor({ state: 'detached' });
  await expect(row.textContent()).resolves.toContain('387,5 KG');
  await expect(row.textContent()).resolves.toContain('≈ 7,75 SAC');

  await page.getByRole('button', { name: 'Afficher' }).click();
  const history = page.locator('table[data-table="movements"] tbody tr');
  await expect(history.allTextContents()).resolves.toEqual([
    expect.stringMatching(/Riz makaliokaADJUST-12,5 KG400387,5.*OWNER.*Comptage du soir$/),
    expect.stringMatching(/Riz makaliokaIN\+150 KG250400.*Ajout de 3 SAC × 50 KG = 150 KG$/),
    expect.stringMatching(/Riz makaliokaIN\+250 KG0250.*5 SAC × 50 KG$/),
  ]);
  await page.setViewportSize({ width: 1280, height: 1400 });
  await screenshot(page, 'catalogue-products-page');
  await context.close();
});

test('the search filters rows but never the totals; a delete asks first', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  await openPage(page, 'Produits');
  for (const [name, stock, price] of [
    ['Savon', '12', '500'],
    ['Bougie', '1', '200'],
  ]) {
    await page.getByRole('button', { name: 'Nouveau produit' }).click();
    const form = page.getByRole('dialog', { name: 'Nouveau produit' });
    await form.getByRole('button', { name: 'Même unité à l’achat et à la vente' }).click();
    await form.getByLabel('NOM DU PRODUIT').fill(name);
    await form.getByLabel("PRIX D'ACHAT PAR UNITÉ").fill(price);
    await form.getByLabel('STOCK INITIAL').fill(stock);
    await form.getByLabel('PRIX DE VENTE / UNITÉ').fill(String(Number(price) + 100));
    await form.getByRole('button', { name: 'ENREGISTRER' }).click();
    await form.waitFor({ state: 'detached' });
  }
  await expect(productRow(page, 'Bougie').textContent()).resolves.toContain('1 pièce');
  await expect(productRow(page, 'Savon').textContent()).resolves.toContain('12 pièces');
  await page.getByPlaceholder('Recherche instantanée par nom ou unité...').fill('SAV');
  await expect(page.locator('tr[data-product]').count()).resolves.toBe(1);
  await expect(page.locator('[data-figure="Références"]').textContent()).resolves.toBe('2');
  await expect(page.locator('tfoot').textContent()).resolves.toContain('200 Ar');

  await productRow(page, 'Savon').getByRole('button', { name: 'SUPPRIMER' }).click();
  const question = page.locator('[data-tiraso-dialog="true"]');
  await expect(question.textContent()).resolves.toContain('Supprimer le produit « Savon » ?');
  await question.getByRole('button', { name: 'Annuler' }).click();
  await expect(productRow(page, 'Savon').count()).resolves.toBe(1);
  await productRow(page, 'Savon').getByRole('button', { name: 'SUPPRIMER' }).click();
  await question.getByRole('button', { name: 'OK' }).click();
  await productRow(page, 'Savon').waitFor({ state: 'detached' });
  await page.getByRole('button', { name: 'Afficher' }).click();
  await expect(page.locator('table[data-table="movements"]').textContent()).resolves.toContain(
    'Produit supprimé',
  );
  await context.close();
});
