import { db } from '../database/db';
import type { ShopConfig } from '../database/records';

export const defaultBackgroundColor = '#40e0d0';

/** Window event by which the configuration page announces a colour being chosen (its detail). */
export const backgroundPreviewEvent = 'tiraso-background-preview';

const colorCodePattern = /^#[0-9a-fA-F]{6}$/;

export function isValidColorCode(value: unknown): value is string {
  return typeof value === 'string' && colorCodePattern.test(value);
}

/** The record in use: the first of the store in key order, or undefined when there is none. */
export function readShopConfig(): Promise<ShopConfig | undefined> {
  return db.config.toCollection().first();
}

/** The fields of the record in the order in which it is stored, and so shown in a backup. */
const configFields = [
  'shopName',
  'shopAddress',
  'shopPhone',
  'shopNIF',
  'shopSTAT',
  'tvaPercentage',
  'currency',
  'logo',
  'appBackgroundColor',
] as const satisfies readonly (keyof ShopConfig)[];

/** The record with its fields in the stored order, the key last; absent fields are left out. */
function inStoredOrder(config: ShopConfig, id: number | undefined): ShopConfig {
  const record: Partial<ShopConfig> = {};
  for (const field of configFields) {
    if (config[field] !== undefined) Object.assign(record, { [field]: config[field] });
  }
  if (id !== undefined) record.id = id;
  return record as ShopConfig;
}

/** Replaces the record in use whole (adds one when the store is empty); returns its id. */
export async function writeShopConfig(config: ShopConfig): Promise<number> {
  return db.transaction('rw', db.config, async () => {
    const current = await readShopConfig();
    return db.config.put(inStoredOrder(config, current?.id));
  });
}

/** Background colour of the application: a valid previewed code, else the stored one, else the default. */
export function effectiveBackgroundColor(
  previewed: string | null | undefined,
  stored: ShopConfig | undefined,
): string {
  if (isValidColorCode(previewed)) return previewed;
  if (isValidColorCode(stored?.appBackgroundColor)) return stored.appBackgroundColor;
  return defaultBackgroundColor;
}
