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

/** Replaces the record in use whole (adds one when the store is empty); returns its id. */
export async function writeShopConfig(config: ShopConfig): Promise<number> {
  return db.transaction('rw', db.config, async () => {
    const current = await readShopConfig();
    const record: ShopConfig = { ...config };
    if (current?.id !== undefined) record.id = current.id;
    else delete record.id;
    return db.config.put(record);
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
