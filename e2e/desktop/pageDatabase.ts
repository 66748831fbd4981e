// Page-side helpers for scripts sent to the window, on the application's own database:
// `openDb()`, `all(store)`, `add(store, record)` (gives the new key), and `keepOwnerSession()`,
// which enters as the seeded owner the way a session kept from an earlier run does.
import { databaseName, sessionKey } from '../support/app';

export const pageDatabase = `
  const openDb = () => new Promise((done, fail) => {
    const request = indexedDB.open(${JSON.stringify(databaseName)});
    request.onsuccess = () => done(request.result);
    request.onerror = () => fail(request.error);
  });
  const all = async (store) => {
    const db = await openDb();
    try {
      return await new Promise((done, fail) => {
        const request = db.transaction(store).objectStore(store).getAll();
        request.onsuccess = () => done(request.result);
        request.onerror = () => fail(request.error);
      });
    } finally {
      db.close();
    }
  };
  const add = async (store, record) => {
    const db = await openDb();
    try {
      return await new Promise((done, fail) => {
        const tx = db.transaction(store, 'readwrite');
        const request = tx.objectStore(store).add(record);
        tx.oncomplete = () => done(request.result);
        tx.onerror = () => fail(tx.error);
      });
    } finally {
      db.close();
    }
  };
  const keepOwnerSession = async () => {
    const deadline = Date.now() + 60000;
    for (;;) {
      // Wait for the application's own opening: a database listed before it (the start-up check
      // of the stored layout) has no stores yet, and opening it here would create an empty one.
      const listed = await indexedDB.databases();
      const opened = listed.some(
        (d) => d.name === ${JSON.stringify(databaseName)} && (d.version ?? 0) >= 110);
      const owner = opened && (await all('users')).find((user) => user.username === 'gerant');
      if (owner) {
        delete owner.password;
        delete owner.recoveryAnswer;
        localStorage.setItem(${JSON.stringify(sessionKey)}, JSON.stringify(owner));
        return;
      }
      if (Date.now() > deadline) throw new Error('not seen: seeded owner');
      await new Promise((done) => setTimeout(done, 100));
    }
  };
`;
