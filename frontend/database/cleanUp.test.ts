import { beforeEach, describe, expect, it } from 'vitest';
import { cleanUpOldDatabases } from './cleanUp';
import { createRawDatabase } from './testing/rawDatabase';

async function databaseNames(): Promise<string[]> {
  return (await indexedDB.databases()).map((d) => d.name!).sort();
}

describe('cleanUpOldDatabases', () => {
  beforeEach(() => {
    localStorage.clear();
    sessionStorage.clear();
  });

  it.each([null, 'DONE', 'true'])(
    'with marker %s removes the old databases and keys, then marks itself done',
    async (marker) => {
      if (marker !== null) localStorage.setItem('tiraso-clean-database-2026-07-v2', marker);
      for (const name of ['MorveloDb', 'MorveloDbClean202607', 'MorveloDbClean202607V2']) {
        await createRawDatabase(name, 10, []);
      }
      localStorage.setItem('grossiste-current-user', '{"id":1}');
      localStorage.setItem('grossiste-invoice-format', 'A4');
      localStorage.setItem('grossiste-default-invoice-format', 'THERMAL_80');
      sessionStorage.setItem('x', 'y');

      cleanUpOldDatabases();

      expect(localStorage.getItem('grossiste-current-user')).toBeNull();
      expect(localStorage.getItem('grossiste-invoice-format')).toBeNull();
      expect(localStorage.getItem('grossiste-default-invoice-format')).toBe('THERMAL_80');
      expect(localStorage.getItem('tiraso-clean-database-2026-07-v2')).toBe('done');
      expect(sessionStorage.length).toBe(0);
      await expect.poll(databaseNames).toEqual(['MorveloDbClean202607V2']);
    },
  );

  it('does nothing once done: a user who signed in since stays signed in', () => {
    localStorage.setItem('tiraso-clean-database-2026-07-v2', 'done');
    localStorage.setItem('grossiste-current-user', '{"id":1}');
    sessionStorage.setItem('x', 'y');
    cleanUpOldDatabases();
    expect(localStorage.getItem('grossiste-current-user')).toBe('{"id":1}');
    expect(sessionStorage.getItem('x')).toBe('y');
  });
});
