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
import { readStoredAsIs, requestResult } from './storedAsIs';
import { storedLayoutConflict } from './storedLayout';
import {
  completeCredit,
  completeManualInventory,
  completeProductEntryDate,
  completeProductType,
  completeSale,
} from './upgradeSteps';

/** Tells how far a step has come: records of `store` done out of `total`. */
export type StepReport = (store: string, done: number, total: number) => void;

export type UpgradeStep = (
  tx: Transaction,
  seeds: SeedSource,
  report: StepReport,
) => Promise<unknown>;

/** What the one-time upgrade of an older database tells while it runs and when it ends. */
export type UpgradeEvent =
  | { kind: 'progress'; version: number; store: string; done: number; total: number }
  | { kind: 'done' }
  | { kind: 'failed'; error: unknown }
  /** An opening that failed with no upgrade running: the stored database cannot be opened. */
  | { kind: 'unopenable'; error: unknown };

export type UpgradeListener = (event: UpgradeEvent) => void;

/** Adds the initial accounts to the store without awaiting first, so inside a running transaction. */
export type SeedWriter = (users: Table<User, number>, createdAt: Date) => Promise<unknown>;

/**
 * The initial accounts, given to the database by the accounts module: preparing them hashes
 * their credentials, which awaits Web Crypto and so must happen outside a transaction.
 */
export interface AccountSeeding {
  prepare(): Promise<SeedWriter>;
}

/**
 * A pass over the stored accounts, run at every opening before any other read or write: the
 * accounts module hashes there the credentials that an older build left in the clear. It is given
 * the opening's own access to the database, which does not wait for the opening to end.
 */
export type CredentialPass = (database: ShopDatabase) => Promise<void>;

/** Writes the seeded accounts for the creation hook and for the version-10 step. */
export interface SeedSource {
  addAccounts(users: Table<User, number>, createdAt: Date): Promise<unknown>;
}

type StoredRecord = Record<string, unknown>;

// Records read per round trip by an upgrade step. Every new read after writes in the one large
// upgrade transaction is costly in Chromium, so a store of hundreds of thousands of records is
// read in a handful of chunks; 50,000 small records stay a few tens of megabytes in memory.
export const upgradeChunkSize = 50_000;
// Records per bulk put within a chunk: all of a chunk's puts are sent at once, so the store is
// never idle, and each finished slice moves the progress on.
export const upgradeSliceSize = 2_500;

export interface EachRecordOptions {
  report?: (done: number, total: number) => void;
  chunkSize?: number;
  sliceSize?: number;
}

/**
 * Runs `complete` once over every record of a store, in key order, inside the running upgrade
 * transaction: reads a chunk at a time and writes back the records it changed, reporting the
 * records done. Nothing here awaits anything but the store's own requests, which keeps the
 * upgrade transaction alive.
 */
export async function completeEachRecord(
  table: Table<StoredRecord, number>,
  complete: (record: StoredRecord) => boolean,
  {
    report = () => {},
    chunkSize = upgradeChunkSize,
    sliceSize = upgradeSliceSize,
  }: EachRecordOptions = {},
): Promise<void> {
  // Told before counting: the count waits behind the index changes of the step's version.
  report(0, 0);
  const total = await table.count();
  report(0, total);
  let done = 0;
  let chunk = await table.orderBy(':id').limit(chunkSize).toArray();
  while (chunk.length > 0) {
    const writes: Promise<unknown>[] = [];
    for (let start = 0; start < chunk.length; start += sliceSize) {
      const slice = chunk.slice(start, start + sliceSize);
      const changed = slice.filter((record) => complete(record));
      const written = changed.length > 0 ? table.bulkPut(changed) : Promise.resolve();
      writes.push(
        written.then(() => {
          done += slice.length;
          report(Math.min(done, total), total);
        }),
      );
    }
    await Promise.all(writes);
    if (chunk.length < chunkSize) return;
    const lastKey = chunk[chunk.length - 1].id as number;
    chunk = await table.where(':id').above(lastKey).limit(chunkSize).toArray();
  }
}

/** The step of one store: every record completed by `complete`, progress told as it goes. */
function eachRecordOf(
  store: string,
  complete: (record: StoredRecord) => boolean,
): (tx: Transaction, report: StepReport) => Promise<void> {
  return (tx, report) =>
    completeEachRecord(tx.table(store), complete, {
      report: (done, total) => report(store, done, total),
    });
}

export const upgradeSteps: Readonly<Record<number, UpgradeStep>> = {
  6: (tx, _seeds, report) => eachRecordOf('credits', completeCredit)(tx, report),
  7: (tx, _seeds, report) => eachRecordOf('sales', completeSale)(tx, report),
  8: (tx, _seeds, report) => {
    const now = new Date();
    return eachRecordOf('products', (product) => completeProductEntryDate(product, now))(
      tx,
      report,
    );
  },
  9: (tx, _seeds, report) => {
    const now = new Date();
    return eachRecordOf('manualInventories', (inventory) =>
      completeManualInventory(inventory, now),
    )(tx, report);
  },
  10: async (tx, seeds, report) => {
    const users = tx.table('users');
    report('users', 0, 0);
    if ((await users.count()) > 0) return;
    await seeds.addAccounts(users, new Date());
  },
  11: (tx, _seeds, report) => eachRecordOf('products', completeProductType)(tx, report),
};

export interface ShopDatabaseOptions {
  name?: string;
  indexedDB?: IDBFactory;
  /** Replaces upgrade steps (tests use it to make a step fail). */
  steps?: Partial<Record<number, UpgradeStep>>;
  /** The initial accounts; the shared instance is given them by `giveAccountSeeding`. */
  seeding?: AccountSeeding;
  /** Told how an upgrade of an older database goes; the shared instance uses `watchUpgrade`. */
  onUpgrade?: UpgradeListener;
  /** The pass over stored credentials; the shared instance is given it by `giveCredentialPass`. */
  credentialPass?: CredentialPass;
}

/** The stored database has a store or an index of another form than this build's. */
export class StoredLayoutError extends Error {
  constructor(conflict: string) {
    super(`La base enregistrée n’a pas la forme attendue : ${conflict}.`);
    this.name = 'StoredLayoutError';
  }
}

/** The reason to refuse every opening, once one is known. */
interface OpeningRefusal {
  error?: Error;
}

/**
 * The factory given to Dexie: it refuses to open once `refusal` holds an error. Dexie has no
 * hook ahead of its own opening, which would otherwise add the missing stores first; a refusal
 * here fails the opening through Dexie's own path, so every operation reports it.
 */
function refusingFactory(factory: IDBFactory, refusal: OpeningRefusal): IDBFactory {
  return {
    open(name: string, version?: number) {
      if (refusal.error) throw refusal.error;
      return version === undefined ? factory.open(name) : factory.open(name, version);
    },
    deleteDatabase: (name: string) => factory.deleteDatabase(name),
    cmp: (first: unknown, second: unknown) => factory.cmp(first, second),
    databases: () => factory.databases(),
  };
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
  private upgradeListener: UpgradeListener | undefined;
  private upgrading = false;
  private readonly refusal: OpeningRefusal;
  private credentialPass: CredentialPass | undefined;

  constructor(options: ShopDatabaseOptions = {}) {
    const factory = options.indexedDB ?? globalThis.indexedDB;
    const refusal: OpeningRefusal = {};
    super(options.name ?? databaseName, {
      chromeTransactionDurability: 'strict',
      ...(factory ? { indexedDB: refusingFactory(factory, refusal), IDBKeyRange } : {}),
    });
    this.refusal = refusal;
    this.factory = factory;
    this.seeding = options.seeding;
    this.upgradeListener = options.onUpgrade;
    const steps = { ...upgradeSteps, ...options.steps };
    const seeds: SeedSource = {
      addAccounts: (users, createdAt) => this.seedAccounts(users, createdAt),
    };
    for (let version = 5; version <= currentSchemaVersion; version++) {
      const declared = this.version(version).stores(schemaLayouts[version]);
      const step = steps[version];
      if (step) {
        declared.upgrade((tx) =>
          step(tx, seeds, (store, done, total) =>
            this.tellUpgrade({ kind: 'progress', version, store, done, total }),
          ),
        );
      }
    }
    this.on('populate', (tx) => this.seedAccounts(tx.table('users'), new Date()));
    this.credentialPass = options.credentialPass;
    // Every opening, an upgrade's or a plain one's (after a restore's reload among them), runs
    // the pass before anything else reaches the store; a failed pass leaves the opening alone.
    this.on(
      'ready',
      (opening) =>
        this.credentialPass?.(opening as ShopDatabase).catch((error: unknown) => {
          console.error(error);
        }),
      true,
    );
  }

  /** Gives the pass over stored credentials; set before the first opening. */
  giveCredentialPass(pass: CredentialPass): void {
    this.credentialPass = pass;
  }

  /** Gives the initial accounts; needed before the first opening that may have to create them. */
  giveAccountSeeding(seeding: AccountSeeding): void {
    this.seeding = seeding;
  }

  /** Listens to the upgrade of an older database; set before the first opening. */
  watchUpgrade(listener: UpgradeListener): void {
    this.upgradeListener = listener;
  }

  override open() {
    return Dexie.Promise.resolve(
      Promise.all([this.prepareSeedsIfNeeded(), this.checkStoredLayout()]),
    )
      .then(() => super.open())
      .then(
        (opened) => {
          this.endUpgrade({ kind: 'done' });
          return opened;
        },
        (error: unknown) => {
          if (this.upgrading) this.endUpgrade({ kind: 'failed', error });
          else this.tellUpgrade({ kind: 'unopenable', error });
          throw error;
        },
      );
  }

  /** Refuses, before anything is written, a stored database whose layout conflicts with this build's. */
  private async checkStoredLayout(): Promise<void> {
    if (this.isOpen() || !this.factory || this.refusal.error) return;
    try {
      const conflict = await storedLayoutConflict(this.factory, this.name);
      if (conflict !== undefined) this.refusal.error = new StoredLayoutError(conflict);
    } catch {
      // A database that cannot be read here fails the opening itself, with its own error.
    }
  }

  private tellUpgrade(event: UpgradeEvent): void {
    if (event.kind === 'progress') this.upgrading = true;
    try {
      this.upgradeListener?.(event);
    } catch {
      // What the screen does with the news must never break the upgrade itself.
    }
  }

  private endUpgrade(event: UpgradeEvent): void {
    if (!this.upgrading) return;
    this.upgrading = false;
    this.tellUpgrade(event);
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
  return readStoredAsIs(
    factory,
    name,
    (database) =>
      database.objectStoreNames.contains('users')
        ? requestResult(database.transaction('users').objectStore('users').count())
        : 0,
    0,
  );
}
