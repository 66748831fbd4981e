import { beforeEach, expect, test, vi } from 'vitest';

const saved = vi.hoisted(() => ({ names: [] as string[] }));
vi.mock('../../pdf/savePdf', () => ({
  savePdf: async (_doc: unknown, name: string) => {
    saved.names.push(name);
  },
}));

import { db } from '../../database/db';
import { addProduct, emptyShop } from '../../database/testing/shop';
import { exportLowStockList } from '../../reports/lowStockList';
import { printInvoice } from './printInvoice';

beforeEach(async () => {
  await emptyShop();
  saved.names = [];
});
vi.setConfig({ testTimeout: 30_000 });

// A double click on a print button asks for the same document twice before the first is made.
test('a document asked for again while it is being made is made once; the next request makes it again', async () => {
  const saleId = await db.sales.add({
    date: new Date(2026, 11, 17, 9, 30),
    totalAmount: 3000,
    totalProfit: 500,
    paymentMethod: 'ESPECE',
    paymentDate: new Date(2026, 11, 17, 9, 30),
    isCredit: false,
    isSpecialCustomerProfit: false,
    shiftId: 1,
  });
  await Promise.all([printInvoice(saleId, 'A4'), printInvoice(saleId, 'A4')]);
  await Promise.all([printInvoice(saleId, 'THERMAL_58'), printInvoice(saleId, 'THERMAL_80')]);
  await addProduct({ name: 'Bougie', currentStock: 2 });
  await Promise.all([exportLowStockList(), exportLowStockList()]);
  const invoice = `Facture_FAC-${String(saleId).padStart(6, '0')}`;
  expect(saved.names).toEqual([
    `${invoice}_A4.pdf`,
    `${invoice}_Thermique_58mm.pdf`,
    'stocks-bas.pdf',
  ]);

  await printInvoice(saleId, 'A4');
  expect(saved.names.at(-1)).toBe(`${invoice}_A4.pdf`);
  expect(saved.names).toHaveLength(4);
});
