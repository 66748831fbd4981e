import Dexie, { type Table } from 'dexie';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { db } from '../database/db';
import { readProduct } from '../database/readRecord';
import { saveSessionUser } from '../accounts/session';
import type { Basket } from './basket';
import { recordSale, saleFailedMessage } from './recordSale';
import { currentOpenShift, openShiftForSale } from '../cashbook/shifts';
import { addProduct, emptyShop, snapshot } from '../database/testing/shop';
import { saleForm } from './testing/fixtures';

// The first opening seeds the accounts with slow password hashes: allow for a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });
beforeEach(emptyShop);

async function signInCashier() {
  const cashier = await db.users.where('username').equals('caissier').first();
  saveSessionUser(cashier!);
  return cashier!;
}

async function recorded(form: Parameters<typeof recordSale>[0]): Promise<number> {
  const outcome = await recordSale(form);
  if (!outcome.ok || outcome.value === undefined)
    throw new Error(`not recorded: ${JSON.stringify(outcome)}`);
  return outcome.value;
}

describe('a cash or mobile-money sale', () => {
  test('writes the sale, its lines, the stock-out and the takings, in a shift opened for it', async () => {
    const cashier = await signInCashier();
    const rice = await addProduct({
      name: 'Riz',
      currentStock: 10,
      sellPrice: 3000,
      buyPrice: 2400,
    });
    const soap = await addProduct({
      name: 'Savon',
      otherUnit: 'PIÈCE',
      allowFractionSale: false,
      currentStock: 5,
      sellPrice: 500,
      buyPrice: 400,
    });
    const basket: Basket = [
      { product: rice, qty: 0.333333 },
      { product: soap, qty: 2 },
    ];

    const saleId = await recorded(saleForm(basket, { walkInName: ' Rabe ', paymentRef: '' }));

    const shift = await currentOpenShift();
    expect(shift).toMatchObject({ openBalance: 0, status: 'OUVERT' });
    const sale = await db.sales.get(saleId);
    expect(sale).toMatchObject({
      totalAmount: 0.333333 * 3000 + 1000,
      totalProfit: 0.333333 * 600 + 200,
      paymentMethod: 'ESPECE',
      isCredit: false,
      isSpecialCustomerProfit: false,
      shiftId: shift!.id,
      createdByUserId: cashier.id,
      walkInCustomerName: ' Rabe ',
    });
    expect(sale).not.toHaveProperty('customerId');
    expect(sale).not.toHaveProperty('paymentRef');
    expect(await db.contacts.count()).toBe(0);

    const items = await db.saleItems.where('saleId').equals(saleId).sortBy('id');
    expect(
      items.map((item) => [item.productId, item.quantity, item.priceAtSale, item.costAtSale]),
    ).toEqual([
      [rice.id, 0.333333, 3000, 2400],
      [soap.id, 2, 500, 400],
    ]);
    expect((await db.products.get(rice.id!))!.currentStock).toBe(9.666667);
    expect((await db.products.get(soap.id!))!.currentStock).toBe(3);

    const movement = await db.stockMovements.where('productId').equals(rice.id!).first();
    expect(movement).toMatchObject({
      type: 'OUT',
      quantityAdded: -0.333333,
      previousStock: 10,
      newStock: 9.666667,
      userId: cashier.id,
      comment: `Vente flash #${saleId}`,
    });

    expect(await db.financialTransactions.toArray()).toEqual([
      expect.objectContaining({
        type: 'RECETTE',
        amount: sale!.totalAmount,
        category: 'VENTE',
        description: `Vente flash #${saleId}`,
        referenceId: saleId,
        referenceType: 'sale',
        shiftId: shift!.id,
      }),
    ]);
    expect(await db.activityLogs.toArray()).toEqual([
      expect.objectContaining({ action: 'CREATE', module: 'VENTES', userId: cashier.id }),
    ]);
  });

  test('a mobile-money sale is booked like cash and joins the open shift', async () => {
    const rice = await addProduct({});
    const first = await recorded(saleForm([{ product: rice, qty: 1 }]));
    const second = await recorded(
      saleForm([{ product: rice, qty: 2 }], {
        paymentMethod: 'MOBILE_MONEY',
        paymentRef: ' MVOLA-77 ',
      }),
    );
    const sales = await db.sales.bulkGet([first, second]);
    expect(sales[1]).toMatchObject({ paymentMethod: 'MOBILE_MONEY', paymentRef: ' MVOLA-77 ' });
    expect(sales[1]!.shiftId).toBe(sales[0]!.shiftId);
    expect(await db.shifts.count()).toBe(1);
    const entry = await db.financialTransactions.filter((e) => e.referenceId === second).first();
    expect(entry).toMatchObject({ category: 'VENTE', amount: 4000, type: 'RECETTE' });
    expect((await db.activityLogs.toArray()).map((log) => log.description)).toEqual([
      'Vente flash enregistrée pour 2\u202f000 Ar',
      'Vente flash enregistrée pour 4\u202f000 Ar',
    ]);
  });

  test('a product on two lines gives up both quantities, movement after movement', async () => {
    const rice = await addProduct({ currentStock: 10 });
    await recorded(
      saleForm([
        { product: rice, qty: 2 },
        { product: rice, qty: 3 },
      ]),
    );
    expect((await db.products.get(rice.id!))!.currentStock).toBe(5);
    const movements = await db.stockMovements.where('productId').equals(rice.id!).sortBy('id');
    expect(movements.map((m) => [m.previousStock, m.newStock])).toEqual([
      [10, 8],
      [8, 5],
    ]);
  });

  test('reads each product of the basket from the database once, for the checks and the stock', async () => {
    await openShiftForSale();
    const rice = await addProduct({ name: 'Riz', currentStock: 10 });
    const oil = await addProduct({ name: 'Huile', currentStock: 4, retailNote: 'bidon' });
    const read = vi.spyOn(IDBObjectStore.prototype, 'get');
    await recorded(
      saleForm([
        { product: oil, qty: 1 },
        { product: rice, qty: 2 },
      ]),
    );
    const productReads = read.mock.contexts.filter(
      (store) => (store as IDBObjectStore).name === 'products',
    );
    read.mockRestore();
    expect(productReads).toHaveLength(2);
    // Updated from that one read: only the stock and its date changed.
    const stored = (await db.products.get(oil.id!))!;
    expect(stored.currentStock).toBe(3);
    expect(stored.lastUpdated).not.toEqual(oil.lastUpdated);
    expect({ ...stored, currentStock: 4, lastUpdated: oil.lastUpdated }).toEqual(oil);
  });

  test('a sale goes to the newest of several open shifts', async () => {
    await db.shifts.bulkAdd([
      { id: 3, openDate: new Date(), openBalance: 0, status: 'OUVERT' },
      { id: 5, openDate: new Date(), openBalance: 0, status: 'OUVERT' },
    ]);
    const rice = await addProduct({});
    const saleId = await recorded(saleForm([{ product: rice, qty: 1 }]));
    expect((await db.sales.get(saleId))!.shiftId).toBe(5);
    expect((await currentOpenShift())!.id).toBe(3);
  });
});

describe('a credit sale', () => {
  test('with a chosen customer: a debt and a higher balance, no takings, no new contact', async () => {
    const customerId = await db.contacts.add({ name: 'Rakoto', type: 'CLIENT', balance: 1000 });
    const rice = await addProduct({});
    const saleId = await recorded(
      saleForm([{ product: rice, qty: 2 }], { isCredit: true, customerId, dueDay: '2025-03-10' }),
    );
    expect((await db.sales.get(saleId))!.customerId).toBe(customerId);
    const credit = (await db.credits.toArray())[0];
    expect(credit).toMatchObject({
      contactId: customerId,
      type: 'CREDIT_CLIENT',
      amount: 4000,
      originalAmount: 4000,
      remainingAmount: 4000,
      status: 'PENDING',
      description: `Vente à crédit #${saleId}`,
      paymentHistory: [],
    });
    expect(credit.dueDate).toEqual(new Date(2025, 2, 10, 23, 59, 59));
    expect((await db.contacts.get(customerId))!.balance).toBe(5000);
    expect(await db.contacts.count()).toBe(1);
    expect(await db.financialTransactions.count()).toBe(0);
    expect((await db.activityLogs.toArray())[0].description).toBe(
      'Vente flash à crédit enregistrée pour 4\u202f000 Ar',
    );
  });

  test('with a typed name: the customer is created, then found again by name and telephone', async () => {
    const rice = await addProduct({ currentStock: 100 });
    const sell = (fields: Parameters<typeof saleForm>[1]) =>
      recorded(saleForm([{ product: rice, qty: 1 }], { isCredit: true, ...fields }));

    const first = await sell({
      walkInName: '  Rasoa Be ',
      walkInPhone: ' 034 11 ',
      walkInAddress: ' Anosibe ',
    });
    const created = await db.contacts.toArray();
    expect(created).toEqual([
      {
        id: expect.any(Number),
        name: 'Rasoa Be',
        type: 'CLIENT',
        phone: '034 11',
        address: 'Anosibe',
        balance: 2000,
      },
    ]);
    expect((await db.sales.get(first))!).toMatchObject({
      customerId: created[0].id,
      walkInCustomerName: '  Rasoa Be ',
      walkInCustomerPhone: ' 034 11 ',
    });
    expect((await db.credits.toArray())[0]).not.toHaveProperty('dueDate');

    // Same name in other letter case and blanks, same telephone: the same customer.
    await sell({ walkInName: 'RASOA BE', walkInPhone: '034 11' });
    // No telephone typed: the name alone decides.
    await sell({ walkInName: 'rasoa be' });
    expect(await db.contacts.count()).toBe(1);
    expect((await db.contacts.get(created[0].id!))!.balance).toBe(6000);

    // Another telephone: another customer.
    await sell({ walkInName: 'Rasoa Be', walkInPhone: '032 99' });
    const contacts = await db.contacts.orderBy('id').toArray();
    expect(contacts.map((contact) => [contact.phone, contact.balance])).toEqual([
      ['034 11', 6000],
      ['032 99', 2000],
    ]);
  });

  test('two customers of the same name: the lower id is used', async () => {
    const first = await db.contacts.add({ name: 'Koto', type: 'CLIENT', phone: '1', balance: 0 });
    await db.contacts.add({ name: 'Koto', type: 'CLIENT', phone: '2', balance: 0 });
    await db.contacts.add({ name: 'koto', type: 'FOURNISSEUR', balance: 0 });
    const rice = await addProduct({});
    const saleId = await recorded(
      saleForm([{ product: rice, qty: 1 }], { isCredit: true, walkInName: 'koto' }),
    );
    expect((await db.sales.get(saleId))!.customerId).toBe(first);
  });
});

describe('refusals change nothing', () => {
  test.each([
    ['an empty basket', async () => saleForm([]), 'Ajoutez au moins un produit.'],
    [
      'a credit sale without customer or name',
      async () =>
        saleForm([{ product: await addProduct({}), qty: 1 }], {
          isCredit: true,
          walkInName: '   ',
        }),
      'Pour une vente à crédit, choisissez un client existant ou saisissez le nom du client.',
    ],
    [
      'a credit sale whose due day is half-typed',
      async () =>
        saleForm([{ product: await addProduct({}), qty: 1 }], {
          isCredit: true,
          walkInName: 'Rabe',
          dueDay: '31/02/2026',
        }),
      '« Échéance » n’est pas une date valide (jj/mm/aaaa).',
    ],
    [
      'a line above the stock by 0.000002',
      async () => saleForm([{ product: await addProduct({ currentStock: 1 }), qty: 1.000002 }]),
      'Stock insuffisant pour Riz.',
    ],
    [
      'a product deleted after its line was made',
      async () => {
        const product = await addProduct({ name: 'Huile' });
        await db.products.delete(product.id!);
        return saleForm([{ product, qty: 1 }]);
      },
      'Stock insuffisant pour Huile.',
    ],
    [
      'a fraction of a product whose fractional sale was switched off',
      async () => {
        const product = await addProduct({ name: 'Sucre' });
        await db.products.update(product.id!, { allowFractionSale: false });
        return saleForm([{ product, qty: 0.5 }]);
      },
      'Sucre se vend uniquement en quantité entière.',
    ],
  ])('%s', async (_case, makeForm, message) => {
    const form = await makeForm();
    const before = await snapshot();
    await expect(recordSale(form)).resolves.toEqual({ ok: false, message });
    expect(await snapshot()).toEqual(before);
  });

  test('a line above the stock by 0.0000005 passes', async () => {
    const product = await addProduct({ currentStock: 1 });
    const outcome = await recordSale(saleForm([{ product, qty: 1.0000005 }]));
    expect(outcome.ok).toBe(true);
  });
});

describe('a failure inside the transaction', () => {
  test('leaves the seven stores as they were while the shift opened for it stays', async () => {
    const rice = await addProduct({ currentStock: 10 });
    const oil = await addProduct({ name: 'Huile', currentStock: 10 });
    const form = saleForm(
      [
        { product: rice, qty: 1 },
        { product: oil, qty: 1 },
      ],
      { isCredit: true, walkInName: 'Nouveau client' },
    );
    const before = await snapshot();
    // The stock-out movements come after the sale, its lines and the stock decrease.
    // The writes go through the transaction's own tables, which share this prototype.
    const bulkAdd = db.Table.prototype.bulkAdd;
    vi.spyOn(db.Table.prototype, 'bulkAdd').mockImplementation(function (
      this: Table,
      ...args: Parameters<Table['bulkAdd']>
    ) {
      if (this.name === 'stockMovements') return Dexie.Promise.reject(new Error('disque plein'));
      return bulkAdd.apply(this, args);
    });
    vi.spyOn(console, 'error').mockImplementation(() => {});

    await expect(recordSale(form)).resolves.toEqual({ ok: false, message: saleFailedMessage });

    const after = await snapshot();
    const { shifts: shiftsAfter, ...rest } = after;
    const { shifts: shiftsBefore, ...restBefore } = before;
    expect(rest).toEqual(restBefore);
    expect(shiftsBefore).toEqual([]);
    expect(shiftsAfter).toEqual([expect.objectContaining({ status: 'OUVERT', openBalance: 0 })]);
    expect(await db.activityLogs.count()).toBe(0);
    expect(form.basket).toHaveLength(2);
  });

  test('two validations of the same basket record it once: the second is refused for the stock gone', async () => {
    const soap = await addProduct({ name: 'Savon', otherUnit: 'PIÈCE', currentStock: 3 });
    const form = saleForm([{ product: soap, qty: 3 }]);
    const outcomes = await Promise.all([recordSale(form), recordSale(form)]);
    expect(outcomes.filter((outcome) => !outcome.ok)).toEqual([
      { ok: false, message: 'Stock insuffisant pour Savon.' },
    ]);
    expect(await db.sales.count()).toBe(1);
    expect((await db.products.get(soap.id!))!.currentStock).toBe(0);
    expect(await db.stockMovements.count()).toBe(1);
  });
});

describe('products and customers stored by an earlier build or another tool', () => {
  // The basket holds the product as the sales screen shows it.
  async function storedProduct(record: object) {
    const id = (await db.table('products').add({ name: 'Riz', ...record })) as number;
    return readProduct(await db.products.get(id));
  }

  test.each<[string, object, object]>([
    [
      'prices and stock stored as text',
      { sellPrice: '2000', buyPrice: '1500', currentStock: '10' },
      { priceAtSale: 2000, costAtSale: 1500, profitAtSale: 1000, newStock: 8 },
    ],
    [
      'a price grouped the French way',
      { sellPrice: '1 000', buyPrice: 600, currentStock: 10 },
      { priceAtSale: 1000, costAtSale: 600, profitAtSale: 800, newStock: 8 },
    ],
    [
      'no buy price at all',
      { sellPrice: 2000, currentStock: 10 },
      { priceAtSale: 2000, costAtSale: 0, profitAtSale: 4000, newStock: 8 },
    ],
  ])('%s: the sale is stored in numbers', async (_case, record, expected) => {
    const product = await storedProduct(record);
    const saleId = await recorded(saleForm([{ product, qty: 2 }]));
    const [item] = await db.saleItems.toArray();
    const [movement] = await db.stockMovements.toArray();
    const { newStock, ...line } = expected as { newStock: number };
    expect(item).toMatchObject(line);
    expect((await db.products.get(product.id!))!.currentStock).toBe(newStock);
    expect(movement).toMatchObject({ previousStock: 10, newStock, quantityAdded: -2 });
    expect((await db.sales.get(saleId))!.totalAmount).toBe(item.priceAtSale * 2);
    expect((await db.financialTransactions.toArray())[0].amount).toBe(item.priceAtSale * 2);
  });

  test('a credit sale adds its total to a balance stored as text', async () => {
    const customerId = (await db.table('contacts').add({
      name: 'Rakoto',
      type: 'CLIENT',
      balance: '1 000',
    })) as number;
    const product = await storedProduct({ sellPrice: 2000, buyPrice: 1500, currentStock: 10 });
    await recorded(saleForm([{ product, qty: 2 }], { isCredit: true, customerId }));
    expect((await db.contacts.get(customerId))!.balance).toBe(5000);
  });

  test.each<[string, object, object | undefined, string]>([
    [
      'a sell price that reads as no number',
      { sellPrice: 'cher', buyPrice: 1500, currentStock: 10 },
      undefined,
      'Valeur enregistrée illisible pour le prix de vente du produit « Riz » : « cher ». Rien n’a été enregistré.',
    ],
    [
      'a stock whose dot may mean a thousand',
      { sellPrice: 2000, buyPrice: 1500, currentStock: '1.000' },
      undefined,
      'Valeur enregistrée illisible pour le stock du produit « Riz » : « 1.000 ». Rien n’a été enregistré.',
    ],
    [
      'a customer balance that reads as no number',
      { sellPrice: 2000, buyPrice: 1500, currentStock: 10 },
      { name: 'Rakoto', type: 'CLIENT', balance: 'beaucoup' },
      'Valeur enregistrée illisible pour le solde du contact « Rakoto » : « beaucoup ». Rien n’a été enregistré.',
    ],
  ])('refuses %s and writes nothing', async (_case, record, customer, message) => {
    await openShiftForSale();
    const product = await storedProduct(record);
    const customerId = customer
      ? ((await db.table('contacts').add(customer)) as number)
      : undefined;
    const form = saleForm([{ product, qty: 2 }], { isCredit: customer !== undefined, customerId });
    const before = await snapshot();
    await expect(recordSale(form)).resolves.toEqual({ ok: false, message });
    expect(await snapshot()).toEqual(before);
  });
});
