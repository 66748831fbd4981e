// Purchase orders recorded as drafts: the dialog's line rules and the save.
import { getCurrentUser } from '../accounts/session';
import { logActivity } from '../database/activityLog';
import { db } from '../database/db';
import type { Contact } from '../credits/records';
import { utcMidnight } from './fields';
import type { Product, PurchaseOrder, PurchaseOrderItem } from './records';
import { PurchaseOrderStatus } from './records';
import { Refusal } from './refusal';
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
  const value = text.trim() === '' ? 0 : Number(text);
  const next = { ...line, [field]: value };
  const product = products.find((p) => p.id === line.productId);
  if (product) {
    next.name = product.name;
    next.unit = productDisplayUnit(product);
  }
  next.total = next.quantity * next.unitPrice;
  return next;
}

export const linesTotal = (lines: readonly PurchaseOrderItem[]): number =>
  lines.reduce((sum, line) => sum + line.total, 0);

export class PurchaseOrderError extends Refusal {}

export interface PurchaseOrderDraft {
  supplierId: string;
  orderDate: string;
  notes: string;
  lines: PurchaseOrderItem[];
}

/** Stores the draft order and logs it; returns its id. Throws PurchaseOrderError on a refusal. */
export async function savePurchaseOrder(
  draft: PurchaseOrderDraft,
  suppliers: readonly Contact[],
): Promise<number> {
  const items = draft.lines.filter((line) => Boolean(line.productId) && line.quantity > 0);
  if (draft.supplierId === '' || items.length === 0) {
    throw new PurchaseOrderError('Choisissez un fournisseur et au moins un produit.');
  }
  // An empty or unreadable day would store an invalid date, which the listing never shows.
  const orderDate = utcMidnight(draft.orderDate);
  if (!orderDate) throw new PurchaseOrderError('Choisissez la date du bon de commande.');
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
    'CREATE',
    'BONS DE COMMANDE',
    `Création du bon de commande #${id} pour ${supplier?.name ?? 'fournisseur'}`,
  );
  return id;
}
