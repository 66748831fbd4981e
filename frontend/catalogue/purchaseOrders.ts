// Purchase orders recorded as drafts: the dialog's line rules and the save.
import { getCurrentUser } from '../accounts/session';
import { logActivity } from '../database/activityLog';
import { db } from '../database/db';
import {
  type Contact,
  type Product,
  type PurchaseOrder,
  type PurchaseOrderItem,
  PurchaseOrderStatus,
} from '../database/records';
import { refused, succeeded, type Outcome } from '../database/outcome';
import { numberFieldText, parseNumberText, readNumberField } from '../ui/numberText';
import { readDayField } from '../ui/dayText';
import { utcMidnight } from '../database/days';
import { productDisplayUnit } from './units';

export function lineForProduct(product: Product, quantity = 1): PurchaseOrderItem {
  return {
    productId: product.id!,
    name: product.name,
    unit: productDisplayUnit(product),
    quantity,
    unitPrice: product.buyPrice,
    total: quantity * product.buyPrice,
  };
}

/** Choosing another product keeps the quantity and takes that product's buy price. */
export function changeLineProduct(line: PurchaseOrderItem, product: Product): PurchaseOrderItem {
  return lineForProduct(product, line.quantity);
}

/** A typed quantity or price; name and unit are refreshed from the product when it still exists. */
export function changeLineNumber(
  line: PurchaseOrderItem,
  field: 'quantity' | 'unitPrice',
  text: string,
  products: readonly Product[],
): PurchaseOrderItem {
  // While typing, a text that is no number yet counts as 0; the save refuses it by name.
  const value = parseNumberText(text) ?? 0;
  const next = { ...line, [field]: value };
  const product = products.find((p) => p.id === line.productId);
  if (product) {
    next.name = product.name;
    next.unit = productDisplayUnit(product);
  }
  next.total = next.quantity * next.unitPrice;
  return next;
}

/** The quantity and price of a line as its fields show them. */
export interface LineTexts {
  quantity: string;
  unitPrice: string;
}

export const lineTextsOf = (line: PurchaseOrderItem): LineTexts => ({
  quantity: numberFieldText(line.quantity),
  unitPrice: numberFieldText(line.unitPrice),
});

/**
 * Checks that every typed quantity and price reads as a number (an empty one counts as 0),
 * so that no line is saved with a figure the user did not mean.
 */
export function checkLineTexts(texts: readonly LineTexts[]): Outcome {
  for (const [index, line] of texts.entries()) {
    for (const [text, label] of [
      [line.quantity, `Quantité ${index + 1}`],
      [line.unitPrice, `Prix unitaire ${index + 1}`],
    ]) {
      const read = readNumberField(text, label, 0);
      if (!read.ok) return refused(read.message);
    }
  }
  return succeeded();
}

export const linesTotal = (lines: readonly PurchaseOrderItem[]): number =>
  lines.reduce((sum, line) => sum + line.total, 0);

export interface PurchaseOrderDraft {
  supplierId: string;
  orderDate: string;
  notes: string;
  lines: PurchaseOrderItem[];
}

/** Stores the draft order and logs it; gives its id, or the refusal when nothing was stored. */
export async function savePurchaseOrder(
  draft: PurchaseOrderDraft,
  suppliers: readonly Contact[],
): Promise<Outcome<number>> {
  const items = draft.lines.filter((line) => Boolean(line.productId) && line.quantity > 0);
  if (draft.supplierId === '' || items.length === 0) {
    return refused('Choisissez un fournisseur et au moins un produit.');
  }
  // An empty or unreadable day would store an invalid date, which the listing never shows.
  const day = readDayField(draft.orderDate, 'Date du bon de commande');
  if (!day.ok) return day;
  const orderDate = utcMidnight(day.value);
  if (!orderDate) return refused('Choisissez la date du bon de commande.');
  const supplierId = Number(draft.supplierId);
  const order: PurchaseOrder = {
    supplierId,
    orderDate,
    status: PurchaseOrderStatus.DRAFT,
    notes: draft.notes,
    items,
    total: linesTotal(items),
    createdAt: new Date(),
  };
  const userId = getCurrentUser()?.id;
  if (userId !== undefined) order.createdByUserId = userId;
  const id = (await db.purchaseOrders.add(order)) as number;
  const supplier = suppliers.find((s) => s.id === supplierId);
  await logActivity(
    getCurrentUser()?.id,
    'CREATE',
    'BONS DE COMMANDE',
    `Création du bon de commande #${id} pour ${supplier?.name ?? 'fournisseur'}`,
  );
  return succeeded(id);
}
