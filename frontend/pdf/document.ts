// Layout conventions shared by every printed document: lengths in millimetres from the
// top-left corner, the standard Helvetica face, font sizes in points, and tables drawn by the
// table plug-in in its striped style (40 pt page margins, header repeated on every page).
// The writer and its plug-in are loaded on first use so that start-up does not carry them.
import type { jsPDF } from 'jspdf';
import type { UserOptions } from 'jspdf-autotable';

export type PdfDocument = jsPDF;
export type PdfTableOptions = UserOptions;
export type Rgb = [number, number, number];

/** The table plug-in's page margin: 40 points, in millimetres. */
export const tableMarginMm = (40 * 25.4) / 72;
/** The dark header fill used by the inventory sheets and reports. */
export const darkHeaderFill: Rgb = [30, 41, 59];
export const white: Rgb = [255, 255, 255];

interface PdfWriter {
  JsPdf: typeof jsPDF;
  autoTable: (doc: jsPDF, options: UserOptions) => void;
}

let writer: Promise<PdfWriter> | undefined;

function loadWriter(): Promise<PdfWriter> {
  writer ??= Promise.all([import('jspdf'), import('jspdf-autotable')]).then(([pdf, table]) => ({
    JsPdf: pdf.jsPDF,
    autoTable: table.autoTable,
  }));
  return writer;
}

export interface DocumentOptions {
  /** "a4" (the default) or a page size [width, height] in millimetres. */
  format?: 'a4' | [number, number];
  orientation?: 'portrait' | 'landscape';
}

/** A new document in millimetres, Helvetica regular; A4 portrait unless told otherwise. */
export async function createDocument(options: DocumentOptions = {}): Promise<PdfDocument> {
  const { JsPdf } = await loadWriter();
  const doc = new JsPdf({
    unit: 'mm',
    format: options.format ?? 'a4',
    orientation: options.orientation ?? 'portrait',
  });
  doc.setFont('helvetica', 'normal');
  return doc;
}

export interface TextOptions {
  size?: number;
  bold?: boolean;
  align?: 'left' | 'center' | 'right';
  /** Wraps the text at this width; lines are spaced 1.15 times the font size. */
  maxWidth?: number;
  color?: Rgb;
}

/** Writes a text whose baseline starts (or is centred / ends, by `align`) at (x, y). */
export function drawText(
  doc: PdfDocument,
  text: string,
  x: number,
  y: number,
  options: TextOptions = {},
): void {
  doc.setFont('helvetica', options.bold ? 'bold' : 'normal');
  if (options.size !== undefined) doc.setFontSize(options.size);
  if (options.color) doc.setTextColor(...options.color);
  doc.text(text, x, y, {
    align: options.align ?? 'left',
    ...(options.maxWidth !== undefined ? { maxWidth: options.maxWidth } : {}),
  });
}

/**
 * Draws a table in the striped style (plus whatever the caller overrides) and returns the y
 * at which it ended, on the page where it ended.
 */
export async function drawTable(doc: PdfDocument, options: PdfTableOptions): Promise<number> {
  const { autoTable } = await loadWriter();
  autoTable(doc, { theme: 'striped', ...options });
  return tableEndY(doc);
}

/** Where the last table of the document ended (its start when it drew nothing). */
export function tableEndY(doc: PdfDocument): number {
  const last = (doc as unknown as { lastAutoTable?: { finalY?: number } }).lastAutoTable;
  return last?.finalY ?? 0;
}
