const doneMarkerKey = 'tiraso-clean-database-2026-07-v2';
const obsoleteLocalKeys = ['grossiste-current-user', 'grossiste-invoice-format'];
const obsoleteDatabases = ['MorveloDb', 'MorveloDbClean202607'];

/**
 * Once per browser profile: removes what earlier builds left (their databases and
 * storage keys, which also signs the user out), then marks itself done.
 */
export function cleanUpOldDatabases(): void {
  if (localStorage.getItem(doneMarkerKey) === 'done') return;
  for (const key of obsoleteLocalKeys) localStorage.removeItem(key);
  sessionStorage.clear();
  for (const name of obsoleteDatabases) {
    try {
      const request = indexedDB.deleteDatabase(name);
      request.onerror = (event) => event.preventDefault();
    } catch {
      // A deletion that cannot even be requested is skipped.
    }
  }
  localStorage.setItem(doneMarkerKey, 'done');
}
