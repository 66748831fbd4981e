import { describe, expect, test } from 'vitest';
import type { ActivityLog } from '../database/records';
import {
  allShownSelected,
  authorName,
  authorOf,
  authorRole,
  filterActivity,
  moduleOptions,
  selectionAfterHeaderBox,
} from './activityView';

const log = (id: number, module: string, description: string, userId?: number): ActivityLog =>
  ({ id, module, description, userId, action: 'CREATE', createdAt: new Date() }) as ActivityLog;

const users = new Map([
  [1, { id: 1, fullName: 'Rakoto Jean', role: 'OWNER' as const }],
  [2, { id: 2, fullName: '', role: 'CASHIER' as const }],
]);

const entries = [
  log(1, 'VENTES', 'Vente flash enregistrée', 1),
  log(2, 'VENTES', 'Vente flash à crédit', 1),
  log(3, 'VENTES', 'Vente flash', 9),
  log(4, 'PRODUITS', 'Création du produit Riz', 2),
  log(5, 'PRODUITS', 'Suppression du produit Sel'),
  log(6, 'PRODUITS', 'Modification du produit Huile', 1),
];

describe('filters', () => {
  test('module options are the distinct modules in text order', () => {
    expect(moduleOptions(entries)).toEqual(['PRODUITS', 'VENTES']);
  });

  test.each([
    ['', 'jean', [1, 2, 6]],
    ['PRODUITS', 'RAKOTO', [6]],
    ['VENTES', 'crédit', [2]],
    ['', ' riz', [4]],
    ['', 'riz  ', []],
    ['PROFIL', '', []],
  ])('module %j and search %j', (module, search, ids) => {
    expect(filterActivity(entries, module, search, users).map((e) => e.id)).toEqual(ids);
  });

  test('an entry without a user, or of a deleted or nameless account, shows "Système"', () => {
    expect([5, 3, 4].map((id) => authorName(authorOf(entries[id - 1], users)))).toEqual([
      'Système',
      'Système',
      'Système',
    ]);
    expect(authorRole(authorOf(entries[2], users))).toBe('-');
    expect(authorRole(authorOf(entries[3], users))).toBe('CASHIER');
  });
});

describe('selection', () => {
  const products = filterActivity(entries, 'PRODUITS', '', users);

  test('the header box needs every shown entry selected, not as many others', () => {
    expect(allShownSelected(products, new Set([1, 2, 3]))).toBe(false);
    expect(allShownSelected(products, new Set([4, 5, 6]))).toBe(true);
    expect(allShownSelected(products, new Set([1, 4, 5, 6]))).toBe(true);
    expect(allShownSelected([], new Set())).toBe(false);
  });

  test('ticking the header box selects exactly the shown entries; unticking empties', () => {
    expect([...selectionAfterHeaderBox(products, true)]).toEqual([4, 5, 6]);
    expect(selectionAfterHeaderBox(products, false).size).toBe(0);
  });
});
