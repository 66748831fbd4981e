// The low-stock list: the products at or below the limit, in store order, as a plain A4 table.
import { stockFigures, type LowStockEntry } from './dashboardFigures';
import { createDocument, drawTable, drawText, type PdfDocument } from '../pdf/document';
import { formatPdfNumber } from '../pdf/numberForms';
import { oneAtATime } from '../pdf/oneAtATime';
import { savePdf } from '../pdf/savePdf';

export async function layoutLowStockList(products: readonly LowStockEntry[]): Promise<PdfDocument> {
  const doc = await createDocument();
  drawText(doc, 'Liste des Stocks Bas', 14, 20, { size: 16, color: [0, 0, 0] });
  await drawTable(doc, {
    startY: 30,
    head: [['Produit', 'Quantité restante']],
    body: products.map((product) => [product.name, formatPdfNumber(product.stock)]),
  });
  return doc;
}

export const exportLowStockList = oneAtATime(async (): Promise<void> => {
  const doc = await layoutLowStockList((await stockFigures()).lowStock);
  await savePdf(doc, 'stocks-bas.pdf');
});
