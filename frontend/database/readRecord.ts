// Reading stored records that may not have the shape their type promises (an old version,
// a hand-edited backup, a foreign tool). Pages show such values through these helpers and
// never rewrite the record: what is stored stays as it was.
import { ProductUnit } from './enums';
import type { ManualInventory, Product, PurchaseOrder, PurchaseOrderStatus } from './records';

/** A value shown as text: numbers and flags in their text form, objects as JSON. */
export function readText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value === undefined || value === null) return '';
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') {
    return String(value);
  }
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? '' : value.toISOString();
  try {
    return JSON.stringify(value) ?? '';
  } catch {
    // A cyclic or otherwise unprintable object.
    return '';
  }
}

/** A value as a number: numeric text gives its number, anything else that is not a finite number gives 0. */
export function readNumber(value: unknown): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : 0;
  if (typeof value === 'string') {
    const number = value.trim() === '' ? 0 : Number(value);
    return Number.isFinite(number) ? number : 0;
  }
  if (typeof value === 'boolean') return value ? 1 : 0;
  return 0;
}

/** A value as a list: anything that is not a list counts as empty. */
export function readList<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

/** A value as a date: a valid date, an ISO-8601 text or a number of milliseconds that makes one. */
export { readMoment as readDate } from './days';

/** A value as a plain object whose fields can be read; anything else gives an empty one. */
export function readObject(value: unknown): Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}

// Stored records as the pages show them: each text field as text, each figure as a number,
// each list as a list. Dates are passed on as stored; the date formatters show a value that
// is no date as "-". The copy is for showing only; nothing is written back.

const optionalText = (value: unknown): string | undefined =>
  value === undefined || value === null ? undefined : readText(value);
const optionalNumber = (value: unknown): number | undefined =>
  value === undefined || value === null ? undefined : readNumber(value);
const readId = (value: unknown): number | undefined =>
  typeof value === 'number' ? value : undefined;

export function readProduct(record: unknown): Product {
  const value = readObject(record);
  return {
    ...(value as Partial<Product>),
    id: readId(value.id),
    name: readText(value.name),
    unit: (readText(value.unit) || ProductUnit.OTHER) as ProductUnit,
    otherUnit: readText(value.otherUnit),
    buyPrice: readNumber(value.buyPrice),
    sellPrice: readNumber(value.sellPrice),
    currentStock: readNumber(value.currentStock),
    purchaseUnit: optionalText(value.purchaseUnit),
    purchaseUnitQuantity: optionalNumber(value.purchaseUnitQuantity),
    packageBuyPrice: optionalNumber(value.packageBuyPrice),
    retailNote: optionalText(value.retailNote),
    allowFractionSale: value.allowFractionSale !== false,
    entryDate: value.entryDate as Date,
    lastUpdated: value.lastUpdated as Date,
  };
}

export function readManualInventory(record: unknown): ManualInventory {
  const value = readObject(record);
  return {
    ...(value as Partial<ManualInventory>),
    id: readId(value.id),
    date: value.date as Date,
    createdAt: value.createdAt as Date,
    title: readText(value.title),
    responsible: readText(value.responsible),
    reason: readText(value.reason),
    notes: readText(value.notes),
    items: readList(value.items)
      .filter((item) => typeof item === 'object' && item !== null)
      .map((item) => {
        const line = readObject(item);
        return {
          productName: readText(line.productName),
          theoreticalQuantity: readNumber(line.theoreticalQuantity),
          countedQuantity: readNumber(line.countedQuantity),
          observation: readText(line.observation),
        };
      }),
  };
}

export function readPurchaseOrder(record: unknown): PurchaseOrder {
  const value = readObject(record);
  return {
    ...(value as Partial<PurchaseOrder>),
    id: readId(value.id),
    supplierId: readNumber(value.supplierId),
    orderDate: value.orderDate as Date,
    createdAt: value.createdAt as Date,
    status: readText(value.status) as PurchaseOrderStatus,
    notes: readText(value.notes),
    total: readNumber(value.total),
    items: readList(value.items)
      .filter((item) => typeof item === 'object' && item !== null)
      .map((item) => {
        const line = readObject(item);
        return {
          productId: readNumber(line.productId),
          name: readText(line.name),
          unit: readText(line.unit),
          quantity: readNumber(line.quantity),
          unitPrice: readNumber(line.unitPrice),
          total: readNumber(line.total),
        };
      }),
  };
}
