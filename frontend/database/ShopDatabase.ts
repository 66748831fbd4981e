import Dexie, { type Table, type Transaction } from 'dexie';
import type {
  ActivityLog,
  Contact,
  Credit,
  FinancialTransaction,
  ManualInventory,
  PersonnelRecord,
  Product,
  PurchaseOrder,
  Sale,
  SaleItem,
  Shift,
  ShopConfig,
  StockMovement,
  User,
} from './records';
import { currentSchemaVersion, databaseName, schemaLayouts } from './schema';
import {
  completeCredit,
  completeManualInventory,
  completeProductEntryDate,
  completeProductType,
  completeSale,
} from './upgradeSteps';

export type UpgradeStep = (tx: Transaction, seeds: SeedSource) => Promise<unknown>;

/** Adds the initial accounts to the store without awaiting first, so inside a running transaction. */
export type SeedWriter = (users: Table<User, number>, createdAt: Date) => Promise<unknown>;

/**
 * The initial accounts, given to the database by the accounts module: preparing them hashes
 * their credentials, which awaits Web Crypto and so must happen outside a transaction.
 */
export interface AccountSeeding {
  prepare(): Promise<SeedWriter>;
}

/** Writes the seeded accounts for the creation hook and for the version-10 step. */
export interface SeedSource {
  addAccounts(users: Table<User, number>, createdAt: Date): Promise<unknown>;
}

type StoredRecord = Record<string, unknown>;

// Records read per round trip by an upgrade step. Every new read after writes in the one large
// upgrade transaction is costly in Chromium, so a store of hundreds of thousands of records is
// read in a handful of chunks; 50,000 small records stay a few tens of megabytes in memory.
export const upgradeChunkSize = 50_000;

/**
 * Runs `complete` once over every record of a store, in key order, inside the running upgrade
 * transaction: reads a chunk at a time and writes back the records it changed in one bulk put.
 */
export async function completeEachRecord(
  table: Table<StoredRecord, number>,
  complete: (record: StoredRecord) => boolean,
  chunkSize = upgradeChunkSize,
): Promise<void> {
  let chunk = await table.orderBy(':id').limit(chunkSize).toArray();
  while (chunk.length > 0) {
    const changed = chunk.filter((record) => complete(record));
    if (changed.length > 0) await table.bulkPut(changed);
    if (chunk.length < chunkSize) return;
    const lastKey = chunk[chunk.length - 1].id as number;
    chunk = await table.where(':id').above(lastKey).limit(chunkSize).toArray();
  }
}

export const upgradeSteps: Readonly<Record<number, UpgradeStep>> = {
  6: (tx) => completeEachRecord(tx.table('credits'), completeCredit),
  7: (tx) => completeEachRecord(tx.table('sales'), completeSale),
  8: (tx) => {
    const now = new Date();
    return completeEachRecord(tx.table('products'), (product) =>
      completeProductEntryDate(product, now),
    );
  },
  9: (tx) => {
    const now = new Date();
    return completeEachRecord(tx.table('manualInventories'), (inventory) =>
      completeManualInventory(inventory, now),
    );
  },
  10: async (tx, seeds) => {
    const users = tx.table('users');
    if ((await users.count()) > 0) return;
    await seeds.addAccounts(users, new Date());
  },
  11: (tx) => completeEachRecord(tx.table('products'), completeProductType),
};

export interface ShopDatabaseOptions {
  name?: string;
  indexedDB?: IDBFactory;
  /** Replaces upgrade steps (tests use it to make a step fail). */
  steps?: Partial<Record<number, UpgradeStep>>;
  /** The initial accounts; the shared instance is given them by `giveAccountSeeding`. */
  seeding?: AccountSeeding;
}

/**
 * The shop's IndexedDB database. Constructing it declares the schema versions,
 * their upgrade steps and the creation hook; the first operation opens it.
 */
export class ShopDatabase extends Dexie {
  products!: Table<Product, number>;
  stockMovements!: Table<StockMovement, number>;
  contacts!: Table<Contact, number>;
  sales!: Table<Sale, number>;
  saleItems!: Table<SaleItem, number>;
  credits!: Table<Credit, number>;
  financialTransactions!: Table<FinancialTransaction, number>;
  shifts!: Table<Shift, number>;
  config!: Table<ShopConfig, number>;
  personnel!: Table<PersonnelRecord, number>;
  manualInventories!: Table<ManualInventory, number>;
  users!: Table<User, number>;
  purchaseOrders!: Table<PurchaseOrder, number>;
  activityLogs!: Table<ActivityLog, number>;

  private seeding: AccountSeeding | undefined;
  // Hashing runs on Web Crypto, whose awaits would let the creation or upgrade
  // transaction commit early; the hashes are therefore made before opening when
  // the database may need seeding, and the hooks use them synchronously.
  private preparedSeeds: SeedWriter | null = null;
  private preparation: Promise<void> | null = null;
  private readonly factory: IDBFactory | undefined;

  constructor(options: ShopDatabaseOptions = {}) {
    const factory = options.indexedDB ?? globalThis.indexedDB;
    super(options.name ?? databaseName, {
      chromeTransactionDurability: 'strict',
      ...(options.indexedDB ? { indexedDB: options.indexedDB, IDBKeyRange } : {}),
    });
    this.factory = factory;
    this.seeding = options.seeding;
    const steps = { ...upgradeSteps, ...options.steps };
    const seeds: SeedSource = {
      addAccounts: (users, createdAt) => this.seedAccounts(users, createdAt),
    };
    for (let version = 5; version <= currentSchemaVersion; version++) {
      const declared = this.version(version).stores(schemaLayouts[version]);
      const step = steps[version];
      if (step) declared.upgrade((tx) => step(tx, seeds));
    }
    this.on('populate', (tx) => this.seedAccounts(tx.table('users'), new Date()));
  }

  /** Gives the initial accounts; needed before the first opening that may have to create them. */
  giveAccountSeeding(seeding: AccountSeeding): void {
    this.seeding = seeding;
  }

  override open() {
    return Dexie.Promise.resolve(this.prepareSeedsIfNeeded()).then(() => super.open());
  }

  /**
   * Adds the seeded accounts: at once when their hashes were prepared; otherwise the
   * hashing is waited for while keeping the running transaction alive.
   */
  private seedAccounts(users: Table<User, number>, createdAt: Date): Promise<unknown> {
    if (this.preparedSeeds) return this.preparedSeeds(users, createdAt);
    const seeding = this.seeding;
    if (!seeding) throw new Error('The database was given no initial accounts to seed.');
    return Dexie.waitFor(seeding.prepare()).then((write) => write(users, createdAt));
  }

  /** Hashes the seeded credentials when the database is absent, or older than version 10 without accounts. */
  private prepareSeedsIfNeeded(): Promise<void> {
    if (this.preparedSeeds || this.isOpen()) return Promise.resolve();
    this.preparation ??= this.mayNeedSeeds()
      .then(async (needed) => {
        if (needed && this.seeding) this.preparedSeeds = await this.seeding.prepare();
      })
      // A failure here must still reach the opening, which then reports it to every caller.
      .catch(() => undefined)
      .finally(() => {
        this.preparation = null;
      });
    return this.preparation;
  }

  private async mayNeedSeeds(): Promise<boolean> {
    const factory = this.factory;
    if (!factory || typeof factory.databases !== 'function') return true;
    try {
      const stored = (await factory.databases()).find((info) => info.name === this.name);
      if (!stored) return true;
      if ((stored.version ?? 0) >= 100) return false;
      return (await countStoredUsers(factory, this.name)) === 0;
    } catch {
      return true;
    }
  }
}

/** Counts the accounts of a stored database without upgrading it (never creates one). */
function countStoredUsers(factory: IDBFactory, name: string): Promise<number> {
  return new Promise((resolve, reject) => {
    const request = factory.open(name);
    request.onupgradeneeded = () => request.transaction?.abort();
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      if (!database.objectStoreNames.contains('users')) {
        database.close();
        resolve(0);
        return;
      }
      const count = database.transaction('users').objectStore('users').count();
      count.onsuccess = () => resolve(count.result);
      count.onerror = () => reject(count.error);
      database.close();
    };
  });
}
