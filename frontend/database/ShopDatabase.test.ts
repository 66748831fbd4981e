import { describe, expect, it, vi } from 'vitest';
import { hashClearCredentials } from '../accounts/accountStore';
import {
  hashCredential,
  initialPasswords,
  isCredentialHash,
  verifyPassword,
  verifyRecoveryAnswer,
  initialRecoveryAnswers,
} from '../accounts/credentials';
import { accountSeeding } from '../accounts/seededAccounts';
import {
  completeEachRecord,
  ShopDatabase,
  type UpgradeEvent,
  type UpgradeStep,
} from './ShopDatabase';
import { completeSale } from './upgradeSteps';
import { storeNames } from './schema';
import { createRawDatabase, layoutOfVersion, readRawDatabase } from './testing/rawDatabase';

let counter = 0;
const uniqueName = () => `shop-test-${++counter}`;

function expectedIndexes(storeName: string): string[] {
  const layout = layoutOfVersion(11).find((store) => store.name === storeName)!;
  return layout.indexes
    .map((index) => `${index.unique ? '&' : ''}${index.name}:${index.name}`)
    .sort();
}

/** Steps that record their calls and then run the real ones. */
function spiedSteps() {
  const calls: number[] = [];
  const steps: Record<number, UpgradeStep> = {};
  for (const version of [6, 7, 8, 9, 10, 11]) {
    steps[version] = () => {
      calls.push(version);
      return Promise.resolve();
    };
  }
  return { calls, steps };
}

describe('a new database', () => {
  it('is created at version 110 with the 14 stores, their indexes and three hashed accounts', async () => {
    const name = uniqueName();
    const { calls, steps } = spiedSteps();
    const db = new ShopDatabase({ seeding: accountSeeding, name, steps });
    await db.open();
    db.close();
    expect(calls).toEqual([]);

    const raw = await readRawDatabase(name);
    expect(raw.version).toBe(110);
    expect(Object.keys(raw.stores).sort()).toEqual([...storeNames].sort());
    for (const storeName of storeNames) {
      expect(raw.stores[storeName], storeName).toEqual({
        keyPath: 'id',
        autoIncrement: true,
        indexes: expectedIndexes(storeName),
      });
      if (storeName !== 'users') expect(raw.records[storeName], storeName).toEqual([]);
    }

    const users = raw.records.users;
    expect(users.map((u) => [u.id, u.username, u.role, u.fullName])).toEqual([
      [1, 'gerant', 'OWNER', 'Gérant / Propriétaire'],
      [2, 'caissier', 'CASHIER', 'Caissier / Caissière'],
      [3, 'stock', 'STOCK_MANAGER', 'Gestionnaire de stock'],
    ]);
    for (const user of users) {
      const username = user.username as string;
      expect(isCredentialHash(user.password)).toBe(true);
      expect(isCredentialHash(user.recoveryAnswer)).toBe(true);
      expect(await verifyPassword(initialPasswords[username], user.password)).toBe(true);
      expect(
        await verifyRecoveryAnswer(initialRecoveryAnswers[username], user.recoveryAnswer),
      ).toBe(true);
      expect(user).toMatchObject({
        recoveryQuestion: 'Code de récupération',
        mustChangeCredentials: true,
        profileComplete: false,
      });
      expect(user.createdAt).toBeInstanceOf(Date);
      expect(Object.keys(user).sort()).toEqual([
        'createdAt',
        'fullName',
        'id',
        'mustChangeCredentials',
        'password',
        'profileComplete',
        'recoveryAnswer',
        'recoveryQuestion',
        'role',
        'username',
      ]);
    }
  });

  it('still seeds hashed accounts when it is created unexpectedly inside the transaction', async () => {
    // The factory claims the database exists, so no hashes are prepared before opening:
    // the creation hook must hash without letting its transaction commit early.
    const name = uniqueName();
    const factory = Object.create(indexedDB) as IDBFactory;
    factory.open = indexedDB.open.bind(indexedDB);
    factory.deleteDatabase = indexedDB.deleteDatabase.bind(indexedDB);
    factory.cmp = indexedDB.cmp.bind(indexedDB);
    factory.databases = () => Promise.resolve([{ name, version: 110 }]);
    const db = new ShopDatabase({ seeding: accountSeeding, name, indexedDB: factory });
    const users = await db.users.toArray();
    db.close();
    expect(users.map((u) => u.username)).toEqual(['gerant', 'caissier', 'stock']);
    expect(users.every((u) => isCredentialHash(u.password))).toBe(true);
  });

  it('is not created when the accounts cannot be hashed, and every operation reports it', async () => {
    const name = uniqueName();
    vi.spyOn(crypto.subtle, 'deriveBits').mockRejectedValue(new Error('hachage impossible'));
    const db = new ShopDatabase({ seeding: accountSeeding, name });
    await expect(db.open()).rejects.toThrow();
    await expect(db.users.count()).rejects.toThrow();
    db.close();
    expect((await indexedDB.databases()).some((d) => d.name === name)).toBe(false);
  });

  it('lets a look-up made while the seeding is held back wait for the seeded accounts', async () => {
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const db = new ShopDatabase({
      name: uniqueName(),
      seeding: { prepare: () => held.then(() => accountSeeding.prepare()) },
    });
    const lookUp = db.users.where('username').equals('gerant').first();
    await new Promise((resolve) => setTimeout(resolve, 20));
    release();
    expect((await lookUp)?.role).toBe('OWNER');
    db.close();
  });

  it('refuses a second account with a taken user name and writes nothing', async () => {
    const db = new ShopDatabase({ seeding: accountSeeding, name: uniqueName() });
    const [owner] = await db.users.toArray();
    const copy = { ...owner, id: undefined };
    await expect(db.users.add(copy)).rejects.toMatchObject({ name: 'ConstraintError' });
    expect(await db.users.count()).toBe(3);
    db.close();
  });
});

const t1 = new Date('2025-03-01T10:00:00Z');
const t2 = new Date('2025-04-01T10:00:00Z');

/** Records written by earlier builds, with the odd values that the steps must cope with. */
function olderRecords(withAccount: boolean) {
  return {
    credits: [
      { amount: 500, remainingAmount: 0, status: 'OPEN', note: 'keep' },
      { amount: 300 },
      {
        amount: 200,
        remainingAmount: null,
        originalAmount: 1000,
        paymentHistory: '',
        status: 'PAID',
      },
      { amount: 'x', originalAmount: null, paymentHistory: [{ amount: 5 }], status: 'paid' },
      { status: 'PARTIAL', paymentHistory: 0, remainingAmount: 10, originalAmount: 20 },
    ],
    sales: [
      { isSpecialCustomerProfit: true },
      {},
      { isSpecialCustomerProfit: null },
      { isSpecialCustomerProfit: 'oui' },
    ],
    products: [
      { name: 'A', lastUpdated: t1 },
      { name: 'B' },
      { name: 'C', entryDate: t2, lastUpdated: t1, allowFractionSale: false, productType: null },
      { name: 'D', entryDate: 0, lastUpdated: '', allowFractionSale: null, productType: 'VRAC' },
      { name: 'A', entryDate: 'hier', allowFractionSale: 'oui', productType: 0 },
    ],
    manualInventories: [
      { items: null },
      { items: [{ productName: 'x' }], createdAt: t1 },
      { createdAt: '' },
    ],
    users: withAccount
      ? [{ username: 'ancien', password: 'clair', role: 'OWNER', recoveryAnswer: 'Réponse' }]
      : [],
  };
}

/** What each record holds after opening a database of schema version `from`. */
function expectedRecords(
  from: number,
  withAccount: boolean,
  upgradedAt: { min: number; max: number },
) {
  const after = (step: number) => from < step;
  const now = expect.toSatisfy(
    (d: unknown) =>
      d instanceof Date && d.getTime() >= upgradedAt.min && d.getTime() <= upgradedAt.max,
  );
  const credits = olderRecords(withAccount).credits.map((c, i) => ({ ...c, id: i + 1 }));
  const sales = olderRecords(withAccount).sales.map((s, i) => ({ ...s, id: i + 1 }));
  const products: Record<string, unknown>[] = olderRecords(withAccount).products.map((p, i) => ({
    ...p,
    id: i + 1,
  }));
  const inventories: Record<string, unknown>[] = olderRecords(withAccount).manualInventories.map(
    (m, i) => ({ ...m, id: i + 1 }),
  );
  if (after(6)) {
    Object.assign(credits[0], { originalAmount: 500, paymentHistory: [], status: 'PENDING' });
    Object.assign(credits[1], {
      remainingAmount: 300,
      originalAmount: 300,
      paymentHistory: [],
      status: 'PENDING',
    });
    Object.assign(credits[2], { remainingAmount: 200, paymentHistory: [] });
    Object.assign(credits[3], { remainingAmount: 'x', originalAmount: 'x', status: 'PENDING' });
    Object.assign(credits[4], { paymentHistory: [] });
  }
  if (after(7)) {
    Object.assign(sales[1], { isSpecialCustomerProfit: false });
    Object.assign(sales[2], { isSpecialCustomerProfit: false });
  }
  if (after(8)) {
    Object.assign(products[0], { entryDate: t1 });
    Object.assign(products[1], { entryDate: now });
    Object.assign(products[3], { entryDate: now });
  }
  if (after(9)) {
    Object.assign(inventories[0], { items: [], createdAt: now });
    Object.assign(inventories[2], { items: [], createdAt: now });
  }
  if (after(11)) {
    Object.assign(products[0], { allowFractionSale: true, productType: '' });
    Object.assign(products[1], { allowFractionSale: true, productType: '' });
    Object.assign(products[2], { productType: '' });
    Object.assign(products[4], { productType: '' });
  }
  const accounts = withAccount ? ['ancien'] : after(10) ? ['gerant', 'caissier', 'stock'] : [];
  return { credits, sales, products, inventories, accounts };
}

describe('a database of an older version', () => {
  const cases = [5, 6, 7, 8, 9, 10].flatMap((version) => [
    { version, withAccount: false },
    { version, withAccount: true },
  ]);

  it.each(cases)(
    'of schema version $version (one account: $withAccount) is brought to version 110 by the steps above it',
    async ({ version, withAccount }) => {
      const name = uniqueName();
      await createRawDatabase(
        name,
        version * 10,
        layoutOfVersion(version),
        olderRecords(withAccount),
      );
      const min = Date.now();
      const db = new ShopDatabase({ seeding: accountSeeding, name });
      await db.open();
      db.close();
      const expected = expectedRecords(version, withAccount, { min, max: Date.now() });

      const raw = await readRawDatabase(name);
      expect(raw.version).toBe(110);
      for (const storeName of storeNames) {
        expect(raw.stores[storeName]?.indexes, storeName).toEqual(expectedIndexes(storeName));
      }
      expect(raw.records.credits).toEqual(expected.credits);
      expect(raw.records.sales).toEqual(expected.sales);
      expect(raw.records.products).toEqual(expected.products);
      expect(raw.records.manualInventories).toEqual(expected.inventories);
      expect(raw.records.users.map((u) => u.username)).toEqual(expected.accounts);
      if (!withAccount && version < 10) {
        expect(raw.records.users.every((u) => isCredentialHash(u.password))).toBe(true);
      }
      // Two products named "A" are both kept and both listed by name.
      const reopened = new ShopDatabase({ seeding: accountSeeding, name });
      expect((await reopened.products.orderBy('name').toArray()).map((p) => p.id)).toEqual([
        1, 5, 2, 3, 4,
      ]);
      reopened.close();
    },
  );

  it.each([4, 5])(
    'completes each of %i sales once across chunks of two, in key order, telling each one done',
    async (count) => {
      const name = uniqueName();
      const sales = Array.from({ length: count }, (_, i) =>
        i % 2 === 0 ? {} : { isSpecialCustomerProfit: true },
      );
      await createRawDatabase(name, 60, layoutOfVersion(6), { sales });
      const seen: unknown[] = [];
      const reported: [number, number][] = [];
      const step: UpgradeStep = (tx) =>
        completeEachRecord(
          tx.table('sales'),
          (sale) => {
            seen.push(sale.id);
            return completeSale(sale);
          },
          { chunkSize: 2, sliceSize: 1, report: (done, total) => reported.push([done, total]) },
        );
      const db = new ShopDatabase({ seeding: accountSeeding, name, steps: { 7: step } });
      await db.open();
      db.close();
      expect(seen).toEqual(Array.from({ length: count }, (_, i) => i + 1));
      expect(reported).toEqual([
        [0, 0],
        ...Array.from({ length: count + 1 }, (_, i) => [i, count]),
      ]);
      const raw = await readRawDatabase(name);
      expect(raw.records.sales).toEqual(
        sales.map((_, i) => ({ id: i + 1, isSpecialCustomerProfit: i % 2 !== 0 })),
      );
    },
  );

  it('tells the progress of each step in order, then its end, even to a listener that throws', async () => {
    const name = uniqueName();
    await createRawDatabase(name, 60, layoutOfVersion(6), olderRecords(false));
    const events: UpgradeEvent[] = [];
    const db = new ShopDatabase({
      seeding: accountSeeding,
      name,
      onUpgrade: (event) => {
        events.push(event);
        throw new Error('écran en panne');
      },
    });
    await db.open();
    expect(await db.sales.filter((sale) => sale.isSpecialCustomerProfit === false).count()).toBe(2);
    db.close();
    const steps = events.map((event) =>
      event.kind === 'progress'
        ? `${event.version} ${event.store} ${event.done}/${event.total}`
        : event.kind,
    );
    expect(steps).toEqual([
      '7 sales 0/0',
      '7 sales 0/4',
      '7 sales 4/4',
      '8 products 0/0',
      '8 products 0/5',
      '8 products 5/5',
      '9 manualInventories 0/0',
      '9 manualInventories 0/3',
      '9 manualInventories 3/3',
      '10 users 0/0',
      '11 products 0/0',
      '11 products 0/5',
      '11 products 5/5',
      'done',
    ]);
  });

  it('stays at its old version with its old records when an upgrade step fails', async () => {
    const name = uniqueName();
    await createRawDatabase(name, 70, layoutOfVersion(7), olderRecords(false));
    const before = await readRawDatabase(name);
    const failing: UpgradeStep = (_tx, _seeds, report) => {
      report('manualInventories', 0, 3);
      return Promise.reject(new Error('échec de la mise à jour'));
    };
    const events: UpgradeEvent[] = [];
    const db = new ShopDatabase({
      seeding: accountSeeding,
      name,
      steps: { 9: failing },
      onUpgrade: (event) => events.push(event),
    });
    await expect(db.open()).rejects.toThrow();
    expect(events.at(-1)?.kind).toBe('failed');
    // Every later operation reports the failure too.
    await expect(db.products.count()).rejects.toThrow();
    db.close();
    expect(await readRawDatabase(name)).toEqual(before);

    const mended = new ShopDatabase({ seeding: accountSeeding, name });
    expect(await mended.users.count()).toBe(3);
    mended.close();
  });
});

describe('credentials left in the clear by an older build', () => {
  it.each([
    ['upgraded from schema version 10', 10],
    ['already at the current version', 11],
  ])(
    'are hashed when a database %s is opened, and still open their accounts',
    async (_case, from) => {
      const name = uniqueName();
      const hash = await hashCredential('déjà');
      const fields = { fullName: 'X', recoveryQuestion: 'q', createdAt: new Date(2026, 0, 5) };
      await createRawDatabase(name, from * 10, layoutOfVersion(from), {
        users: [
          {
            ...fields,
            username: 'ancien',
            role: 'OWNER',
            password: 'clair',
            recoveryAnswer: ' Baobab ',
          },
          { ...fields, username: 'neuf', role: 'CASHIER', password: hash, recoveryAnswer: hash },
          { ...fields, username: 'chiffres', role: 'CASHIER', password: 1234, recoveryAnswer: 58 },
        ],
      });
      const db = new ShopDatabase({
        seeding: accountSeeding,
        name,
        credentialPass: hashClearCredentials,
      });
      // The first read waits for the pass: it never sees a clear value.
      const seen = await db.users.toArray();
      db.close();
      const stored = (await readRawDatabase(name)).records.users;
      expect(seen).toEqual(stored);
      const [ancien, neuf, chiffres] = stored;
      for (const user of [ancien, chiffres]) {
        expect(isCredentialHash(user.password)).toBe(true);
        expect(isCredentialHash(user.recoveryAnswer)).toBe(true);
      }
      expect(await verifyPassword('clair', ancien.password)).toBe(true);
      expect(await verifyRecoveryAnswer('BAOBAB', ancien.recoveryAnswer)).toBe(true);
      expect(await verifyPassword('1234', chiffres.password)).toBe(true);
      expect(await verifyRecoveryAnswer('58', chiffres.recoveryAnswer)).toBe(true);
      expect(neuf).toMatchObject({ password: hash, recoveryAnswer: hash });
      expect(ancien).toEqual({
        ...fields,
        id: 1,
        username: 'ancien',
        role: 'OWNER',
        password: ancien.password,
        recoveryAnswer: ancien.recoveryAnswer,
      });
    },
  );

  it('leaves a value that changed while it was being hashed as it now is', async () => {
    const name = uniqueName();
    await createRawDatabase(name, 110, layoutOfVersion(11), {
      users: [{ username: 'ancien', password: 'clair', recoveryAnswer: 'r' }],
    });
    const signedInMeanwhile = await hashCredential('nouveau');
    const db = new ShopDatabase({
      seeding: accountSeeding,
      name,
      credentialPass: async (database) => {
        const hashing = hashClearCredentials(database);
        await database.users.update(1, { password: signedInMeanwhile });
        await hashing;
      },
    });
    const [user] = await db.users.toArray();
    db.close();
    expect(user.password).toBe(signedInMeanwhile);
    expect(isCredentialHash(user.recoveryAnswer)).toBe(true);
  });
});

describe('a database of a later or patched version', () => {
  it('opens a version-120 database at its own version without touching anything', async () => {
    const name = uniqueName();
    const stores = [
      ...layoutOfVersion(11),
      { name: 'laterStore', indexes: [{ name: 'code', unique: false }] },
    ];
    await createRawDatabase(name, 120, stores, {
      products: [{ name: 'sans type' }],
      credits: [{ amount: 5, status: 'OPEN' }],
      laterStore: [{ code: 'x' }],
    });
    const before = await readRawDatabase(name);
    const { calls, steps } = spiedSteps();
    const db = new ShopDatabase({ seeding: accountSeeding, name, steps });
    expect(await db.products.toArray()).toEqual([{ id: 1, name: 'sans type' }]);
    await db.sales.add({ totalAmount: 1 } as never);
    db.close();
    expect(calls).toEqual([]);
    const after = await readRawDatabase(name);
    expect(after.version).toBe(120);
    expect(after.stores).toEqual(before.stores);
    expect(after.records.laterStore).toEqual([{ id: 1, code: 'x' }]);
    expect(after.records.credits).toEqual(before.records.credits);
  });

  it('adds a missing store and index to a version-110 database by raising it to 111', async () => {
    const name = uniqueName();
    const stores = layoutOfVersion(11)
      .filter((store) => store.name !== 'activityLogs')
      .map((store) =>
        store.name === 'products'
          ? { ...store, indexes: store.indexes.filter((index) => index.name !== 'productType') }
          : store,
      );
    await createRawDatabase(name, 110, stores, {
      products: [{ name: 'P' }],
      users: [{ username: 'seul' }],
    });
    const db = new ShopDatabase({ seeding: accountSeeding, name });
    await db.activityLogs.add({
      action: 'CREATE',
      module: 'VENTES',
      description: 'x',
      createdAt: new Date(),
    });
    db.close();
    const raw = await readRawDatabase(name);
    expect(raw.version).toBe(111);
    expect(raw.stores.activityLogs.indexes).toEqual(expectedIndexes('activityLogs'));
    expect(raw.stores.products.indexes).toEqual(expectedIndexes('products'));
    expect(raw.records.products).toEqual([{ id: 1, name: 'P' }]);
    expect(raw.records.users).toEqual([{ id: 1, username: 'seul' }]);

    // Opening again keeps version 111.
    const again = new ShopDatabase({ seeding: accountSeeding, name });
    await again.open();
    again.close();
    expect((await readRawDatabase(name)).version).toBe(111);
  });
});

describe('a stored database of another layout', () => {
  /** A version-1200 database holding `products` as given and a `users` store of the build's form. */
  function createOddDatabase(
    name: string,
    products: IDBObjectStoreParameters,
    index?: { name: string; unique: boolean },
  ): Promise<void> {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(name, 1200);
      request.onupgradeneeded = () => {
        const store = request.result.createObjectStore('products', products);
        if (index) store.createIndex(index.name, index.name, { unique: index.unique });
        store.add({ id: 1, key: 1, name: 'gardé' });
        request.result.createObjectStore('users', { keyPath: 'id', autoIncrement: true });
      };
      request.onsuccess = () => {
        request.result.close();
        resolve();
      };
      request.onerror = () => reject(request.error);
    });
  }

  it.each<
    [string, IDBObjectStoreParameters, { name: string; unique: boolean } | undefined, RegExp]
  >([
    ['another key path', { keyPath: 'key' }, undefined, /« products » a pour clé "key"/],
    ['no key generator', { keyPath: 'id' }, undefined, /sans numérotation automatique/],
    [
      'an index of another form',
      { keyPath: 'id', autoIncrement: true },
      { name: 'name', unique: true },
      /l’index « name » du magasin « products »/,
    ],
  ])(
    'with %s is refused before anything is written, and every operation says so',
    async (_, products, index, message) => {
      const name = uniqueName();
      await createOddDatabase(name, products, index);
      const before = await readRawDatabase(name);
      const events: UpgradeEvent[] = [];
      const db = new ShopDatabase({
        seeding: accountSeeding,
        name,
        onUpgrade: (e) => events.push(e),
      });
      await expect(db.open()).rejects.toThrow(message);
      await expect(db.users.count()).rejects.toThrow(message);
      db.close();
      expect(events.map((event) => event.kind)).toContain('unopenable');
      expect(await readRawDatabase(name)).toEqual(before);
    },
  );
});
