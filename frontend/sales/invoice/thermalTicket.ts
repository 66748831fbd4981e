// The till ticket of a recorded sale, for 58 mm and 80 mm thermal rolls: one page as wide as
// the roll and as long as its contents, the height worked out before anything is drawn.
import { formatDateTime } from '../../database/format';
import { createDocument, type PdfDocument } from '../../pdf/document';
import { formatPdfMoney, formatPdfNumber } from '../../pdf/numberForms';
import { savePdf } from '../../pdf/savePdf';
import {
  buildInvoiceData,
  frenchDay,
  splitVat,
  type InvoiceData,
  type InvoiceItem,
  unnamedCustomer,
} from './invoiceData';

export type TicketWidth = 58 | 80;

interface TicketMeasures {
  margin: number;
  printable: number;
  centre: number;
  body: number;
  small: number;
  step: number;
  nameSize: number;
  nameStep: number;
  titleSize: number;
  totalSize: number;
}

export const ticketMeasures: Record<TicketWidth, TicketMeasures> = {
  58: {
    margin: 3,
    printable: 52,
    centre: 29,
    body: 6.5,
    small: 6,
    step: 3.15,
    nameSize: 10,
    nameStep: 4.1,
    titleSize: 9,
    totalSize: 9.5,
  },
  80: {
    margin: 4,
    printable: 72,
    centre: 40,
    body: 7.5,
    small: 6.8,
    step: 3.55,
    nameSize: 12,
    nameStep: 4.8,
    titleSize: 10,
    totalSize: 11,
  },
};

export interface TicketLine {
  item: InvoiceItem;
  nameLines: string[];
  quantityAndPrice: string;
  totalText: string;
  compactAmounts: boolean;
}

/** Every wrapped text of the ticket, measured once on a scratch page. */
export interface TicketTexts {
  shopNameLines: string[];
  addressLines: string[];
  phone?: string;
  taxLines: string[];
  referenceLines: string[];
  customerNameLines: string[];
  customerPhoneLines: string[];
  customerAddressLines: string[];
  creditLines: string[];
  lines: TicketLine[];
}

function wrap(
  doc: PdfDocument,
  text: string,
  size: number,
  bold: boolean,
  width: number,
): string[] {
  doc.setFont('helvetica', bold ? 'bold' : 'normal');
  doc.setFontSize(size);
  return doc.splitTextToSize(text, width) as string[];
}

function textWidth(doc: PdfDocument, text: string, size: number, bold: boolean): number {
  doc.setFont('helvetica', bold ? 'bold' : 'normal');
  doc.setFontSize(size);
  return doc.getTextWidth(text);
}

function taxLine(data: InvoiceData): string {
  const parts: string[] = [];
  if (data.config?.shopNIF) parts.push(`NIF: ${data.config.shopNIF}`);
  if (data.config?.shopSTAT) parts.push(`STAT: ${data.config.shopSTAT}`);
  return parts.join('  |  ');
}

function creditLine(data: InvoiceData): string {
  const due = data.creditDueDate ? ` - Échéance: ${frenchDay(data.creditDueDate)}` : '';
  return `VENTE À CRÉDIT${due}`;
}

export function measureTicket(
  doc: PdfDocument,
  data: InvoiceData,
  width: TicketWidth,
): TicketTexts {
  const m = ticketMeasures[width];
  const W = m.printable;
  const customer = data.invoiceCustomer;
  const tax = taxLine(data);
  const reference = data.sale.paymentRef;
  return {
    shopNameLines: wrap(doc, data.config?.shopName || 'VELKARO', m.nameSize, false, W),
    addressLines: wrap(
      doc,
      data.config?.shopAddress || 'Adresse non renseignée',
      m.small,
      false,
      W,
    ),
    phone: data.config?.shopPhone || undefined,
    taxLines: tax ? wrap(doc, tax, m.small, false, W) : [],
    referenceLines: reference ? wrap(doc, `Référence: ${reference}`, m.body, true, W) : [],
    customerNameLines: wrap(doc, customer?.name ?? unnamedCustomer, m.body, false, W),
    customerPhoneLines: customer?.phone
      ? wrap(doc, `Tél: ${customer.phone}`, m.body, false, W)
      : [],
    customerAddressLines: customer?.address
      ? wrap(doc, `Adresse: ${customer.address}`, m.body, false, W)
      : [],
    creditLines: data.sale.isCredit ? wrap(doc, creditLine(data), m.small, false, W) : [],
    lines: data.itemsWithProduct.map((item) => {
      const quantityAndPrice = `${formatPdfNumber(item.quantity)} x ${formatPdfMoney(item.priceAtSale)}`;
      const totalText = formatPdfMoney(item.priceAtSale * item.quantity);
      const compactAmounts =
        width === 80 &&
        textWidth(doc, quantityAndPrice, m.small, false) +
          textWidth(doc, totalText, m.small, true) +
          4 <=
          W;
      return {
        item,
        nameLines: wrap(doc, item.productName, m.body, true, W),
        quantityAndPrice,
        totalText,
        compactAmounts,
      };
    }),
  };
}

/** The page height in mm: a fixed estimate from the number of lines, at least 100. */
export function ticketHeight(texts: TicketTexts, data: InvoiceData, width: TicketWidth): number {
  const m = ticketMeasures[width];
  const L = m.step;
  const header =
    7 +
    texts.shopNameLines.length * m.nameStep +
    texts.addressLines.length * L +
    (texts.phone ? L : 0) +
    texts.taxLines.length * L;
  // Every line of a long payment reference takes its own step.
  const saleBlock = 24 + texts.referenceLines.length * L;
  const customerBlock =
    7 +
    (texts.customerNameLines.length +
      texts.customerPhoneLines.length +
      texts.customerAddressLines.length) *
      L;
  const saleLines =
    8 +
    texts.lines.reduce(
      (sum, line) => sum + line.nameLines.length * L + (line.compactAmounts ? L : 2 * L) + 2.2,
      0,
    );
  const totals = (data.tvaPercent > 0 ? 22 : 15) + (width === 58 ? L : 0);
  const creditNote = data.sale.isCredit ? texts.creditLines.length * L + 4 : 0;
  const sum = header + saleBlock + customerBlock + saleLines + totals + creditNote + 8;
  return Math.max(100, Math.ceil(sum - 1e-9));
}

class TicketPen {
  y = 6;
  constructor(
    readonly doc: PdfDocument,
    readonly width: TicketWidth,
  ) {}

  get m(): TicketMeasures {
    return ticketMeasures[this.width];
  }

  font(size: number, bold = false): void {
    this.doc.setFont('helvetica', bold ? 'bold' : 'normal');
    this.doc.setFontSize(size);
  }

  left(text: string): void {
    this.doc.text(text, this.m.margin, this.y);
  }

  right(text: string): void {
    this.doc.text(text, this.width - this.m.margin, this.y, { align: 'right' });
  }

  centre(text: string): void {
    this.doc.text(text, this.m.centre, this.y, { align: 'center' });
  }

  separator(dashed: boolean): void {
    const { doc } = this;
    doc.setDrawColor(35, 35, 35);
    doc.setLineWidth(0.18);
    doc.setLineDashPattern(dashed ? [1, 1] : [], 0);
    doc.line(this.m.margin, this.y, this.width - this.m.margin, this.y);
    doc.setLineDashPattern([], 0);
    this.y += 3.5;
  }

  lightRule(): void {
    const { doc } = this;
    doc.setDrawColor(180, 180, 180);
    doc.setLineWidth(0.18);
    doc.setLineDashPattern([0.6, 0.8], 0);
    doc.line(this.m.margin, this.y, this.width - this.m.margin, this.y);
    doc.setLineDashPattern([], 0);
    this.y += 2.2;
  }
}

function drawTicket(pen: TicketPen, data: InvoiceData, texts: TicketTexts): void {
  const { m } = pen;
  const L = m.step;
  const { sale } = data;
  pen.doc.setTextColor(0, 0, 0);

  pen.font(m.nameSize, true);
  for (const line of texts.shopNameLines) {
    pen.centre(line);
    pen.y += m.nameStep;
  }
  pen.font(m.small);
  for (const line of texts.addressLines) {
    pen.centre(line);
    pen.y += L;
  }
  if (texts.phone) {
    pen.centre(`Tél: ${texts.phone}`);
    pen.y += L;
  }
  for (const line of texts.taxLines) {
    pen.centre(line);
    pen.y += L;
  }
  pen.y += 1;
  pen.separator(false);

  pen.font(m.titleSize, true);
  pen.centre('TICKET DE VENTE');
  pen.y += 4.5;
  pen.font(m.body);
  pen.left(`Facture: ${data.invoiceNum}`);
  pen.y += L;
  pen.left(`Date: ${formatDateTime(sale.date)}`);
  pen.y += L;
  const payment = sale.isCredit
    ? 'DETTE CLIENT'
    : String(sale.paymentMethod ?? '').replace(/_/g, ' ');
  pen.left(`Paiement: ${payment}`);
  pen.y += L;
  for (const line of texts.referenceLines) {
    pen.left(line);
    pen.y += L;
  }
  pen.y += 1;
  pen.separator(true);

  pen.font(m.body, true);
  pen.left('CLIENT');
  pen.y += L;
  pen.font(m.body);
  for (const line of [
    ...texts.customerNameLines,
    ...texts.customerPhoneLines,
    ...texts.customerAddressLines,
  ]) {
    pen.left(line);
    pen.y += L;
  }
  pen.y += 1;
  pen.separator(true);

  pen.font(m.body, true);
  pen.left('ARTICLE');
  pen.right('TOTAL');
  pen.y += L;
  texts.lines.forEach((line, index) => {
    pen.font(m.body);
    for (const nameLine of line.nameLines) {
      pen.left(nameLine);
      pen.y += L;
    }
    pen.font(m.small);
    pen.left(line.quantityAndPrice);
    if (line.compactAmounts) {
      pen.font(m.small, true);
      pen.right(line.totalText);
    } else {
      pen.y += L;
      pen.font(m.small, true);
      pen.right(`Montant: ${line.totalText}`);
    }
    pen.y += L;
    pen.font(m.body);
    if (index < texts.lines.length - 1) pen.lightRule();
  });
  pen.y += 1;
  pen.separator(false);

  if (data.tvaPercent > 0) {
    const { beforeTax, vat } = splitVat(sale.totalAmount, data.tvaPercent);
    pen.font(m.body);
    pen.left('TOTAL HT');
    pen.right(formatPdfMoney(beforeTax));
    pen.y += L;
    pen.left(`TVA (${formatPdfNumber(data.tvaPercent)}%)`);
    pen.right(formatPdfMoney(vat));
    pen.y += L + 1;
  }

  pen.font(m.totalSize, true);
  pen.left('TOTAL À PAYER');
  if (pen.width === 58) {
    pen.y += 4.5;
    pen.font(10.5, true);
    pen.right(formatPdfMoney(sale.totalAmount));
    pen.y += 5;
  } else {
    pen.right(formatPdfMoney(sale.totalAmount));
    pen.y += 6;
  }

  if (sale.isCredit) {
    pen.font(m.small, true);
    for (const line of texts.creditLines) {
      pen.centre(line);
      pen.y += L;
    }
    pen.y += 1;
  }

  pen.separator(true);
  pen.font(m.body, true);
  pen.centre('MERCI DE VOTRE CONFIANCE !');
  pen.y += L + 1;
  pen.font(m.small);
  pen.centre(`Ticket thermique ${pen.width} mm`);
  pen.y += L;
  for (const line of pen.doc.splitTextToSize(
    'Conservez ce ticket comme justificatif.',
    m.printable,
  ) as string[]) {
    pen.centre(line);
    pen.y += L;
  }
}

export interface LaidOutTicket {
  doc: PdfDocument;
  fileName: string;
  height: number;
}

export async function layoutThermalTicket(
  data: InvoiceData,
  width: TicketWidth = 80,
): Promise<LaidOutTicket> {
  const scratch = await createDocument({ format: [width, 300] });
  const texts = measureTicket(scratch, data, width);
  const height = ticketHeight(texts, data, width);
  const doc = await createDocument({ format: [width, height] });
  drawTicket(new TicketPen(doc, width), data, texts);
  return { doc, fileName: `Facture_${data.invoiceNum}_Thermique_${width}mm.pdf`, height };
}

/** Lays out and saves the ticket of a sale; a missing sale yields nothing. */
export async function printThermalTicket(saleId: number, width: TicketWidth = 80): Promise<void> {
  const data = await buildInvoiceData(saleId);
  if (!data) return;
  const { doc, fileName } = await layoutThermalTicket(data, width);
  await savePdf(doc, fileName);
}
