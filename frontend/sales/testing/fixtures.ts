// Small shop fixtures for the sales tests, written through the application's own database.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Product } from '../../database/records';
import { db } from '../../database/db';
import { PaymentMethod } from '../../database/enums';
import type { Basket } from '../basket';
import type { SaleForm } from '../recordSale';

/** Every store that a sale may write, with the shifts. */
export const saleStores = [
  'sales',
  'saleItems',
  'products',
  'stockMovements',
  'credits',
  'financialTransactions',
  'contacts',
  'shifts',
] as const;

/** Empties every store but the accounts, so each test starts from a blank shop. */
export async function emptyShop(): Promise<void> {
  await db.open();
  await Promise.all(
    db.tables.filter((table) => table.name !== 'users').map((table) => table.clear()),
  );
  localStorage.clear();
}

export async function snapshot(): Promise<Record<string, unknown[]>> {
  const entries = await Promise.all(
    saleStores.map(async (name) => [name, await db.table(name).toArray()] as const),
  );
  return Object.fromEntries(entries);
}

export function productFields(fields: Partial<Product>): Product {
  return {
    name: 'Riz',
    unit: 'autre',
    otherUnit: 'KG',
    buyPrice: 1500,
    sellPrice: 2000,
    currentStock: 10,
    allowFractionSale: true,
    entryDate: new Date(2026, 0, 1),
    lastUpdated: new Date(2026, 0, 1),
    productType: '',
    ...fields,
  };
}

export async function addProduct(fields: Partial<Product>): Promise<Product> {
  const product = productFields(fields);
  const id = await db.products.add(product);
  return { ...product, id };
}

export function saleForm(basket: Basket, fields: Partial<SaleForm> = {}): SaleForm {
  return {
    basket,
    walkInName: '',
    walkInPhone: '',
    walkInAddress: '',
    paymentMethod: PaymentMethod.CASH,
    paymentRef: '',
    isCredit: false,
    dueDay: '',
    ...fields,
  };
}

/** The text of a PDF as pdftotext reads it (layout kept). */
export function pdfText(bytes: ArrayBuffer): string {
  const folder = mkdtempSync(join(tmpdir(), 'velkaro-pdf-'));
  const file = join(folder, 'document.pdf');
  writeFileSync(file, new Uint8Array(bytes));
  return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
}

/** The page sizes of a PDF in millimetres, from pdfinfo. */
export function pdfPageSizes(bytes: ArrayBuffer): { width: number; height: number }[] {
  const folder = mkdtempSync(join(tmpdir(), 'velkaro-pdf-'));
  const file = join(folder, 'document.pdf');
  writeFileSync(file, new Uint8Array(bytes));
  const info = execFileSync('pdfinfo', ['-f', '1', '-l', '999', file], { encoding: 'utf8' });
  return [...info.matchAll(/Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/g)].map((match) => ({
    width: (Number(match[1]) * 25.4) / 72,
    height: (Number(match[2]) * 25.4) / 72,
  }));
}

/** Every word of a PDF with its page (from 1) and top, in millimetres, from pdftotext -bbox. */
export function pdfWords(bytes: ArrayBuffer): { page: number; word: string; top: number }[] {
  const folder = mkdtempSync(join(tmpdir(), 'velkaro-pdf-'));
  const file = join(folder, 'document.pdf');
  writeFileSync(file, new Uint8Array(bytes));
  const html = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  const words: { page: number; word: string; top: number }[] = [];
  let page = 0;
  for (const line of html.split('\n')) {
    if (line.includes('<page ')) page += 1;
    const match = /<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>([^<]*)<\/word>/.exec(line);
    if (match) words.push({ page, word: match[2], top: (Number(match[1]) * 25.4) / 72 });
  }
  return words;
}
