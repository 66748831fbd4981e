// Reading stored records that may not have the shape their type promises (an old version,
// a hand-edited backup, a foreign tool). Pages show such values through these helpers and
// never rewrite the record: what is stored stays as it was.
import { ProductUnit } from './enums';
import { readNumberText } from './numberText';
import type {
  ManualInventory,
  Product,
  PurchaseOrder,
  PurchaseOrderStatus,
  Sale,
  SaleItem,
  StockMovement,
} from './records';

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

/**
 * How a stored figure reads: a finite number stays; numeric text gives its number, written
 * the French way too ("1 000", "12,5", "12.5"); a flag gives 1 or 0. Absent means undefined,
 * null or blank text. Anything else is unreadable: other text, a doubtful "150.000", a number
 * that is not finite, an object.
 */
export type StoredFigure =
  { kind: 'number'; value: number } | { kind: 'absent' } | { kind: 'unreadable' };

export function readFigure(value: unknown): StoredFigure {
  if (value === undefined || value === null) return { kind: 'absent' };
  if (typeof value === 'number') {
    return Number.isFinite(value) ? { kind: 'number', value } : { kind: 'unreadable' };
  }
  if (typeof value === 'boolean') return { kind: 'number', value: value ? 1 : 0 };
  if (typeof value === 'string') {
    if (value.trim() === '') return { kind: 'absent' };
    const reading = readNumberText(value);
    return reading.kind === 'number' ? reading : { kind: 'unreadable' };
  }
  return { kind: 'unreadable' };
}

/** A value as a number: what `readFigure` reads, and 0 for anything absent or unreadable. */
export function readNumber(value: unknown): number {
  const figure = readFigure(value);
  return figure.kind === 'number' ? figure.value : 0;
}

/**
 * A stored reference to another record (a contact id): a whole number, or text of digits
 * alone; undefined for anything else.
 */
export function readKey(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isSafeInteger(value) ? value : undefined;
  if (typeof value === 'string' && /^\s*\d+\s*$/.test(value)) {
    const key = Number(value);
    return Number.isSafeInteger(key) ? key : undefined;
  }
  return undefined;
}

/**
 * The key an account is stored under, as a record or the signed-in session holds it: a number,
 * or a text such as "7" that a restored backup or another tool may have given it.
 */
export function readAccountKey(value: unknown): number | string | undefined {
  return typeof value === 'number' || typeof value === 'string' ? value : undefined;
}

/** The distinct readable keys among stored references, in first-seen order. */
export function readKeys(values: readonly unknown[]): number[] {
  const keys = new Set<number>();
  for (const value of values) {
    const key = readKey(value);
    if (key !== undefined) keys.add(key);
  }
  return [...keys];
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
  readFigure(value).kind === 'absent' ? undefined : readNumber(value);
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

export function readStockMovement(record: unknown): StockMovement {
  const value = readObject(record);
  return {
    ...(value as Partial<StockMovement>),
    id: readId(value.id),
    productId: readKey(value.productId) as number,
    date: value.date as Date,
    quantityAdded: readNumber(value.quantityAdded),
    type: readText(value.type) as StockMovement['type'],
    previousStock: readNumber(value.previousStock),
    newStock: readNumber(value.newStock),
    costPriceAtTime: readNumber(value.costPriceAtTime),
    sellPriceAtTime: readNumber(value.sellPriceAtTime),
    comment: readText(value.comment),
  };
}

// A sale and its lines keep their keys as stored: the history and the documents find a sale
// and its lines by them.
export function readSale(record: unknown): Sale {
  const value = readObject(record);
  return {
    ...(value as Partial<Sale>),
    totalAmount: readNumber(value.totalAmount),
    totalProfit: readNumber(value.totalProfit),
  } as Sale;
}

export function readSaleItem(record: unknown): SaleItem {
  const value = readObject(record);
  return {
    ...(value as Partial<SaleItem>),
    quantity: readNumber(value.quantity),
    priceAtSale: readNumber(value.priceAtSale),
    costAtSale: readNumber(value.costAtSale),
    profitAtSale: readNumber(value.profitAtSale),
  } as SaleItem;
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
