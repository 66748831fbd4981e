import { describe, expect, it, vi } from 'vitest';
import { readManualInventory } from '../database/readRecord';
import type { PdfDocument } from '../pdf/document';
import { automaticInventoryRows } from './inventory';
import {
  automaticInventorySheet,
  manualInventorySheet,
  saveManualInventoryPdf,
} from './inventorySheets';

const saved = vi.hoisted(() => ({ names: [] as string[] }));
vi.mock('../pdf/savePdf', () => ({
  savePdf: async (_doc: unknown, name: string) => {
    saved.names.push(name);
  },
}));
import { sampleProduct } from './testing/products';

/** The drawing operators of each page, joined, for looking texts up. */
function pageTexts(doc: PdfDocument): string[] {
  const pages = (doc.internal as unknown as { pages: string[][] }).pages;
  return pages.slice(1).map((ops) => ops.join('\n'));
}

describe('automatic sheet', () => {
  it('lists the rows it is given with their count and PDF numbers', async () => {
    const products = [
      sampleProduct({ id: 1, name: 'Riz', currentStock: 275 }),
      sampleProduct({ id: 2, name: 'Sel', currentStock: 1500, purchaseUnit: undefined }),
    ];
    const [text] = pageTexts(await automaticInventorySheet(automaticInventoryRows(products, '')));
    for (const expected of [
      'INVENTAIRE AUTOMATIQUE',
      'Nombre de produits : 2',
      '(Riz)',
      '(5,5)',
      '(1.500)',
      '(SAC)',
    ]) {
      expect(text).toContain(expected);
    }
  });
});

describe('manual sheet', () => {
  const inventory = (count: number, notes = '') => ({
    date: new Date('2026-03-15T00:00:00Z'),
    title: '',
    responsible: '',
    reason: '',
    notes,
    items: Array.from({ length: count }, (_, i) => ({
      productName: `Produit ${i + 1}`,
      theoreticalQuantity: 10,
      countedQuantity: 1500,
      observation: '',
    })),
  });

  it('prints defaults for empty fields and the difference of each line', async () => {
    const [text] = pageTexts(await manualInventorySheet(inventory(1)));
    for (const expected of [
      'Titre : Inventaire manuel',
      'Responsable : -',
      'Motif : -',
      'Notes : -',
      '(1.490)',
    ]) {
      expect(text).toContain(expected);
    }
  });

  it('puts notes and signatures on the page where a long table ends', async () => {
    const doc = await manualInventorySheet(inventory(60, 'Recompter le rayon B'));
    const pages = pageTexts(doc);
    expect(pages.length).toBeGreaterThan(1);
    const last = pages.at(-1)!;
    expect(last).toContain('Produit 60');
    expect(last).toContain('Notes : Recompter le rayon B');
    expect(last).toContain('Signature responsable');
    expect(pages.slice(0, -1).some((page) => page.includes('Signature'))).toBe(false);
  });

  it('prints the headers and an empty table for a form without lines', async () => {
    const [text] = pageTexts(await manualInventorySheet(inventory(0)));
    expect(text).toContain('INVENTAIRE MANUEL');
    expect(text).toContain('Stock théorique');
  });
});

describe('the sheet of a stored inventory whatever its date holds', () => {
  it.each<[unknown, string]>([
    [new Date('2026-03-15T00:00:00Z'), 'Inventaire_Manuel_2026-03-15.pdf'],
    ['2026-03-15', 'Inventaire_Manuel_2026-03-15.pdf'],
    ['2026-03-15T00:00:00.000Z', 'Inventaire_Manuel_2026-03-15.pdf'],
    ['2026-02-30', 'Inventaire_Manuel_sans_date.pdf'],
    ['hier', 'Inventaire_Manuel_sans_date.pdf'],
    [undefined, 'Inventaire_Manuel_sans_date.pdf'],
  ])('date %j is saved as %s', async (date, name) => {
    saved.names.length = 0;
    const stored = { id: 1, date, title: 'Comptage', items: [{ productName: 'Riz' }] };
    await saveManualInventoryPdf(readManualInventory(stored));
    expect(saved.names).toEqual([name]);
  });
});
