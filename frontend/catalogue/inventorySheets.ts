// The two A4 inventory sheets: the automatic stock list and a manual count with signatures.
import { formatDateTime } from '../database/format';
import { localToday, utcDayOf } from '../database/days';
import { readDate, readNumber } from '../database/readRecord';
import {
  createDocument,
  darkHeaderFill,
  drawTable,
  drawText,
  white,
  type PdfDocument,
} from '../pdf/document';
import { formatPdfNumber } from '../pdf/numberForms';
import { savePdf } from '../pdf/savePdf';
import type { AutomaticInventoryRow } from './inventory';
import type { ManualInventory } from '../database/records';
import { oneAtATime } from '../pdf/oneAtATime';

const headStyles = { fillColor: darkHeaderFill, textColor: white, fontStyle: 'bold' } as const;

export async function automaticInventorySheet(
  rows: readonly AutomaticInventoryRow[],
  now = new Date(),
): Promise<PdfDocument> {
  const doc = await createDocument();
  drawText(doc, 'INVENTAIRE AUTOMATIQUE', 105, 18, { size: 17, align: 'center' });
  drawText(doc, `Date du jour : ${formatDateTime(now)}`, 14, 30, { size: 10 });
  drawText(doc, `Nombre de produits : ${rows.length}`, 14, 36, { size: 10 });
  await drawTable(doc, {
    startY: 45,
    head: [['Date du jour', 'Produit', 'Nombre de stock', 'Unité']],
    body: rows.map((row) => [
      formatDateTime(row.date),
      row.productName,
      formatPdfNumber(row.quantity),
      row.unit,
    ]),
    headStyles: { ...headStyles, valign: 'middle' },
    styles: { fontSize: 9, cellPadding: 3, overflow: 'linebreak', valign: 'middle' },
    columnStyles: {
      0: { cellWidth: 35 },
      1: { cellWidth: 80 },
      2: { cellWidth: 35, halign: 'center' },
      3: { cellWidth: 34 },
    },
  });
  return doc;
}

// A double click on a sheet's button makes the sheet once.
export const saveAutomaticInventoryPdf = oneAtATime(
  async (rows: readonly AutomaticInventoryRow[]): Promise<void> => {
    const doc = await automaticInventorySheet(rows);
    await savePdf(doc, `Inventaire_Automatique_${localToday()}.pdf`);
  },
);

type SheetInventory = Pick<
  ManualInventory,
  'date' | 'title' | 'responsible' | 'reason' | 'notes' | 'items'
>;

const signatureLine = '_'.repeat(31);

export async function manualInventorySheet(inventory: SheetInventory): Promise<PdfDocument> {
  const doc = await createDocument();
  drawText(doc, 'INVENTAIRE MANUEL', 105, 18, { size: 17, align: 'center' });
  drawText(doc, `Titre : ${inventory.title || 'Inventaire manuel'}`, 14, 30, { size: 10 });
  drawText(doc, `Date programmée / réalisée : ${formatDateTime(inventory.date)}`, 14, 36);
  drawText(doc, `Responsable : ${inventory.responsible || '-'}`, 14, 42);
  drawText(doc, `Motif : ${inventory.reason || '-'}`, 14, 48);
  const numberColumn = { cellWidth: 28, halign: 'right' } as const;
  const endY = await drawTable(doc, {
    startY: 58,
    head: [['Produit', 'Stock théorique', 'Stock compté', 'Écart', 'Observation']],
    body: inventory.items.map((item) => {
      const expected = readNumber(item.theoreticalQuantity);
      const counted = readNumber(item.countedQuantity);
      return [
        item.productName,
        formatPdfNumber(expected),
        formatPdfNumber(counted),
        formatPdfNumber(counted - expected),
        item.observation || '',
      ];
    }),
    headStyles,
    styles: { fontSize: 9, cellPadding: 3, overflow: 'linebreak' },
    columnStyles: {
      0: { cellWidth: 58 },
      1: numberColumn,
      2: numberColumn,
      3: { cellWidth: 20, halign: 'right' },
      4: { cellWidth: 50 },
    },
  });
  drawText(doc, `Notes : ${inventory.notes || '-'}`, 14, Math.min(endY + 10, 270), {
    size: 9,
    maxWidth: 180,
  });
  drawText(doc, `Signature responsable : ${signatureLine}`, 14, 286);
  drawText(doc, `Signature gérant : ${signatureLine}`, 110, 286);
  return doc;
}

/**
 * The sheet's file name carries the inventory's day as chosen in the form (stored at 00:00 UTC).
 * A record from elsewhere may hold its date as text, or none that reads as one.
 */
export function manualInventoryFileName(date: unknown): string {
  const day = utcDayOf(readDate(date));
  return `Inventaire_Manuel_${day || 'sans_date'}.pdf`;
}

export const saveManualInventoryPdf = oneAtATime(
  async (inventory: SheetInventory): Promise<void> => {
    const doc = await manualInventorySheet(inventory);
    await savePdf(doc, manualInventoryFileName(inventory.date));
  },
);
