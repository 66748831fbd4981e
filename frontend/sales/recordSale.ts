// Recording a counter sale: one transaction checks the basket against the stored stock, takes
// the shift the sale belongs to, and writes the sale, its lines, the stock decrease and either
// the customer's debt or the takings. Checking inside the write lets a sale start at once,
// reads the products once, and stops a second press from passing the stock check too.
import type { DBCoreTransaction, Transaction } from 'dexie';
import { getCurrentUser } from '../accounts/session';
import { applyStockChanges, type StockChangeAuthor } from '../catalogue/stockChanges';
import { findOrAddCustomer } from '../credits/contacts';
import { addCredit, type CreditInput } from '../credits/credits';
import { logActivity } from '../database/activityLog';
import { db } from '../database/db';
import { CreditType, PaymentMethod } from '../database/enums';
import {
  type Contact,
  type Product,
  type Sale,
  type SaleItem,
  StockMovementType,
} from '../database/records';
import { formatMoney } from '../database/format';
import { figureForWrite } from '../database/readForWrite';
import { readObject, readProduct } from '../database/readRecord';
import { outcomeOf, Refusal, refused, succeeded, type Outcome } from '../database/outcome';
import { readDayField } from '../ui/dayText';
import { endOfLocalDay } from '../database/days';
import { bookSaleTakings } from '../cashbook/journal';
import {
  allowsFractionalSale,
  basketProfit,
  basketTotal,
  quantityTolerance,
  roundQuantity,
  type Basket,
} from './basket';
import { newestOpenShift, openShiftForSale } from '../cashbook/shifts';

export interface SaleForm {
  basket: Basket;
  /** The registered customer chosen, or undefined for "Client de passage". */
  customerId?: number;
  walkInName: string;
  walkInPhone: string;
  walkInAddress: string;
  paymentMethod: PaymentMethod;
  paymentRef: string;
  isCredit: boolean;
  /** The due day of a credit sale as a date field gives it (yyyy-mm-dd), or empty. */
  dueDay: string;
  /**
   * The customer contacts the screen holds, in id order, among which a typed name is looked
   * up; read from the store when not given.
   */
  customers?: readonly Contact[];
}

/**
 * The new sale's id; undefined when no shift could be found or opened, which ends the action
 * without a message. A refusal or a failed transaction carries the message to show.
 */
export type SaleOutcome = Outcome<number | undefined>;

export const saleFailedMessage =
  'La vente n’a pas pu être enregistrée. Aucune donnée du panier ni du stock n’a été modifiée.';

const stockShortMessage = (name: string) => `Stock insuffisant pour ${name}.`;

function isWhole(quantity: number): boolean {
  return Math.abs(quantity - Math.round(quantity)) <= quantityTolerance;
}

/** The checks that need no stored record, in their order; returns the refusal message, if any. */
export function formRefusal(form: SaleForm): string | undefined {
  if (form.basket.length === 0) return 'Ajoutez au moins un produit.';
  if (form.isCredit && form.customerId === undefined && form.walkInName.trim() === '') {
    return 'Pour une vente à crédit, choisissez un client existant ou saisissez le nom du client.';
  }
  if (form.isCredit) {
    const dueDay = readDayField(form.dueDay, 'Échéance');
    if (!dueDay.ok) return dueDay.message;
  }
  return undefined;
}

/**
 * The stock checks of the lines, in basket order, against the products as stored (one entry
 * per line, undefined for a product gone): the first failing line gives the refusal message.
 */
export function stockRefusal(
  basket: Basket,
  stored: readonly (Product | undefined)[],
): string | undefined {
  for (const [index, line] of basket.entries()) {
    const product = stored[index];
    if (!product || line.qty - product.currentStock > quantityTolerance) {
      return stockShortMessage(line.product.name);
    }
    if (!allowsFractionalSale(product) && !isWhole(line.qty)) {
      return `${line.product.name} se vend uniquement en quantité entière.`;
    }
  }
  return undefined;
}

/**
 * A stored product as a sale computes from it: its stock and prices read as the sales screen
 * shows them ("1 000" is a thousand); one that cannot be read refuses the sale.
 */
export function productForSale(record: unknown): Product {
  const shown = readProduct(record);
  const stored = readObject(record);
  const named = (what: string) => `${what} du produit « ${shown.name} »`;
  return {
    ...shown,
    currentStock: figureForWrite(stored.currentStock, named('le stock')),
    sellPrice: figureForWrite(stored.sellPrice, named('le prix de vente')),
    buyPrice: figureForWrite(stored.buyPrice, named('le prix d’achat')),
  };
}

function saleRecord(form: SaleForm, shiftId: number, now: Date, customerId?: number): Sale {
  const sale: Sale = {
    date: now,
    totalAmount: basketTotal(form.basket),
    totalProfit: basketProfit(form.basket),
    paymentMethod: form.paymentMethod,
    paymentDate: now,
    isCredit: form.isCredit,
    isSpecialCustomerProfit: false,
    shiftId,
  };
  if (customerId !== undefined) sale.customerId = customerId;
  if (form.paymentRef !== '') sale.paymentRef = form.paymentRef;
  if (form.walkInName !== '') sale.walkInCustomerName = form.walkInName;
  if (form.walkInPhone !== '') sale.walkInCustomerPhone = form.walkInPhone;
  if (form.walkInAddress !== '') sale.walkInCustomerAddress = form.walkInAddress;
  const user = getCurrentUser();
  if (user?.id !== undefined) sale.createdByUserId = user.id;
  return sale;
}

interface SoldLine {
  product: Product & { id: number };
  quantity: number;
  previousStock: number;
  newStock: number;
}

/** The basket's products as stored (and checked), each with the stock its line leaves. */
function soldLines(basket: Basket, stored: readonly (Product | undefined)[]): SoldLine[] {
  // A product listed twice takes both quantities from one running stock.
  const running = new Map<number, number>();
  return basket.map((line, index) => {
    const product = stored[index];
    if (product?.id === undefined) throw new Error('Produit introuvable');
    const previousStock = running.get(product.id) ?? product.currentStock;
    const newStock = roundQuantity(previousStock - line.qty);
    running.set(product.id, newStock);
    // Each line was checked alone; two lines of one product must not take more than its stock.
    if (newStock < -quantityTolerance) throw new Error(stockShortMessage(product.name));
    return { product: { ...product, id: product.id }, quantity: line.qty, previousStock, newStock };
  });
}

/**
 * Lines, then the stock decreases with their stock-out movements, in basket order. The writes
 * are asked for together: the transaction runs them in that order with no wait in between.
 */
async function writeLines(
  tx: Transaction,
  saleId: number,
  lines: readonly SoldLine[],
  author: StockChangeAuthor,
): Promise<SaleItem[]> {
  const items: SaleItem[] = lines.map(({ product, quantity }) => ({
    saleId,
    productId: product.id,
    quantity,
    priceAtSale: product.sellPrice,
    costAtSale: product.buyPrice,
    profitAtSale: quantity * (product.sellPrice - product.buyPrice),
  }));
  const [itemIds] = await Promise.all([
    db.saleItems.bulkAdd(items, { allKeys: true }),
    applyStockChanges(
      tx,
      lines.map(({ product, quantity, previousStock, newStock }) => ({
        productId: product.id,
        type: StockMovementType.OUT,
        previousStock,
        quantityAdded: -quantity,
        newStock,
        costPriceAtTime: product.buyPrice,
        sellPriceAtTime: product.sellPrice,
        comment: `Vente flash #${saleId}`,
      })),
      author,
    ),
  ]);
  return items.map((item, index) => ({ ...item, id: itemIds[index] }));
}

/** A sale as stored, with its lines. */
export interface RecordedSale {
  sale: Sale & { id: number };
  items: SaleItem[];
}

/**
 * The products of the given ids as the transaction reads them, kept by the transaction (the
 * database layer's cache of one read), so that the stock update later in the same transaction
 * takes them from there instead of asking the database a second time.
 */
function readForUpdate(tx: Transaction, ids: number[]): Promise<(Product | undefined)[]> {
  return db.products.core.getMany({
    trans: tx.idbtrans as unknown as DBCoreTransaction,
    keys: ids,
    cache: 'clone',
  }) as Promise<(Product | undefined)[]>;
}

/**
 * The one transaction of a sale; returns what it stored, or undefined when no shift is open
 * (then nothing is written). A stock refusal is thrown as a `Refusal`.
 */
function writeSale(form: SaleForm): Promise<RecordedSale | undefined> {
  // Only the stores this sale writes: a cash sale need not wait for a read of the customers.
  const owed = form.isCredit ? [db.credits, db.contacts] : [db.financialTransactions];
  return db.transaction(
    'rw',
    [db.sales, db.saleItems, db.products, db.stockMovements, db.shifts, ...owed],
    async (tx) => {
      // One read of the basket's products, in basket order, for the checks and the lines.
      const [records, shift] = await Promise.all([
        readForUpdate(
          tx,
          form.basket.map((line) => line.product.id ?? -1),
        ),
        newestOpenShift(),
      ]);
      const stored = records.map((record) => (record ? productForSale(record) : undefined));
      const refusal = stockRefusal(form.basket, stored);
      if (refusal) throw new Refusal(refusal);
      if (shift?.id === undefined) return undefined;
      const shiftId = shift.id;

      const now = new Date();
      const userId = getCurrentUser()?.id;
      let customerId = form.customerId;
      if (form.isCredit && customerId === undefined) {
        customerId = await findOrAddCustomer(
          tx,
          { name: form.walkInName, phone: form.walkInPhone, address: form.walkInAddress },
          form.customers,
        );
      }

      const sale = saleRecord(form, shiftId, now, customerId);
      const saleId = await db.sales.add(sale);
      const author = { date: now, userId };
      const lines = writeLines(tx, saleId, soldLines(form.basket, stored), author);
      let owing: Promise<unknown>;
      if (form.isCredit && customerId !== undefined) {
        const credit: CreditInput = {
          contactId: customerId,
          type: CreditType.CUSTOMER_CREDIT,
          amount: sale.totalAmount,
          description: `Vente à crédit #${saleId}`,
          date: now,
        };
        const dueDate = endOfLocalDay(form.dueDay.trim());
        if (dueDate) credit.dueDate = dueDate;
        owing = addCredit(tx, credit);
      } else {
        owing = bookSaleTakings(tx, { saleId, totalAmount: sale.totalAmount, shiftId }, now);
      }
      const [items] = await Promise.all([lines, owing]);
      return { sale: { ...sale, id: saleId }, items };
    },
  );
}

/**
 * Writes the sale; with no shift open, opens one on its own first (it stays open even when the
 * sale then fails) and writes again. Undefined when still no shift is open.
 */
async function writeSaleInShift(form: SaleForm): Promise<Outcome<RecordedSale | undefined>> {
  const first = await outcomeOf(() => writeSale(form));
  if (!first.ok || first.value !== undefined) return first;
  const shift = await openShiftForSale();
  if (shift?.id === undefined) return first;
  return outcomeOf(() => writeSale(form));
}

export function saleLogDescription(isCredit: boolean, totalAmount: number): string {
  return `Vente flash${isCredit ? ' à crédit' : ''} enregistrée pour ${formatMoney(totalAmount)}`;
}

/**
 * Records the sale described by the form. Refusals and failures come back with the message
 * the screen shows; a shift opened for the sale stays open even when the sale fails.
 * `onStored` runs as soon as the sale is stored, before the activity log is written, so that
 * the screen shows the new sale and clears its form without waiting for the log.
 */
export async function recordSale(
  form: SaleForm,
  onStored?: (recorded: RecordedSale) => void,
): Promise<SaleOutcome> {
  const refusal = formRefusal(form);
  if (refusal) return refused(refusal);

  let written: Outcome<RecordedSale | undefined>;
  try {
    written = await writeSaleInShift(form);
  } catch (error) {
    console.error('Enregistrement de la vente impossible', error);
    return refused(saleFailedMessage);
  }
  if (!written.ok) return written;
  const recorded = written.value;
  if (recorded === undefined) return succeeded(undefined);

  onStored?.(recorded);
  // The sale is stored: a failed log entry must not leave the basket ready to be sold again.
  try {
    await logActivity(
      getCurrentUser()?.id,
      'CREATE',
      'VENTES',
      saleLogDescription(form.isCredit, recorded.sale.totalAmount),
    );
  } catch (error) {
    console.error('Journal d’activité : la vente n’a pas pu être notée', error);
  }
  return succeeded(recorded.sale.id);
}

export const defaultPaymentMethod = PaymentMethod.CASH;
