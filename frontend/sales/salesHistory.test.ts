import { expect, test } from 'vitest';
import { db } from '../database/db';
import type { Contact, Sale } from '../database/records';
import { emptyShop } from '../database/testing/shop';
import {
  customerLabel,
  filterSales,
  latestSales,
  paymentModeLabel,
  recorderLabel,
} from './salesHistory';

const sale = (fields: Partial<Sale>): Sale => ({
  id: 1,
  date: new Date(2026, 6, 1),
  totalAmount: 12500,
  totalProfit: 1000,
  paymentMethod: 'MOBILE_MONEY',
  paymentDate: new Date(2026, 6, 1),
  isCredit: false,
  isSpecialCustomerProfit: false,
  shiftId: 1,
  ...fields,
});

const customers = new Map<number, Contact>([
  [7, { id: 7, name: 'Rakoto', type: 'CLIENT', balance: 0 }],
]);
const users = new Map([
  [2, { fullName: 'Vola Caissière' }],
  [3, { fullName: '' }],
]);

test.each([
  ['the registered customer first', sale({ customerId: 7, walkInCustomerName: 'Rabe' }), 'Rakoto'],
  [
    'a deleted customer falls back to the typed name',
    sale({ customerId: 8, walkInCustomerName: 'Rabe' }),
    'Rabe',
  ],
  ['no name at all', sale({ walkInCustomerName: '' }), 'Client de passage'],
])('customer label: %s', (_case, record, label) => {
  expect(customerLabel(record, customers)).toBe(label);
});

test('mode and recorder labels', () => {
  expect(paymentModeLabel(sale({ isCredit: true }))).toBe('DETTE CLIENT');
  expect(paymentModeLabel(sale({}))).toBe('MOBILE_MONEY');
  expect(recorderLabel(sale({ createdByUserId: 2 }), users)).toBe('Vola Caissière');
  expect(recorderLabel(sale({ createdByUserId: 3 }), users)).toBe('Ancienne donnée');
  expect(recorderLabel(sale({ createdByUserId: 9 }), users)).toBe('Ancienne donnée');
  // A name another tool stored as no text is shown as text, never drawn raw.
  const odd = new Map([[4, { fullName: { nom: 'Vola' } as never }]]);
  expect(recorderLabel(sale({ createdByUserId: 4 }), odd)).toBe('{"nom":"Vola"}');
});

test.each([
  ['mobile', 0],
  ['12500', 1],
  ['250', 1],
  ['RAKO', 1],
  ['vola', 1],
  ['mv-77', 1],
  ['', 2],
])('searching %j finds %d sale(s)', (text, count) => {
  const sales = [
    sale({ id: 1, customerId: 7, createdByUserId: 2, paymentRef: 'MV-77' }),
    sale({ id: 2, totalAmount: 999.5 }),
  ];
  expect(filterSales(sales, text, customers, users)).toHaveLength(count);
});

test('the history reads stored figures as every screen does, and finds them by their number', async () => {
  await emptyShop();
  const fields: Partial<Sale> = sale({});
  delete fields.id;
  await db.sales.bulkAdd([
    { ...fields, totalAmount: '12 000', totalProfit: '2 000,5' },
    { ...fields, totalAmount: 'douze', totalProfit: null, date: new Date(2026, 5, 1) },
  ] as never[]);
  const read = await latestSales();
  expect(read.map(({ totalAmount, totalProfit }) => [totalAmount, totalProfit])).toEqual([
    [12000, 2000.5],
    [0, 0],
  ]);
  expect(filterSales(read, '12000', customers, users)).toEqual([read[0]]);
});
