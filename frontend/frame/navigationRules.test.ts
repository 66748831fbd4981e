import { describe, expect, test } from 'vitest';
import { allowedPagesFor, correctedPage, mayOpen } from './navigationRules';
import { visibleNavigationItems } from './navigation';

describe('role guard', () => {
  test('sidebar entries of each role, in order', () => {
    const labels = (role: string) =>
      visibleNavigationItems(allowedPagesFor(role)).map((item) => item.label);
    expect(labels('CASHIER')).toEqual([
      'Tableau de Bord',
      'Configuration',
      'Fournisseurs & Clients',
      'Recette (Ouverture/Fermeture)',
      'Vente Flash',
      'Dettes',
      'Mon profil',
    ]);
    expect(labels('STOCK_MANAGER')).toEqual([
      'Tableau de Bord',
      'Configuration',
      'Produits',
      'Inventaire',
      'Mon profil',
    ]);
    expect(labels('OWNER')).toHaveLength(12);
    // Unknown role: no allowed page, and the sidebar falls back to every entry.
    expect(allowedPagesFor('ADMIN')).toEqual([]);
    expect(allowedPagesFor('constructor')).toEqual([]);
  });

  test.each([
    ['pos', true, 'STOCK_MANAGER', false],
    ['config', true, 'CASHIER', true],
    ['accounting', false, undefined, true],
  ] as const)('move to %s (signed in %s, role %s) allowed: %s', (page, signedIn, role, allowed) => {
    expect(mayOpen(page, signedIn, allowedPagesFor(role))).toBe(allowed);
  });

  test.each([
    ['personnel', 'CASHIER', 'dashboard'],
    ['products', 'STOCK_MANAGER', 'products'],
    ['activity', 'ADMIN', 'dashboard'],
  ] as const)('page %s for %s is corrected to %s', (page, role, expected) => {
    expect(correctedPage(page, true, allowedPagesFor(role))).toBe(expected);
  });
});
