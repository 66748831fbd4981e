// The A4 invoice of a recorded sale.
import { formatDateTime } from '../../database/format';
import {
  createDocument,
  drawTable,
  drawText,
  tableEndY,
  type PdfDocument,
  type Rgb,
} from '../../pdf/document';
import { formatPdfMoney } from '../../pdf/numberForms';
import { savePdf } from '../../pdf/savePdf';
import { buildInvoiceData, frenchDay, splitVat, type InvoiceData } from './invoiceData';

const ink: Rgb = [30, 41, 59];
const grey: Rgb = [100, 116, 139];
const red: Rgb = [220, 38, 38];
const footerGrey: Rgb = [148, 163, 184];
const white: Rgb = [255, 255, 255];

const defaultShopName = 'VELKARO';
/** The lowest baseline the totals may use: the footer starts at 280. */
const lowestTotalsBaseline = 272;

export function shopNameOf(data: InvoiceData): string {
  return data.config?.shopName || defaultShopName;
}

/** The writer's image type for a logo data URL: PNG, JPEG or WEBP, PNG when unknown. */
export function logoImageType(dataUrl: string): 'PNG' | 'JPEG' | 'WEBP' {
  const subtype = /^data:image\/([^;,]+)/i.exec(dataUrl)?.[1]?.toUpperCase();
  if (subtype === 'JPEG' || subtype === 'JPG') return 'JPEG';
  if (subtype === 'WEBP') return 'WEBP';
  return 'PNG';
}

function drawLogo(doc: PdfDocument, logo: string): boolean {
  try {
    doc.addImage(logo, logoImageType(logo), 14, 10, 30, 20, undefined, 'FAST');
    return true;
  } catch {
    return false;
  }
}

function drawHeader(doc: PdfDocument, data: InvoiceData): void {
  const logo = data.config?.logo;
  const drawn = logo ? drawLogo(doc, logo) : false;
  const x = logo ? 130 : 105;
  const y0 = drawn ? 12 : 20;
  drawText(doc, 'FACTURE', x, y0, { size: 20, align: 'center', color: ink });
  drawText(doc, shopNameOf(data), x, y0 + 8, { size: 10, align: 'center' });
  drawText(doc, data.config?.shopAddress || 'Antananarivo, Madagascar', x, y0 + 13, {
    size: 10,
    align: 'center',
  });
  if (data.config?.shopPhone) {
    drawText(doc, `Tél: ${data.config.shopPhone}`, x, y0 + 18, { size: 9, align: 'center' });
  }
}

function paymentLabel(data: InvoiceData): string {
  return data.sale.isCredit ? 'DETTE CLIENT' : String(data.sale.paymentMethod ?? '').toUpperCase();
}

function drawSaleBlock(doc: PdfDocument, data: InvoiceData): void {
  const options = { size: 9, color: grey };
  drawText(doc, `N° FACTURE: ${data.invoiceNum}`, 20, 50, options);
  drawText(doc, `DATE: ${formatDateTime(data.sale.date)}`, 20, 55, options);
  drawText(doc, `MODE DE PAIEMENT: ${paymentLabel(data)}`, 20, 60, options);
}

function drawCustomerBlock(doc: PdfDocument, data: InvoiceData): void {
  drawText(doc, 'CLIENT:', 140, 50, { size: 9, color: grey });
  const customer = data.invoiceCustomer;
  if (!customer) {
    drawText(doc, 'CLIENT DE PASSAGE', 140, 55, { size: 9, color: grey });
    return;
  }
  drawText(doc, customer.name.toUpperCase(), 140, 55, { size: 11, color: ink, maxWidth: 55 });
  drawText(doc, `Contact: ${customer.phone || 'N/A'}`, 140, 63, {
    size: 9,
    color: grey,
    maxWidth: 55,
  });
  drawText(doc, `Adresse: ${customer.address || 'N/A'}`, 140, 68, {
    size: 9,
    color: grey,
    maxWidth: 55,
  });
}

const columns = [
  { title: 'Désignation', width: 86, halign: 'left' },
  { title: 'Qté', width: 18, halign: 'center' },
  { title: 'P.U (Ar)', width: 38, halign: 'right' },
  { title: 'Total (Ar)', width: 38, halign: 'right' },
] as const;

async function drawLines(doc: PdfDocument, data: InvoiceData): Promise<number> {
  await drawTable(doc, {
    startY: 78,
    tableWidth: 180,
    head: [columns.map((column) => ({ content: column.title, styles: { halign: column.halign } }))],
    body: data.itemsWithProduct.map((item) => [
      item.productName,
      String(item.quantity),
      formatPdfMoney(item.priceAtSale),
      formatPdfMoney(item.priceAtSale * item.quantity),
    ]),
    styles: { fontSize: 9, cellPadding: 3, valign: 'middle', overflow: 'linebreak' },
    headStyles: { fillColor: ink, textColor: white, fontStyle: 'bold' },
    columnStyles: Object.fromEntries(
      columns.map((column, index) => [index, { cellWidth: column.width, halign: column.halign }]),
    ),
  });
  return tableEndY(doc);
}

function drawTotals(doc: PdfDocument, data: InvoiceData, tableEnd: number): void {
  const total = data.sale.totalAmount;
  const hasVat = data.tvaPercent > 0;
  const extent = (hasVat ? 14 : 0) + (data.sale.isCredit ? 7 : 0);
  let y = tableEnd > 0 ? tableEnd + 10 : 86;
  // Totals never run into the footer: they move to a new page instead.
  if (y + extent > lowestTotalsBaseline) {
    doc.addPage();
    y = 20;
  }
  if (hasVat) {
    const { beforeTax, vat } = splitVat(total, data.tvaPercent);
    const options = { size: 10, color: grey, align: 'right' } as const;
    drawText(doc, `TOTAL HT: ${formatPdfMoney(beforeTax)}`, 190, y, options);
    y += 6;
    drawText(doc, `TVA (${data.tvaPercent}%): ${formatPdfMoney(vat)}`, 190, y, options);
    y += 8;
  }
  drawText(doc, `TOTAL À PAYER: ${formatPdfMoney(total)}`, 190, y, {
    size: 12,
    color: ink,
    bold: true,
    align: 'right',
  });
  y += 7;
  if (data.sale.isCredit) {
    const due = data.creditDueDate ? ` - échéance ${frenchDay(data.creditDueDate)}` : '';
    drawText(doc, `NB: Vente à crédit${due}`, 190, y, {
      size: 10,
      color: red,
      bold: true,
      align: 'right',
    });
  }
}

function drawFooter(doc: PdfDocument, data: InvoiceData): void {
  const options = { size: 8, color: footerGrey, align: 'center' } as const;
  drawText(doc, 'Merci de votre confiance !', 105, 280, options);
  drawText(doc, `Facture générée numériquement via ${shopNameOf(data)}`, 105, 285, options);
}

export interface LaidOutDocument {
  doc: PdfDocument;
  fileName: string;
}

/** Lays out the A4 invoice of the invoice data. */
export async function layoutA4Invoice(data: InvoiceData): Promise<LaidOutDocument> {
  const doc = await createDocument();
  drawHeader(doc, data);
  drawSaleBlock(doc, data);
  drawCustomerBlock(doc, data);
  const tableEnd = await drawLines(doc, data);
  drawTotals(doc, data, tableEnd);
  drawFooter(doc, data);
  return { doc, fileName: `Facture_${data.invoiceNum}_A4.pdf` };
}

/** Lays out and saves the A4 invoice of a sale; a missing sale yields nothing. */
export async function printA4Invoice(saleId: number): Promise<void> {
  const data = await buildInvoiceData(saleId);
  if (!data) return;
  const { doc, fileName } = await layoutA4Invoice(data);
  await savePdf(doc, fileName);
}
