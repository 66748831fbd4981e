import { describe, expect, it } from 'vitest';
import type { StoreName } from '../database/schema';
import { normalizeStoreRecords, reviveDate, reviveStoreDates } from './restoreRepairs';

const now = new Date('2026-07-15T09:30:05.000Z');
const context = {
  defaultCredentials: { password: 'HASH-PASSWORD', recoveryAnswer: 'HASH-ANSWER' },
  now,
};
const repaired = (store: StoreName, records: unknown[]) =>
  normalizeStoreRecords(store, reviveStoreDates(store, records), context);
const repairedDebt = (id: number, amount: unknown, remainingAmount: unknown, status: string) => ({
  id,
  amount,
  originalAmount: amount,
  remainingAmount,
  status,
  paymentHistory: [],
});

describe('restored records', () => {
  it.each<[string, StoreName, unknown[], unknown[]]>([
    [
      'a repeated id keeps the last record, at its own place',
      'products',
      [
        { id: 5, name: 'a' },
        { id: 8, name: 'b' },
        { id: 5, name: 'c' },
      ],
      [
        { id: 8, name: 'b', currentStock: 0, buyPrice: 0, sellPrice: 0 },
        { id: 5, name: 'c', currentStock: 0, buyPrice: 0, sellPrice: 0 },
      ],
    ],
    [
      'non-records, lists among them, are dropped; a negative stock and a price given as text are mended',
      'products',
      [null, 3, 'x', [1], [], { id: 1, currentStock: -3, buyPrice: '150', sellPrice: 'abc' }],
      [{ id: 1, currentStock: 0, buyPrice: 150, sellPrice: 'abc' }],
    ],
    [
      'figures written as French text read as the screens read them; text that is no number stays',
      'products',
      [
        { id: 1, buyPrice: '1 500', sellPrice: '2 000,50', currentStock: '12,5' },
        { id: 2, buyPrice: '150.000', sellPrice: null, currentStock: '-3,5' },
        { id: 3, buyPrice: ' ', sellPrice: { x: 1 }, currentStock: '1\u202f000.25' },
      ],
      [
        { id: 1, buyPrice: 1500, sellPrice: 2000.5, currentStock: 12.5 },
        { id: 2, buyPrice: '150.000', sellPrice: 0, currentStock: 0 },
        { id: 3, buyPrice: 0, sellPrice: { x: 1 }, currentStock: 1000.25 },
      ],
    ],
    [
      'a debt in French figures keeps them; one whose remaining reads as no number is not paid',
      'credits',
      [
        { id: 1, amount: '5 000', status: 'OPEN' },
        { id: 2, amount: '5 000', remainingAmount: 'mille', status: null },
        { id: 3, amount: 'mille', status: 'OPEN' },
        { id: 4, amount: '5 000', remainingAmount: '0,00', status: 'OPEN' },
        { id: 5, amount: 3510, remainingAmount: 4.547473508864641e-13, status: 'OPEN' },
      ],
      [
        repairedDebt(1, 5000, 5000, 'PENDING'),
        repairedDebt(2, 5000, 'mille', 'PENDING'),
        repairedDebt(3, 'mille', 'mille', 'PENDING'),
        repairedDebt(4, 5000, 0, 'PAID'),
        repairedDebt(5, 3510, 4.547473508864641e-13, 'PAID'),
      ],
    ],
    [
      'stock movements in French figures',
      'stockMovements',
      [
        {
          id: 1,
          quantityAdded: '-4,5',
          previousStock: '1 000',
          newStock: 'beaucoup',
          costPriceAtTime: '2 400',
          sellPriceAtTime: '3 000,5',
        },
      ],
      [
        {
          id: 1,
          quantityAdded: -4.5,
          previousStock: 1000,
          newStock: 'beaucoup',
          costPriceAtTime: 2400,
          sellPriceAtTime: 3000.5,
        },
      ],
    ],
    [
      'inventory lines in French figures',
      'manualInventories',
      [
        {
          id: 1,
          title: 'Mai',
          items: [{ productName: 'Riz', theoreticalQuantity: '12,5', countedQuantity: 'dix' }],
        },
      ],
      [
        {
          id: 1,
          title: 'Mai',
          createdAt: now,
          items: [{ productName: 'Riz', theoreticalQuantity: 12.5, countedQuantity: 'dix' }],
        },
      ],
    ],
    [
      'a credit without amounts or a known status',
      'credits',
      [
        { id: 1, amount: 5000, status: 'OPEN' },
        { id: 2, amount: 0, status: null },
      ],
      [repairedDebt(1, 5000, 5000, 'PENDING'), repairedDebt(2, 0, 0, 'PAID')],
    ],
    [
      'a payment without a text reason loses it; dates come back as dates',
      'credits',
      [
        {
          id: 3,
          amount: 10,
          remainingAmount: 4,
          status: 'PARTIAL',
          date: '2026-06-01T08:00:00.000Z',
          paymentHistory: [
            { amount: 6, reason: null, paymentDate: '2026-06-02T08:00:00.000Z' },
            7,
            ['2026-06-03'],
          ],
        },
      ],
      [
        {
          id: 3,
          amount: 10,
          originalAmount: 10,
          remainingAmount: 4,
          status: 'PARTIAL',
          date: new Date('2026-06-01T08:00:00.000Z'),
          paymentHistory: [
            { amount: 6, paymentDate: new Date('2026-06-02T08:00:00.000Z') },
            7,
            ['2026-06-03'],
          ],
        },
      ],
    ],
    [
      'an account with blanks, no names, an unknown role and no credentials',
      'users',
      [{ id: 4, username: '  vola  ', role: 'ADMIN' }],
      [
        {
          id: 4,
          username: 'vola',
          password: 'HASH-PASSWORD',
          fullName: 'vola',
          role: 'CASHIER',
          recoveryQuestion: 'Code de récupération',
          recoveryAnswer: 'HASH-ANSWER',
          createdAt: now,
        },
      ],
    ],
    [
      'an account with nothing at all; numbers given for texts',
      'users',
      [{ password: 1234, recoveryAnswer: '', fullName: '' }],
      [
        {
          username: '',
          password: '1234',
          fullName: 'Utilisateur',
          role: 'CASHIER',
          recoveryQuestion: 'Code de récupération',
          recoveryAnswer: 'HASH-ANSWER',
          createdAt: now,
        },
      ],
    ],
    [
      // JSON can carry an object whose toString is no function: String() would throw on it.
      'objects where texts are expected are kept as their JSON text',
      'users',
      [{ id: 5, username: 'vola', fullName: { toString: 1 }, recoveryQuestion: ['a'] }],
      [
        {
          id: 5,
          username: 'vola',
          password: 'HASH-PASSWORD',
          fullName: '{"toString":1}',
          role: 'CASHIER',
          recoveryQuestion: '["a"]',
          recoveryAnswer: 'HASH-ANSWER',
          createdAt: now,
        },
      ],
    ],
    [
      'an inventory line of blanks with a negative count',
      'manualInventories',
      [{ id: 1, items: [{ productName: '   ', countedQuantity: -2, observation: 5 }, 'x', [2]] }],
      [
        {
          id: 1,
          title: 'Inventaire manuel',
          createdAt: now,
          items: [
            {
              productName: 'Produit',
              theoreticalQuantity: 0,
              countedQuantity: 0,
              observation: '5',
            },
          ],
        },
      ],
    ],
    [
      'a stock movement keeps the sign of its quantity; a missing selling price stays missing',
      'stockMovements',
      [{ id: 1, quantityAdded: -4, previousStock: '7', newStock: -1, costPriceAtTime: Infinity }],
      [{ id: 1, quantityAdded: -4, previousStock: 7, newStock: 0, costPriceAtTime: Infinity }],
    ],
    [
      'a sale without the special-profit flag gets false; its stored false stays',
      'sales',
      [{ id: 1 }, { id: 2, isSpecialCustomerProfit: true }],
      [
        { id: 1, isSpecialCustomerProfit: false },
        { id: 2, isSpecialCustomerProfit: true },
      ],
    ],
    [
      'stores without repairs keep their records, unknown fields included',
      'contacts',
      [{ id: 1, name: 'Rabe', balance: 'beaucoup', extra: { x: 1 } }],
      [{ id: 1, name: 'Rabe', balance: 'beaucoup', extra: { x: 1 } }],
    ],
  ])('%s', (_, store, input, expected) => {
    expect(repaired(store, input)).toEqual(expected);
  });

  it('revives texts and milliseconds that read as times, and nothing else', () => {
    for (const value of [
      '2026-07-15T09:30:05.000Z',
      '2026-07-15T12:30:05+03:00',
      'Wed Jul 15 2026 12:30:05 GMT+0300',
      'Wed, 15 Jul 2026 09:30:05 GMT',
      '2026-07-15 09:30:05Z',
      now.getTime(),
    ]) {
      expect(reviveDate(value)).toEqual(now);
    }
    for (const value of [
      'pas une date',
      '2026-02-30',
      '2026-02-30 10:00:00',
      'Feb 30 2026 10:00:00 GMT+0300',
      '2025-02-29T10:00:00Z',
      null,
      true,
      { a: 1 },
      Number.NaN,
    ]) {
      expect(reviveDate(value)).toBe(value);
    }
  });

  it('leaves the input untouched', () => {
    const input = [{ id: 1, currentStock: -3 }];
    repaired('products', input);
    expect(input).toEqual([{ id: 1, currentStock: -3 }]);
  });
});
