// Reads and writes the application's database straight through IndexedDB in the page,
// as earlier screens would have left it.
import type { Page } from 'playwright-core';
import { databaseName } from './app';

/** Fields that the application stores as dates; JSON carries them as text. */
const dateFields = ['entryDate', 'lastUpdated'];

/** A date value for any field of a seeded record (a field's text otherwise stays text). */
export const storedDate = (moment: Date) => ({ $date: moment.toISOString() });

/** Adds records to several stores in one transaction; returns the new ids per store. */
export async function seedStores(
  page: Page,
  stores: Record<string, object[]>,
): Promise<Record<string, number[]>> {
  return page.evaluate(
    async ({ name, stores, dateFields }) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open(name);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const tx = db.transaction(Object.keys(stores), 'readwrite');
      const ids: Record<string, number[]> = {};
      for (const [store, records] of Object.entries(stores)) {
        ids[store] = [];
        for (const record of records) {
          const revived = Object.fromEntries(
            Object.entries(record).map(([key, value]) => [
              key,
              dateFields.includes(key)
                ? new Date(value as string)
                : typeof value === 'object' && value !== null && '$date' in value
                  ? new Date((value as { $date: string }).$date)
                  : value,
            ]),
          );
          const request = tx.objectStore(store).add(revived);
          request.onsuccess = () => ids[store].push(request.result as number);
        }
      }
      await new Promise((resolve, reject) => {
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
      });
      db.close();
      return ids;
    },
    { name: databaseName, stores, dateFields },
  );
}

/** Every record of one store. */
export async function readStore(page: Page, store: string): Promise<Record<string, unknown>[]> {
  return page.evaluate(
    async ({ name, store }) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open(name);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const all = await new Promise<Record<string, unknown>[]>((resolve, reject) => {
        const request = db.transaction(store).objectStore(store).getAll();
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      db.close();
      return all;
    },
    { name: databaseName, store },
  );
}
