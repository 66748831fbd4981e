import { beforeEach, describe, expect, test, vi } from 'vitest';
import { db } from '../../database/db';
import { recordSale } from '../recordSale';
import type { Basket, BasketLine } from '../basket';
import type { ShopConfig } from '../../database/records';
import { addProduct, emptyShop } from '../../database/testing/shop';
import { pdfPageSizes, pdfText, pdfWords } from '../../pdf/testing/pdfText';
import { saleForm } from '../testing/fixtures';
import { layoutA4Invoice } from './a4Invoice';
import { buildInvoiceData, type InvoiceData } from './invoiceData';
import { layoutThermalTicket } from './thermalTicket';

beforeEach(emptyShop);
// Several documents are laid out and read back per test: allow for a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

async function sell(basket: Basket, fields: Parameters<typeof saleForm>[1] = {}): Promise<number> {
  const outcome = await recordSale(saleForm(basket, fields));
  if (!outcome.ok || outcome.value === undefined) throw new Error(JSON.stringify(outcome));
  return outcome.value;
}

async function dataOf(saleId: number): Promise<InvoiceData> {
  return (await buildInvoiceData(saleId))!;
}

/** Stores the shop's configuration: every text blank but those given. */
function storeConfig(fields: Partial<ShopConfig>): Promise<number> {
  return db.config.add({
    shopName: '',
    shopAddress: '',
    shopPhone: '',
    shopNIF: '',
    shopSTAT: '',
    currency: 'Ar',
    logo: '',
    appBackgroundColor: '',
    ...fields,
  });
}

const bytes = (doc: { output(type: 'arraybuffer'): ArrayBuffer }) => doc.output('arraybuffer');
const squeeze = (text: string) => text.replace(/\s+/g, ' ');

describe('invoice data', () => {
  test('walk-in details, unknown products and the credit’s due date by its description', async () => {
    const rice = await addProduct({ name: 'Riz' });
    const oil = await addProduct({ name: 'Huile' });
    const saleId = await sell(
      [
        { product: rice, qty: 1 },
        { product: oil, qty: 1 },
      ],
      { isCredit: true, walkInName: 'Rabe', dueDay: '2026-08-01' },
    );
    await db.products.delete(oil.id!);
    await db.contacts.clear();
    const data = await dataOf(saleId);
    expect(data.invoiceNum).toBe(`FAC-${String(saleId).padStart(6, '0')}`);
    expect(data.invoiceCustomer).toEqual({ name: 'Rabe', phone: undefined, address: undefined });
    expect(data.itemsWithProduct.map((item) => item.productName)).toEqual([
      'Riz',
      'Produit inconnu',
    ]);
    expect(data.creditDueDate).toEqual(new Date(2026, 7, 1, 23, 59, 59));
    expect(data.tvaPercent).toBe(0);

    // A due date kept as text is read as the moment it names; an impossible one as none.
    await db.credits.toCollection().modify({ dueDate: '2026-08-01T23:59:59' as never });
    expect((await dataOf(saleId)).creditDueDate).toEqual(new Date(2026, 7, 1, 23, 59, 59));
    await db.credits.toCollection().modify({ dueDate: '2026-02-30T23:59:59' as never });
    expect((await dataOf(saleId)).creditDueDate).toBeUndefined();

    await db.credits.toCollection().modify({ description: 'modifiée' });
    expect((await dataOf(saleId)).creditDueDate).toBeUndefined();
    expect(await buildInvoiceData(9999)).toBeUndefined();
  });

  test.each([
    [
      'only a telephone',
      { walkInPhone: '034' },
      { name: 'Client de passage', phone: '034', address: undefined },
    ],
    ['no detail at all', {}, undefined],
  ])('a walk-in sale with %s', async (_case, fields, customer) => {
    const saleId = await sell([{ product: await addProduct({}), qty: 1 }], fields);
    expect((await dataOf(saleId)).invoiceCustomer).toEqual(customer);
  });
});

describe('odd customers on every document', () => {
  // What the store may hold after a restore or an older build: every document gives the
  // customer one name, the walk-in rule standing in for a customer that cannot be read.
  test.each<[string, Record<string, unknown> | null, Record<string, unknown>, string]>([
    ['a null customer with a walk-in name', null, { walkInCustomerName: 'Rabe' }, 'Rabe'],
    ['a null customer and no walk-in detail', null, {}, 'Client de passage'],
    ['a contact without a name', { type: 'CLIENT', phone: '033' }, {}, 'Client de passage'],
    ['a contact whose name is a number', { name: 42, type: 'CLIENT' }, {}, '42'],
    ['a walk-in name that is a number', null, { walkInCustomerName: 7 }, '7'],
  ])('%s', async (_case, contact, saleFields, name) => {
    const saleId = await sell([{ product: await addProduct({}), qty: 1 }]);
    const customerId = contact === null ? null : await db.contacts.add(contact as never);
    await db.sales.update(saleId, { customerId, ...saleFields } as never);
    const data = await dataOf(saleId);
    const a4 = squeeze(pdfText(bytes((await layoutA4Invoice(data)).doc)));
    // The name stands on the line of the date, just before the payment line.
    expect(a4).toContain(` ${name.toUpperCase()} MODE DE PAIEMENT`);
    for (const width of [58, 80] as const) {
      const ticket = squeeze(pdfText(bytes((await layoutThermalTicket(data, width)).doc)));
      expect(ticket).toContain(name);
    }
  });
});

describe('figures stored as text on every document', () => {
  // What an older build or another tool may have stored: each figure reads as on every screen.
  test.each<[string, Record<string, unknown>, Record<string, unknown>, string[], string[]]>([
    [
      'French number text',
      { totalAmount: '12 000', totalProfit: '2 000' },
      { quantity: '6', priceAtSale: '2 000' },
      ['Riz 6 2.000 Ar 12.000 Ar', 'TOTAL HT: 10.000 Ar', 'TOTAL À PAYER: 12.000 Ar'],
      ['6 x 2.000 Ar', 'TOTAL HT 10.000 Ar', 'TOTAL À PAYER 12.000 Ar'],
    ],
    [
      'decimals with a comma',
      { totalAmount: '3 000,50' },
      { quantity: '1,5', priceAtSale: '2\u202f000,333' },
      ['Riz 1.5 2.000,33 Ar 3.000,5 Ar', 'TOTAL HT: 2.500,42 Ar', 'TOTAL À PAYER: 3.000,5 Ar'],
      ['1,5 x 2.000,33 Ar', 'TOTAL HT 2.500,42 Ar', 'TOTAL À PAYER 3.000,5 Ar'],
    ],
  ])('%s', async (_case, saleFields, lineFields, a4Texts, ticketTexts) => {
    await storeConfig({ tvaPercentage: 20 });
    const saleId = await sell([{ product: await addProduct({ name: 'Riz' }), qty: 1 }]);
    await db.sales.update(saleId, saleFields as never);
    await db.saleItems
      .where('saleId')
      .equals(saleId)
      .modify(lineFields as never);
    const data = await dataOf(saleId);
    const a4 = squeeze(pdfText(bytes((await layoutA4Invoice(data)).doc)));
    for (const text of a4Texts) expect(a4).toContain(text);
    for (const width of [58, 80] as const) {
      const ticket = squeeze(pdfText(bytes((await layoutThermalTicket(data, width)).doc)));
      for (const text of ticketTexts) expect(ticket, `${width} mm`).toContain(text);
    }
  });
});

describe('A4 invoice', () => {
  test('header, blocks, lines and the VAT totals of a mobile-money sale', async () => {
    await storeConfig({
      shopName: 'Epicerie Soa',
      shopAddress: 'Lot II A 12 Analakely',
      shopPhone: '034 00 000 00',
      shopNIF: '123',
      shopSTAT: '456',
      tvaPercentage: 20,
    });
    const rice = await addProduct({ name: 'Riz', sellPrice: 8000 });
    const soap = await addProduct({ name: 'Savon', sellPrice: 2000, otherUnit: 'PIÈCE' });
    const saleId = await sell(
      [
        { product: rice, qty: 1.25 },
        { product: soap, qty: 1 },
      ],
      { paymentMethod: 'MOBILE_MONEY', walkInName: 'rabe', walkInPhone: '034' },
    );
    const { doc, fileName } = await layoutA4Invoice(await dataOf(saleId));
    const text = squeeze(pdfText(bytes(doc)));
    expect(fileName).toBe(`Facture_FAC-${String(saleId).padStart(6, '0')}_A4.pdf`);
    for (const expected of [
      'FACTURE',
      'Epicerie Soa',
      'Tél: 034 00 000 00',
      `N° FACTURE: FAC-${String(saleId).padStart(6, '0')}`,
      'MODE DE PAIEMENT: MOBILE_MONEY',
      'CLIENT: ',
      'RABE',
      'Contact: 034',
      'Adresse: N/A',
      'Riz 1.25 8.000 Ar 10.000 Ar',
      'Savon 1 2.000 Ar 2.000 Ar',
      'TOTAL HT: 10.000 Ar',
      'TVA (20%): 2.000 Ar',
      'TOTAL À PAYER: 12.000 Ar',
      'Facture générée numériquement via Epicerie Soa',
    ]) {
      expect(text).toContain(expected);
    }
    expect(text).not.toContain('NIF');
  });

  test('a long sale runs over pages; totals and footer only on the last, never under the footer', async () => {
    const basket: BasketLine[] = [];
    for (let index = 0; index < 38; index++) {
      basket.push({
        product: await addProduct({ name: `Produit ${index + 1}`, sellPrice: 100 }),
        qty: 1,
      });
    }
    const saleId = await sell(basket, { isCredit: true, walkInName: 'Rabe' });
    const { doc } = await layoutA4Invoice(await dataOf(saleId));
    const pages = pdfText(bytes(doc))
      .split('\f')
      .filter((page) => page.trim() !== '');
    expect(pages.length).toBeGreaterThan(1);
    const last = pages.at(-1)!;
    expect(last).toContain('TOTAL À PAYER: 3.800 Ar');
    expect(last).toContain('NB: Vente à crédit');
    expect(last).toContain('Merci de votre confiance !');
    for (const page of pages.slice(0, -1)) {
      expect(page).toContain('Désignation');
      expect(page).not.toContain('TOTAL À PAYER');
    }
  });

  test('totals that would reach the footer move to a new page', async () => {
    const product = await addProduct({ sellPrice: 100, currentStock: 1000 });
    const data = await dataOf(
      await sell([{ product, qty: 1 }], { isCredit: true, walkInName: 'Rabe' }),
    );
    await storeConfig({ tvaPercentage: 20 });
    const withVat = await dataOf(data.sale.id);
    const item = data.itemsWithProduct[0];
    let moved = 0;
    // Whatever the number of lines, the last total line stays above the footer.
    for (let count = 18; count <= 30; count++) {
      const many = { ...withVat, itemsWithProduct: Array.from({ length: count }, () => item) };
      const words = pdfWords(bytes((await layoutA4Invoice(many)).doc));
      const note = words.find((word) => word.word === 'NB:')!;
      const footer = words.find((word) => word.word === 'Merci' && word.page === note.page)!;
      expect(footer, `${count} lines`).toBeDefined();
      expect(note.top, `${count} lines`).toBeLessThan(footer.top - 3);
      const header = words.find((word) => word.word === 'TOTAL' && word.page === note.page);
      if (!words.some((word) => word.word === 'Désignation' && word.page === note.page) && header)
        moved += 1;
    }
    expect(moved).toBeGreaterThan(0);
  });
});

describe('thermal ticket', () => {
  test('a one-line cash sale on 58 mm takes the minimum height', async () => {
    const saleId = await sell([{ product: await addProduct({ sellPrice: 500 }), qty: 1 }]);
    const ticket = await layoutThermalTicket(await dataOf(saleId), 58);
    expect(ticket.height).toBe(100);
    expect(pdfPageSizes(bytes(ticket.doc))).toEqual([
      { width: expect.closeTo(58, 1), height: expect.closeTo(100, 1) },
    ]);
    const text = squeeze(pdfText(bytes(ticket.doc)));
    expect(text).toContain('VELKARO');
    expect(text).toContain('Adresse non renseignée');
    expect(text).toContain('Paiement: ESPECE');
    expect(text).toContain('Client de passage');
    // 58 mm never puts the amounts of a line on one line.
    expect(text).toContain('Montant: 500 Ar');
    expect(text).toContain('Ticket thermique 58 mm');
    expect(ticket.fileName).toMatch(/^Facture_FAC-\d{6}_Thermique_58mm\.pdf$/);
  });

  test('80 mm: compact amounts, VAT with a decimal comma, credit note and mobile money', async () => {
    await storeConfig({ shopName: 'Soa', shopNIF: 'N1', tvaPercentage: 12.5 });
    const customer = await db.contacts.add({
      name: 'Rakoto',
      type: 'CLIENT',
      phone: '033',
      balance: 0,
    });
    const saleId = await sell([{ product: await addProduct({ sellPrice: 500 }), qty: 1 }], {
      isCredit: true,
      customerId: customer,
      paymentMethod: 'MOBILE_MONEY',
    });
    const text = squeeze(pdfText(bytes((await layoutThermalTicket(await dataOf(saleId), 80)).doc)));
    expect(text).toContain('1 x 500 Ar 500 Ar');
    expect(text).not.toContain('Montant:');
    expect(text).toContain('NIF: N1');
    expect(text).toContain('TVA (12,5%)');
    expect(text).toContain('Paiement: DETTE CLIENT');
    expect(text).toContain('Tél: 033');
    expect(text).toMatch(/VENTE À CRÉDIT(?! - )/);
  });

  test('40 lines on 80 mm: one page taller than 300 mm with every line', async () => {
    const basket: BasketLine[] = [];
    for (let index = 0; index < 40; index++) {
      basket.push({ product: await addProduct({ name: `Article ${index + 1}` }), qty: 1 });
    }
    const saleId = await sell(basket);
    const ticket = await layoutThermalTicket(await dataOf(saleId), 80);
    const sizes = pdfPageSizes(bytes(ticket.doc));
    expect(sizes).toHaveLength(1);
    expect(sizes[0].height).toBeGreaterThan(300);
    const text = pdfText(bytes(ticket.doc));
    expect(text).toContain('Article 40');
    expect(text).toContain('Conservez ce ticket comme justificatif.');
  });

  test('every wrapped line of a long payment reference is counted in the height', async () => {
    const product = await addProduct({});
    const short = await sell([{ product, qty: 1 }], { paymentRef: 'REF' });
    const long = await sell([{ product, qty: 1 }], { paymentRef: 'MVOLA '.repeat(40) });
    const shortTicket = await layoutThermalTicket(await dataOf(short), 58);
    const longTicket = await layoutThermalTicket(await dataOf(long), 58);
    expect(longTicket.height).toBeGreaterThan(100);
    expect(longTicket.height).toBeGreaterThan(shortTicket.height);
    expect(pdfText(bytes(longTicket.doc))).toContain('Conservez ce ticket comme justificatif.');
  });
});
