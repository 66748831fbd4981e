// Stock receipts and corrections outside a sale: what an update adds, its text, and the
// transaction that stores the product's new stock and its movement together.
import { getCurrentUser } from '../accounts/session';
import { logActivity } from '../database/activityLog';
import { db } from '../database/db';
import { outcomeOf, Refusal, type Outcome } from '../database/outcome';
import { parseNumberText, readNumberField } from '../ui/numberText';
import {
  figureForWrite,
  optionalFigureForWrite,
  unreadableValueMessage,
} from '../database/readForWrite';
import { readFigure, readObject, readProduct } from '../database/readRecord';
import { type Product, StockMovementType } from '../database/records';
import { applyStockChanges } from './stockChanges';
import { roundPrice, roundStock } from './rounding';
import { hasContent, productDisplayUnit, quantityText } from './units';

export type StockUpdateMode = 'PACKAGES' | 'UNITS' | 'SET_TOTAL';

export interface StockUpdateInput {
  mode: StockUpdateMode;
  quantity: string;
  comment: string;
  newPackagePrice: string;
}

export function initialStockMode(product: Product): StockUpdateMode {
  return hasContent(product) ? 'PACKAGES' : 'UNITS';
}

/** The label of the quantity field in each mode. */
export function stockQuantityLabel(product: Product, mode: StockUpdateMode): string {
  if (mode === 'PACKAGES') return `Nombre de ${product.purchaseUnit ?? ''}`;
  return mode === 'UNITS' ? 'Quantité à ajouter' : 'Nouveau stock total';
}

/** The stock the update would give, as the dialog previews it (not rounded). */
export function previewStock(product: Product, mode: StockUpdateMode, quantity: string): number {
  const typed = parseNumberText(quantity) ?? 0;
  if (mode === 'SET_TOTAL') return typed;
  if (mode === 'PACKAGES')
    return product.currentStock + typed * (product.purchaseUnitQuantity ?? 0);
  return product.currentStock + typed;
}

export interface StockUpdatePlan {
  before: number;
  added: number;
  after: number;
  packageBuyPrice: number | undefined;
  buyPrice: number;
  text: string;
}

/** A typed figure; an empty field gives 0, a text that is no number is refused by name. */
function typedFigure(text: string, label: string): number {
  const read = readNumberField(text, label, 0);
  if (!read.ok) throw new Refusal(read.message);
  return read.value;
}

export function planStockUpdate(product: Product, input: StockUpdateInput): StockUpdatePlan {
  const before = product.currentStock;
  const typed = typedFigure(input.quantity, stockQuantityLabel(product, input.mode));
  const content = product.purchaseUnitQuantity ?? 0;
  const added =
    input.mode === 'PACKAGES'
      ? typed * content
      : input.mode === 'SET_TOTAL'
        ? typed - before
        : typed;
  const after = roundStock(before + added);
  if (after < 0) throw new Refusal('Le stock ne peut pas être négatif.');
  const packageBuyPrice =
    input.mode === 'PACKAGES' && input.newPackagePrice.trim() !== ''
      ? typedFigure(input.newPackagePrice, `Nouveau prix d’un ${product.purchaseUnit ?? ''}`)
      : product.packageBuyPrice;
  const buyPrice =
    packageBuyPrice !== undefined && hasContent(product)
      ? roundPrice(packageBuyPrice / content)
      : product.buyPrice;
  const unit = productDisplayUnit(product);
  const text =
    input.mode === 'PACKAGES'
      ? `Ajout de ${quantityText(typed)} ${product.purchaseUnit ?? ''} × ${quantityText(content)} ${unit} = ${quantityText(added)} ${unit}`
      : input.mode === 'SET_TOTAL'
        ? `Correction du stock total : ${quantityText(before)} → ${quantityText(after)} ${unit}`
        : `Ajout direct de ${quantityText(added)} ${unit}`;
  return { before, added, after, packageBuyPrice, buyPrice, text };
}

/**
 * The stored product as an update computes from it: each figure it needs read as the dialog
 * shows it ("12" and "1 000" are numbers, an empty content means no content); a figure that
 * cannot be read refuses the update. A correction of the total needs no stock before it: an
 * unreadable stock is corrected from the 0 the dialog shows, which is the way to mend it.
 */
export function productForStockUpdate(record: unknown, input: StockUpdateInput): Product {
  const shown = readProduct(record);
  const stored = readObject(record);
  const named = (what: string) => `${what} du produit « ${shown.name} »`;

  let currentStock = 0;
  if (readFigure(stored.currentStock).kind === 'unreadable') {
    if (input.mode !== 'SET_TOTAL') {
      const what = named('le stock');
      throw new Refusal(
        `${unreadableValueMessage(what, stored.currentStock)} Corrigez-le avec « Corriger le total ».`,
      );
    }
  } else {
    currentStock = figureForWrite(stored.currentStock, named('le stock'));
  }
  const product: Product = {
    ...shown,
    currentStock,
    sellPrice: figureForWrite(stored.sellPrice, named('le prix de vente')),
    purchaseUnitQuantity: optionalFigureForWrite(
      stored.purchaseUnitQuantity,
      named('la contenance'),
    ),
  };
  const newPrice = input.mode === 'PACKAGES' && input.newPackagePrice.trim() !== '';
  product.packageBuyPrice = newPrice
    ? undefined
    : optionalFigureForWrite(stored.packageBuyPrice, named('le prix d’achat en gros'));
  // The buy price stays as stored unless the package price and the content give it again.
  const repriced = hasContent(product) && (newPrice || product.packageBuyPrice !== undefined);
  if (!repriced) product.buyPrice = figureForWrite(stored.buyPrice, named('le prix d’achat'));
  return product;
}

/**
 * Applies the update to the product as stored when the transaction runs, so that two quick
 * validations never both start from the same stale stock. A refusal writes nothing.
 */
export async function applyStockUpdate(
  productId: number,
  input: StockUpdateInput,
): Promise<Outcome<StockUpdatePlan & { productName: string }>> {
  const userId = getCurrentUser()?.id;
  const outcome = await outcomeOf(() =>
    db.transaction('rw', db.products, db.stockMovements, async (tx) => {
      const record = await db.products.get(productId);
      if (!record) throw new Refusal("Ce produit n'existe plus.");
      const product = productForStockUpdate(record, input);
      const plan = planStockUpdate(product, input);
      await applyStockChanges(
        tx,
        [
          {
            productId,
            type: input.mode === 'SET_TOTAL' ? StockMovementType.ADJUST : StockMovementType.IN,
            previousStock: plan.before,
            quantityAdded: plan.added,
            newStock: plan.after,
            costPriceAtTime: plan.buyPrice,
            sellPriceAtTime: product.sellPrice,
            comment: input.comment !== '' ? input.comment : plan.text,
            productChanges: { buyPrice: plan.buyPrice, packageBuyPrice: plan.packageBuyPrice },
          },
        ],
        { date: new Date(), userId },
      );
      return { ...plan, productName: product.name };
    }),
  );
  if (!outcome.ok) return outcome;
  const result = outcome.value;
  await logActivity(
    getCurrentUser()?.id,
    input.mode === 'SET_TOTAL' ? 'STOCK_ADJUST' : 'STOCK_IN',
    'PRODUITS',
    `${result.text} pour ${result.productName}`,
  );
  return outcome;
}
