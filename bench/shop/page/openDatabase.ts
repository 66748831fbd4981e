// Bench page: times the opening of the shop database through the application's own class,
// and one password check at the application's hashing cost.
import { hashCredential, verifyPassword } from '../../../frontend/accounts/credentials';
import { accountSeeding } from '../../../frontend/accounts/seededAccounts';
import { ShopDatabase, upgradeSteps } from '../../../frontend/database/ShopDatabase';
import { timedSteps } from './timedSteps';

async function openShopDatabase() {
  const started = performance.now();
  const db = new ShopDatabase({ seeding: accountSeeding });
  await db.open();
  const openMs = performance.now() - started;
  const version = db.backendDB().version;
  const counts: Record<string, number> = {};
  for (const table of db.tables) counts[table.name] = await table.count();
  db.close();
  return { openMs, version, counts };
}

async function timePasswordCheck() {
  const stored = await hashCredential('mot-de-passe');
  const started = performance.now();
  const ok = await verifyPassword('mot-de-passe', stored);
  return {
    checkMs: performance.now() - started,
    ok,
    form: stored.split('$').slice(0, 2).join('$'),
  };
}

Object.assign(window, { openShopDatabase, timePasswordCheck });

/** Opens with every upgrade step timed (ms per schema version); the rest of the time is layout work. */
async function openShopDatabaseTimingSteps() {
  const { steps, stepMs } = timedSteps(upgradeSteps);
  const started = performance.now();
  const db = new ShopDatabase({ seeding: accountSeeding, steps });
  await db.open();
  const openMs = performance.now() - started;
  db.close();
  return { openMs, stepMs };
}

Object.assign(window, { openShopDatabaseTimingSteps });
