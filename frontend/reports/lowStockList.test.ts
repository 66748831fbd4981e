import { beforeEach, expect, test } from 'vitest';
import { db } from '../database/db';
import { emptyShop, productFields } from '../database/testing/shop';
import { pdfText } from '../pdf/testing/pdfText';
import { stockFigures } from './dashboardFigures';
import { layoutLowStockList } from './lowStockList';

beforeEach(emptyShop);

test('prints each low stock in the documents’ number form, numeric text included', async () => {
  await db.products.bulkAdd([
    productFields({ name: 'Huile', currentStock: -1500.25 }),
    productFields({ name: 'Sel', currentStock: '3' as unknown as number }),
    productFields({ name: 'Riz', currentStock: 40 }),
  ]);
  const doc = await layoutLowStockList((await stockFigures()).lowStock);
  const rows = pdfText(doc.output('arraybuffer'))
    .split('\n')
    .map((line) => line.trim().replace(/\s+/g, ' '))
    .filter(Boolean);
  expect(rows).toEqual([
    'Liste des Stocks Bas',
    'Produit Quantité restante',
    'Huile -1.500,25',
    'Sel 3',
  ]);
});
