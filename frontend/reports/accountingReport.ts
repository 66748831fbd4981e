// The accounting report: the shop's letterhead, the entries it is given in the order given,
// and a box with their totals. The page chooses the entries; the report prints exactly them.
import { TransactionType } from '../database/enums';
import { db } from '../database/db';
import { formatDateTime } from '../database/format';
import type { FinancialTransaction, ShopConfig } from '../database/records';
import { localToday } from '../database/days';
import { amountOf, journalTotals } from './journalView';
import {
  createDocument,
  darkHeaderFill,
  drawTable,
  drawText,
  tableMarginMm,
  white,
  type PdfDocument,
  type Rgb,
} from '../pdf/document';
import { formatPdfMoney } from '../pdf/numberForms';
import { savePdf } from '../pdf/savePdf';

export interface AccountingReportOptions {
  /** "Comptabilité journalière" or "Comptabilité du magasin", printed in upper case. */
  reportLabel: string;
  startDate: Date;
  endDate: Date;
  includeOpeningFund: boolean;
  transactions: FinancialTransaction[];
}

const ink: Rgb = darkHeaderFill;
const ruleColour: Rgb = [203, 213, 225];
const boxFill: Rgb = [241, 245, 249];
const incomeGreen: Rgb = [22, 101, 52];
const expenseRed: Rgb = [185, 28, 28];

/** The lowest top the totals box takes below a table. */
const lowestBoxTop = 270;
/** The box's top on a page of its own. */
const boxTopOnNewPage = 20;

/**
 * Where the totals box goes: 10 mm below the table's end (80 without one), no lower than 270;
 * a table that ends below 270 would run under the box, so the box takes a new page instead.
 */
export function totalsBoxPlacement(tableEnd: number | undefined): { newPage: boolean; y: number } {
  if (tableEnd === undefined || !Number.isFinite(tableEnd)) return { newPage: false, y: 80 };
  if (tableEnd > lowestBoxTop) return { newPage: true, y: boxTopOnNewPage };
  return { newPage: false, y: Math.min(tableEnd + 10, lowestBoxTop) };
}

export function accountingReportFileName(options: AccountingReportOptions): string {
  const mode = options.includeOpeningFund ? 'AVEC_FOND' : 'SANS_FOND';
  return `Comptabilite_${localToday(options.startDate)}_${localToday(options.endDate)}_${mode}.pdf`;
}

/** The writer's name for the logo's image type: the data URL's subtype, JPG read as JPEG. */
export function reportLogoType(dataUrl: string): string {
  const subtype = /^data:image\/([^;,]+)/i.exec(dataUrl)?.[1]?.toUpperCase();
  if (!subtype) return 'PNG';
  return subtype === 'JPG' ? 'JPEG' : subtype;
}

/** Draws the logo when there is one; gives whether it could be drawn. */
function drawLogo(doc: PdfDocument, logo: unknown): boolean {
  if (typeof logo !== 'string' || logo === '') return false;
  try {
    doc.addImage(logo, reportLogoType(logo), 14, 10, 28, 20, undefined, 'FAST');
    return true;
  } catch {
    return false;
  }
}

export function contactLine(config: ShopConfig | undefined): string {
  const parts: string[] = [];
  if (config?.shopPhone) parts.push(`Tél : ${config.shopPhone}`);
  if (config?.shopNIF) parts.push(`NIF : ${config.shopNIF}`);
  if (config?.shopSTAT) parts.push(`STAT : ${config.shopSTAT}`);
  return parts.join('  \u2022  ');
}

function drawLetterhead(doc: PdfDocument, config: ShopConfig | undefined): void {
  const x = drawLogo(doc, config?.logo) ? 125 : 105;
  const centred = { align: 'center' as const, color: ink };
  drawText(doc, config?.shopName || 'VELKARO', x, 14, { ...centred, size: 16 });
  drawText(doc, config?.shopAddress || 'Adresse non renseignée', x, 20, { ...centred, size: 9 });
  const contacts = contactLine(config);
  if (contacts) drawText(doc, contacts, x, 26, { ...centred, size: 9 });
  doc.setDrawColor(...ruleColour);
  doc.setLineWidth(0.2);
  doc.line(14, 32, 196, 32);
}

function entryRow(entry: FinancialTransaction): string[] {
  const sign = entry.type === TransactionType.INCOME ? '+' : '-';
  return [
    formatDateTime(entry.date),
    String(entry.type ?? ''),
    String(entry.category ?? ''),
    String(entry.description ?? '') || '-',
    `${sign}${formatPdfMoney(amountOf(entry))}`,
  ];
}

/** Lays out the report in memory. */
export async function layoutAccountingReport(
  options: AccountingReportOptions,
): Promise<PdfDocument> {
  const config = await db.config.toCollection().first();
  const doc = await createDocument();
  drawLetterhead(doc, config);

  drawText(doc, options.reportLabel.toLocaleUpperCase('fr-FR'), 105, 42, {
    size: 15,
    bold: true,
    align: 'center',
    color: ink,
  });
  const period = `Période : ${formatDateTime(options.startDate)} au ${formatDateTime(options.endDate)}`;
  drawText(doc, period, 14, 50, { size: 10 });
  const mode = options.includeOpeningFund
    ? 'AVEC fond de caisse initial'
    : 'SANS fond de caisse initial';
  drawText(doc, `Mode : ${mode}`, 14, 56, { size: 10 });
  drawText(doc, `Édité le : ${formatDateTime(new Date())}`, 140, 50, { size: 10 });

  const entries = options.transactions;
  await drawTable(doc, {
    startY: 64,
    margin: tableMarginMm,
    head: [['Date', 'Type', 'Catégorie', 'Libellé', 'Montant']],
    body: entries.map(entryRow),
    styles: { fontSize: 8, cellPadding: 2.5, overflow: 'linebreak' },
    headStyles: { fillColor: ink, textColor: white, fontStyle: 'bold', halign: 'left' },
    columnStyles: {
      0: { cellWidth: 25 },
      1: { cellWidth: 23 },
      2: { cellWidth: 35 },
      3: { cellWidth: 70 },
      4: { cellWidth: 33, halign: 'right', fontStyle: 'bold' },
    },
    didParseCell: (cell) => {
      if (cell.section !== 'body' || cell.column.index !== 4) return;
      const income = entries[cell.row.index]?.type === TransactionType.INCOME;
      cell.cell.styles.textColor = income ? incomeGreen : expenseRed;
    },
  });
  const finalY = (doc as unknown as { lastAutoTable?: { finalY?: number } }).lastAutoTable?.finalY;
  const placement = totalsBoxPlacement(finalY);
  if (placement.newPage) doc.addPage();
  drawTotalsBox(doc, placement.y, options);
  return doc;
}

function drawTotalsBox(doc: PdfDocument, y: number, options: AccountingReportOptions): void {
  const totals = journalTotals(options.transactions);
  doc.setFillColor(...boxFill);
  doc.roundedRect(14, y, 182, 24, 3, 3, 'F');
  const bold = { size: 10, bold: true, color: ink };
  drawText(doc, `RECETTES : ${formatPdfMoney(totals.income)}`, 20, y + 8, bold);
  drawText(doc, `DÉPENSES : ${formatPdfMoney(totals.expense)}`, 78, y + 8, bold);
  drawText(doc, `SOLDE : ${formatPdfMoney(totals.balance)}`, 140, y + 8, bold);
  const note = options.includeOpeningFund
    ? 'Le solde inclut le fond de caisse initial enregistré à la fermeture de la recette.'
    : 'Le fond de caisse initial est exclu de ce résultat comptable.';
  drawText(doc, note, 20, y + 17, { size: 8, color: ink });
}

export async function exportAccountingReport(options: AccountingReportOptions): Promise<void> {
  const doc = await layoutAccountingReport(options);
  await savePdf(doc, accountingReportFileName(options));
}
