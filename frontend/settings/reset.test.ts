import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { db } from '../database/db';
import { databaseName } from '../database/schema';
import { deletionBlockedMessage, resetAppData, resetDatabase } from './reset';

function openRaw(name: string): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(name);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function databaseNames(): Promise<string[]> {
  return (await indexedDB.databases()).map((info) => info.name!);
}

let other: IDBDatabase | undefined;

beforeEach(async () => {
  await db.open();
  await db.contacts.add({ name: 'Rabe' } as never);
  localStorage.setItem('grossiste-current-user', '{"id":1}');
  sessionStorage.setItem('x', '1');
});

afterEach(() => {
  other?.close();
  other = undefined;
});

describe.each([
  ['resetDatabase', (waitMs?: number) => resetDatabase(waitMs)],
  [
    'resetAppData',
    async (waitMs?: number) => {
      const result = await resetAppData(waitMs);
      if (!result.ok) throw new Error(result.message);
    },
  ],
])('%s', (_, reset) => {
  it('deletes the database after closing it, then empties both storages', async () => {
    await reset();
    expect(await databaseNames()).not.toContain(databaseName);
    expect(localStorage.length + sessionStorage.length).toBe(0);
    await expect(db.contacts.count()).rejects.toThrow();
  });

  it('fails while another connection holds the database, leaving the storages', async () => {
    // A connection of another window that does not give way.
    other = await openRaw(databaseName);
    other.onversionchange = () => {};
    await expect(reset(200)).rejects.toThrow(deletionBlockedMessage);
    expect(localStorage.getItem('grossiste-current-user')).toBe('{"id":1}');
    expect(sessionStorage.getItem('x')).toBe('1');

    // Told it failed, the user keeps the data even once that connection closes.
    other.close();
    other = undefined;
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(await databaseNames()).toContain(databaseName);
    const reopened = await openRaw(databaseName);
    const count = await new Promise<number>((resolve) => {
      const request = reopened.transaction('contacts').objectStore('contacts').count();
      request.onsuccess = () => resolve(request.result);
    });
    reopened.close();
    expect(count).toBe(1);
    expect(reopened.version).toBe(db.verno * 10);
    expect(localStorage.getItem('grossiste-current-user')).toBe('{"id":1}');
  });

  it('waits for a connection that closes a moment after being asked to', async () => {
    // A page that has just left closes its connection late: the deletion goes through.
    other = await openRaw(databaseName);
    const late = other;
    late.onversionchange = () => setTimeout(() => late.close(), 100);
    await reset(5_000);
    expect(await databaseNames()).not.toContain(databaseName);
    expect(localStorage.length + sessionStorage.length).toBe(0);
  });
});
