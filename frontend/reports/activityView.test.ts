import { beforeEach, describe, expect, test } from 'vitest';
import { db } from '../database/db';
import { emptyShop } from '../database/testing/shop';
import type { ActivityLog } from '../database/records';
import {
  allShownSelected,
  authorName,
  authorOf,
  authorRole,
  filterActivity,
  latestActivity,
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

  test('a full name stored as no text is shown and searched as text', () => {
    const odd = new Map([[1, { id: 1, fullName: 42 as never, role: 'OWNER' as const }]]);
    expect(authorName(authorOf(entries[0], odd))).toBe('42');
    expect(filterActivity(entries, '', '42', odd).map((e) => e.id)).toEqual([1, 2, 6]);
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

describe('the newest entries', () => {
  beforeEach(emptyShop);

  test('come by the moment their time reads as, those that read as none last', async () => {
    const times: [string, unknown][] = [
      ['9 h', new Date(Date.UTC(2026, 6, 15, 9))],
      ['impossible', '2026-02-30T10:00:00.000Z'],
      ['9 h 30 en texte', 'Wed Jul 15 2026 12:30:05 GMT+0300'],
      ['10 h en millisecondes', Date.UTC(2026, 6, 15, 10)],
      ['sans heure', null],
      ['8 h en texte', '2026-07-15T08:00:00Z'],
      ['illisible', 'pas une date'],
      ['trop loin', 9e15],
    ];
    await db.activityLogs.bulkAdd(
      times.map(([description, createdAt]) => ({
        ...log(0, 'VENTES', description),
        id: undefined,
        createdAt: createdAt as Date,
      })),
    );
    const newest = ['10 h en millisecondes', '9 h 30 en texte', '9 h', '8 h en texte'];
    const descriptions = async (limit: number) =>
      (await latestActivity(limit)).map((entry) => entry.description);
    expect(await descriptions(10)).toEqual([...newest, 'trop loin', 'illisible', 'impossible']);
    expect(await descriptions(3)).toEqual(newest.slice(0, 3));
  });
});
