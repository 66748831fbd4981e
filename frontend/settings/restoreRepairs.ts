// How the records of a backup are brought back: dates revived from their text, and incomplete
// or odd records repaired so that every screen can read them. Plain functions, no database.
import { legacyClearText } from '../accounts/credentials';
import { isOwed } from '../credits/credits';
import { readDate, readFigure, readText } from '../database/readRecord';
import type { StoreName } from '../database/schema';

type Fields = Record<string, unknown>;

export const backupDateFields: Readonly<Record<StoreName, readonly string[]>> = {
  products: ['entryDate', 'lastUpdated'],
  stockMovements: ['date'],
  contacts: [],
  sales: ['date', 'paymentDate'],
  saleItems: [],
  credits: ['date', 'dueDate'],
  financialTransactions: ['date'],
  shifts: ['openDate', 'closeDate'],
  config: [],
  personnel: ['createdAt'],
  manualInventories: ['date', 'createdAt'],
  users: ['createdAt', 'updatedAt', 'cinIssuedAt', 'hireDate'],
  purchaseOrders: ['orderDate', 'createdAt'],
  activityLogs: ['createdAt'],
};

const paymentDateFields = ['paymentDate', 'nextDueDate'];

/** An object with fields; a list is not a record. */
function isRecord(value: unknown): value is Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * A text or a number that reads as a valid time, as every screen reads a stored date (ISO-8601,
 * the engine's other forms, milliseconds), becomes a date; anything else, an impossible day
 * included, stays as it is.
 */
export function reviveDate(value: unknown): unknown {
  return readDate(value) ?? value;
}

function reviveFields(record: Fields, fields: readonly string[]): Fields {
  const copy = { ...record };
  for (const field of fields) {
    if (field in copy) copy[field] = reviveDate(copy[field]);
  }
  return copy;
}

export function reviveStoreDates(store: StoreName, records: readonly unknown[]): unknown[] {
  const fields = backupDateFields[store];
  return records.map((record) => {
    if (!isRecord(record)) return record;
    const copy = reviveFields(record, fields);
    if (store === 'credits' && Array.isArray(copy.paymentHistory)) {
      copy.paymentHistory = copy.paymentHistory.map((payment: unknown) => {
        if (!isRecord(payment)) return payment;
        const revived = reviveFields(payment, paymentDateFields);
        if (typeof revived.reason !== 'string') delete revived.reason;
        return revived;
      });
    }
    return copy;
  });
}

/**
 * A stored figure as every screen reads it (`readFigure`): a number, or numeric text written the
 * French way too ("1 500", "2 000,50"), gives that number; an absent one (missing, null, blank)
 * gives 0. A value that reads as no number stays as it stands: the screens show it as they did
 * before the backup, and nothing of what the file holds is lost.
 */
function restoredFigure(value: unknown, lowest = -Infinity): unknown {
  const figure = readFigure(value);
  if (figure.kind === 'unreadable') return value;
  return Math.max(lowest, figure.kind === 'number' ? figure.value : 0);
}

function notBelowZero(value: unknown): unknown {
  return restoredFigure(value, 0);
}

function isPresent(value: unknown): boolean {
  return value !== undefined && value !== null;
}

/** The stored forms (hashes) that a user record without credentials receives. */
export interface DefaultCredentials {
  password: string;
  recoveryAnswer: string;
}

export interface RepairContext {
  defaultCredentials: DefaultCredentials;
  /** The time given to records that lack their creation time. */
  now: Date;
}

const creditStatuses = new Set(['PENDING', 'PAID', 'PARTIAL']);
const roles = new Set(['OWNER', 'CASHIER', 'STOCK_MANAGER']);

const repairs: Partial<Record<StoreName, (record: Fields, context: RepairContext) => void>> = {
  products(product) {
    for (const field of ['currentStock', 'buyPrice', 'sellPrice']) {
      product[field] = notBelowZero(product[field]);
    }
  },
  sales(sale) {
    if (!isPresent(sale.isSpecialCustomerProfit)) sale.isSpecialCustomerProfit = false;
  },
  credits(credit) {
    const amount = notBelowZero(credit.amount);
    credit.amount = amount;
    for (const field of ['originalAmount', 'remainingAmount']) {
      credit[field] = notBelowZero(isPresent(credit[field]) ? credit[field] : amount);
    }
    if (!Array.isArray(credit.paymentHistory)) credit.paymentHistory = [];
    if (typeof credit.status !== 'string' || !creditStatuses.has(credit.status)) {
      // Only a remaining that reads as nothing owed, at the precision the screens show it,
      // settles the debt; an unreadable one does not.
      const remaining = readFigure(credit.remainingAmount);
      credit.status = remaining.kind === 'number' && !isOwed(remaining.value) ? 'PAID' : 'PENDING';
    }
  },
  users(user, { defaultCredentials, now }) {
    const username = readText(user.username).trim();
    user.username = username;
    user.password = legacyClearText(user.password) ?? defaultCredentials.password;
    const fullName = readText(user.fullName);
    user.fullName = fullName !== '' ? fullName : username || 'Utilisateur';
    if (typeof user.role !== 'string' || !roles.has(user.role)) user.role = 'CASHIER';
    const question = readText(user.recoveryQuestion);
    user.recoveryQuestion = question !== '' ? question : 'Code de récupération';
    user.recoveryAnswer = legacyClearText(user.recoveryAnswer) ?? defaultCredentials.recoveryAnswer;
    if (!isPresent(user.createdAt)) user.createdAt = now;
  },
  manualInventories(inventory, { now }) {
    const items = Array.isArray(inventory.items) ? (inventory.items as unknown[]) : [];
    inventory.items = items.filter(isRecord).map((item) => {
      const line: Fields = { ...item };
      line.productName = readText(item.productName).trim() || 'Produit';
      line.theoreticalQuantity = notBelowZero(item.theoreticalQuantity);
      line.countedQuantity = notBelowZero(item.countedQuantity);
      if (isPresent(item.observation)) line.observation = readText(item.observation);
      return line;
    });
    const title = readText(inventory.title);
    inventory.title = title !== '' ? title : 'Inventaire manuel';
    if (!isPresent(inventory.createdAt)) inventory.createdAt = now;
  },
  stockMovements(movement) {
    movement.quantityAdded = restoredFigure(movement.quantityAdded);
    for (const field of ['previousStock', 'newStock', 'costPriceAtTime']) {
      movement[field] = notBelowZero(movement[field]);
    }
    if (isPresent(movement.sellPriceAtTime)) {
      movement.sellPriceAtTime = notBelowZero(movement.sellPriceAtTime);
    }
  },
};

/**
 * The list written for a store: elements that are not records dropped, a repeated numeric id
 * keeping only the last record (at its own place), and the store's repairs applied to copies.
 */
export function normalizeStoreRecords(
  store: StoreName,
  records: readonly unknown[],
  context: RepairContext,
): Fields[] {
  const repair = repairs[store];
  const result: (Fields | undefined)[] = [];
  const placeOfId = new Map<number, number>();
  for (const element of records) {
    if (!isRecord(element)) continue;
    const copy: Fields = { ...element };
    if (typeof copy.id === 'number') {
      const earlier = placeOfId.get(copy.id);
      if (earlier !== undefined) result[earlier] = undefined;
      placeOfId.set(copy.id, result.length);
    }
    repair?.(copy, context);
    result.push(copy);
  }
  return result.filter((record): record is Fields => record !== undefined);
}
