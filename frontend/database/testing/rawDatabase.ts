// Raw IndexedDB helpers for tests: databases written the way earlier builds left them.
import { schemaLayouts } from '../schema';

export interface StoreLayout {
  name: string;
  indexes: { name: string; unique: boolean }[];
}

/** The store layouts that schema version `version` declares. */
export function layoutOfVersion(version: number): StoreLayout[] {
  const merged: Record<string, string> = {};
  for (let v = 5; v <= version; v++) Object.assign(merged, schemaLayouts[v] ?? {});
  return Object.entries(merged).map(([name, spec]) => ({
    name,
    indexes: spec
      .split(',')
      .slice(1)
      .map((part) => part.trim())
      .map((part) => ({ name: part.replace('&', ''), unique: part.startsWith('&') })),
  }));
}

function promised<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/** Creates `name` at IndexedDB version `idbVersion` with the given stores and records. */
export function createRawDatabase(
  name: string,
  idbVersion: number,
  stores: StoreLayout[],
  records: Record<string, object[]> = {},
): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(name, idbVersion);
    request.onupgradeneeded = () => {
      const database = request.result;
      for (const store of stores) {
        const objectStore = database.createObjectStore(store.name, {
          keyPath: 'id',
          autoIncrement: true,
        });
        for (const index of store.indexes) {
          objectStore.createIndex(index.name, index.name, { unique: index.unique });
        }
      }
      const tx = request.transaction!;
      for (const [storeName, list] of Object.entries(records)) {
        for (const record of list) tx.objectStore(storeName).add(record);
      }
    };
    request.onsuccess = () => {
      request.result.close();
      resolve();
    };
    request.onerror = () => reject(request.error);
  });
}

export interface RawSnapshot {
  version: number;
  stores: Record<string, { keyPath: unknown; autoIncrement: boolean; indexes: string[] }>;
  records: Record<string, Record<string, unknown>[]>;
}

/** Reads a database's version, layout and every record without changing it. */
export async function readRawDatabase(name: string): Promise<RawSnapshot> {
  const database = await promised(indexedDB.open(name));
  try {
    const names = Array.from(database.objectStoreNames);
    const snapshot: RawSnapshot = { version: database.version, stores: {}, records: {} };
    if (names.length === 0) return snapshot;
    const tx = database.transaction(names, 'readonly');
    for (const storeName of names) {
      const store = tx.objectStore(storeName);
      snapshot.stores[storeName] = {
        keyPath: store.keyPath,
        autoIncrement: store.autoIncrement,
        indexes: Array.from(store.indexNames)
          .map((indexName) => {
            const index = store.index(indexName);
            return `${index.unique ? '&' : ''}${indexName}:${String(index.keyPath)}${index.multiEntry ? '*' : ''}`;
          })
          .sort(),
      };
      snapshot.records[storeName] = await promised(store.getAll());
    }
    return snapshot;
  } finally {
    database.close();
  }
}
