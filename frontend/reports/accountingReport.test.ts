import { beforeEach, describe, expect, test } from 'vitest';
import { db } from '../database/db';
import { emptyShop } from '../database/testing/shop';
import { pdfPageSizes, pdfText, pdfWords } from '../pdf/testing/pdfText';
import {
  accountingReportFileName,
  contactLine,
  layoutAccountingReport,
  totalsBoxPlacement,
  type AccountingReportOptions,
} from './accountingReport';
import type { FinancialTransaction } from '../database/records';

beforeEach(emptyShop);

const day = { startDate: new Date(2026, 2, 10), endDate: new Date(2026, 2, 10, 23, 59, 59, 999) };

function entries(count: number): FinancialTransaction[] {
  return Array.from({ length: count }, (_, i) => ({
    date: new Date(2026, 2, 10, 8, i % 60),
    type: i % 3 === 0 ? 'DEPENSE' : 'RECETTE',
    amount: 1000 + i,
    category: i % 3 === 0 ? 'Transport' : 'VENTE',
    description: i === 0 ? '' : `Vente flash #${i}`,
    shiftId: 1,
  }));
}

function options(fields: Partial<AccountingReportOptions>): AccountingReportOptions {
  return {
    reportLabel: 'Comptabilité journalière',
    ...day,
    includeOpeningFund: false,
    transactions: [],
    ...fields,
  };
}

const bytes = (doc: { output(type: 'arraybuffer'): ArrayBuffer }) => doc.output('arraybuffer');

test.each([
  [undefined, { newPage: false, y: 80 }],
  [100, { newPage: false, y: 110 }],
  [265, { newPage: false, y: 270 }],
  [270, { newPage: false, y: 270 }],
  [278, { newPage: true, y: 20 }],
])('a table ending at %s puts the totals box at %j', (end, placement) => {
  expect(totalsBoxPlacement(end)).toEqual(placement);
});

test('file name, mode and contact line', () => {
  expect(accountingReportFileName(options({}))).toBe(
    'Comptabilite_2026-03-10_2026-03-10_SANS_FOND.pdf',
  );
  expect(
    accountingReportFileName(
      options({ endDate: new Date(2026, 2, 12, 23, 59, 59, 999), includeOpeningFund: true }),
    ),
  ).toBe('Comptabilite_2026-03-10_2026-03-12_AVEC_FOND.pdf');
  expect(contactLine({ shopPhone: '034 00', shopNIF: '', shopSTAT: '77' } as never)).toBe(
    'Tél : 034 00  \u2022  STAT : 77',
  );
});

describe('layout', () => {
  test('an empty list: letterhead, header row and three totals of 0 Ar', async () => {
    const text = pdfText(bytes(await layoutAccountingReport(options({})))).replace(/\s+/g, ' ');
    expect(text).toContain('VELKARO');
    expect(text).toContain('Adresse non renseignée');
    expect(text).toContain('COMPTABILITÉ JOURNALIÈRE');
    expect(text).toContain('Période : 10/03/2026 00:00 au 10/03/2026 23:59');
    expect(text).toContain('Mode : SANS fond de caisse initial');
    expect(text).toMatch(/Date Type Catégorie Libellé Montant/);
    expect(text).toContain('RECETTES : 0 Ar');
    expect(text).toContain('DÉPENSES : 0 Ar');
    expect(text).toContain('SOLDE : 0 Ar');
    expect(text).toContain('Le fond de caisse initial est exclu de ce résultat comptable.');
  });

  test('rows with their signs, "-" for an empty label, and the shop from the configuration', async () => {
    await db.config.add({
      shopName: 'Epicerie Soa',
      shopAddress: 'Tana',
      shopPhone: '034',
    } as never);
    const doc = await layoutAccountingReport(
      options({ transactions: entries(3), includeOpeningFund: true }),
    );
    const text = pdfText(bytes(doc)).replace(/\s+/g, ' ');
    expect(text).toContain('Epicerie Soa');
    expect(text).toContain('Tél : 034');
    expect(text).toMatch(/DEPENSE Transport - -1\.000 Ar/);
    expect(text).toMatch(/RECETTE VENTE Vente flash #1 \+1\.001 Ar/);
    expect(text).toContain('RECETTES : 2.003 Ar');
    expect(text).toContain('SOLDE : 1.003 Ar');
    expect(text).toContain('Le solde inclut le fond de caisse initial');
  });

  test('amounts stored as French text print in their rows as the totals count them', async () => {
    const stored = [
      { ...entries(1)[0], type: 'DEPENSE', amount: '1 000', description: 'Taxi' },
      { ...entries(1)[0], type: 'RECETTE', amount: '2 500,5', description: 'Vente' },
      { ...entries(1)[0], type: 'RECETTE', amount: 'cent', description: 'Illisible' },
    ] as never as FinancialTransaction[];
    const text = pdfText(bytes(await layoutAccountingReport(options({ transactions: stored }))));
    const rows = text.replace(/\s+/g, ' ');
    expect(rows).toContain('Taxi -1.000 Ar');
    expect(rows).toContain('Vente +2.500,5 Ar');
    expect(rows).toContain('Illisible +0 Ar');
    expect(rows).toContain('RECETTES : 2.500,5 Ar');
    expect(rows).toContain('DÉPENSES : 1.000 Ar');
  });

  test('a table ending too low sends the totals box to a new page; no row lies under it', async () => {
    // Find a list whose table ends below 270 mm on its last page.
    let count = 20;
    let ends = 0;
    for (; count < 80; count++) {
      const doc = await layoutAccountingReport(options({ transactions: entries(count) }));
      ends = (doc as unknown as { lastAutoTable: { finalY: number } }).lastAutoTable.finalY;
      if (ends > 270) break;
    }
    expect(ends).toBeGreaterThan(270);
    const pdf = bytes(await layoutAccountingReport(options({ transactions: entries(count) })));
    const words = pdfWords(pdf);
    const pages = pdfPageSizes(pdf).length;
    const box = words.find((w) => w.word === 'RECETTES');
    expect(box?.page).toBe(pages);
    const rowsOnBoxPage = words.filter((w) => w.page === box!.page && /^Vente$/.test(w.word));
    expect(rowsOnBoxPage).toHaveLength(0);
    // The last row is printed, on the page before.
    expect(pdfText(pdf)).toContain(`Vente flash #${count - 1}`);
  });
});
