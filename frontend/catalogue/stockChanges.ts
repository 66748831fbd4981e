// The one writer of stock: a product's stock changes only here, each change with its stock
// movement, inside the transaction of the caller (a sale, the stock dialog, a new product).
import type { Transaction } from 'dexie';
import { type Product, type StockMovement, StockMovementType } from '../database/records';

/** One change of one product's stock. */
export interface StockChange {
  productId: number;
  type: StockMovementType;
  previousStock: number;
  /** Signed change in sale units, as counted by the caller (before the new stock's rounding). */
  quantityAdded: number;
  newStock: number;
  costPriceAtTime: number;
  sellPriceAtTime: number;
  comment: string;
  /** Product fields that change together with the stock, such as a receipt's new buy price. */
  productChanges?: Partial<Pick<Product, 'buyPrice' | 'packageBuyPrice'>>;
}

/** When and by whom the changes are made. */
export interface StockChangeAuthor {
  date: Date;
  userId: number | undefined;
}

function movementOf(change: StockChange, author: StockChangeAuthor): StockMovement {
  const movement: StockMovement = {
    productId: change.productId,
    date: author.date,
    quantityAdded: change.quantityAdded,
    type: change.type,
    previousStock: change.previousStock,
    newStock: change.newStock,
    costPriceAtTime: change.costPriceAtTime,
    sellPriceAtTime: change.sellPriceAtTime,
    comment: change.comment,
  };
  if (author.userId !== undefined) movement.userId = author.userId;
  return movement;
}

/**
 * Sets each product's stock to the new stock of its last change (a product listed twice in a
 * sale ends at its running stock), changing no other field than those the change names, and
 * records one movement per change, in order.
 */
export async function applyStockChanges(
  tx: Transaction,
  changes: readonly StockChange[],
  author: StockChangeAuthor,
): Promise<void> {
  if (changes.length === 0) return;
  const lastChangeOfProduct = new Map(changes.map((change) => [change.productId, change]));
  // Asked for together: the transaction runs both in order with no wait in between.
  await Promise.all([
    tx.table<Product, number>('products').bulkUpdate(
      [...lastChangeOfProduct.values()].map((change) => ({
        key: change.productId,
        changes: {
          ...change.productChanges,
          currentStock: change.newStock,
          lastUpdated: author.date,
        },
      })),
    ),
    tx
      .table<StockMovement, number>('stockMovements')
      .bulkAdd(changes.map((change) => movementOf(change, author))),
  ]);
}

/** Records the stock a product was created with (its record already carries it); none for 0. */
export async function recordInitialStock(
  tx: Transaction,
  product: Product & { id: number },
  comment: string,
  author: StockChangeAuthor,
): Promise<void> {
  if (product.currentStock === 0) return;
  await tx.table<StockMovement, number>('stockMovements').add(
    movementOf(
      {
        productId: product.id,
        type: StockMovementType.IN,
        previousStock: 0,
        quantityAdded: product.currentStock,
        newStock: product.currentStock,
        costPriceAtTime: product.buyPrice,
        sellPriceAtTime: product.sellPrice,
        comment,
      },
      author,
    ),
  );
}
