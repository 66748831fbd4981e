// Bench page: the upgrade through the application's database class, with its own steps and
// done the naive way (every step a per-record modify over its whole store); each step is timed.
import { accountSeeding } from '../../../frontend/accounts/seededAccounts';
import {
  ShopDatabase,
  upgradeSteps,
  type UpgradeStep,
} from '../../../frontend/database/ShopDatabase';
import { timedSteps } from '../../shop/page/timedSteps';
import {
  completeCredit,
  completeManualInventory,
  completeProductEntryDate,
  completeProductType,
  completeSale,
} from '../../../frontend/database/upgradeSteps';

type Rule = (record: Record<string, unknown>) => unknown;

const perRecord =
  (store: string, rule: () => Rule): UpgradeStep =>
  (tx) => {
    const apply = rule();
    return tx
      .table(store)
      .toCollection()
      .modify((record: Record<string, unknown>) => {
        apply(record);
      });
  };

const naiveSteps: Record<number, UpgradeStep> = {
  6: perRecord('credits', () => completeCredit),
  7: perRecord('sales', () => completeSale),
  8: perRecord('products', () => {
    const now = new Date();
    return (product) => completeProductEntryDate(product, now);
  }),
  9: perRecord('manualInventories', () => {
    const now = new Date();
    return (inventory) => completeManualInventory(inventory, now);
  }),
  10: upgradeSteps[10],
  11: perRecord('products', () => completeProductType),
};

async function openTimed(chosen: Record<number, UpgradeStep>) {
  const { steps, stepMs } = timedSteps(chosen);
  const started = performance.now();
  const db = new ShopDatabase({ seeding: accountSeeding, steps });
  await db.open();
  const openMs = performance.now() - started;
  const sales = await db.sales.count();
  db.close();
  return { openMs, stepMs, sales };
}

Object.assign(window, {
  openNaive: () => openTimed(naiveSteps),
  openAsBuilt: () => openTimed(upgradeSteps),
});
