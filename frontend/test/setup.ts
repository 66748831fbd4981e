// Every test file gets a fresh in-memory IndexedDB and a clean local storage.
import 'fake-indexeddb/auto';
import '@testing-library/jest-dom/vitest';
import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';
import { hashClearCredentials } from '../accounts/accountStore';
import { accountSeeding } from '../accounts/seededAccounts';
import { db } from '../database/db';

db.giveAccountSeeding(accountSeeding);
db.giveCredentialPass(hashClearCredentials);

// Screens wait on IndexedDB and live queries: on a loaded machine the default second of
// `findBy…`/`waitFor` runs out before a correct screen has drawn.
configure({ asyncUtilTimeout: 10_000 });

// Without vitest globals Testing Library cannot register its own clean-up: unmount what each
// test drew, so that no live query or pending render outlives its test (or the test file).
afterEach(() => {
  cleanup();
});
