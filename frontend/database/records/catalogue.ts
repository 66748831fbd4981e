import type { ProductUnit } from '../enums';

/** A product of the catalogue (store `products`). */
export interface Product {
  id?: number;
  name: string;
  unit: ProductUnit;
  /** Sale-unit label when `unit` is "autre". */
  otherUnit: string;
  /** Cost of one sale unit, in Ariary. */
  buyPrice: number;
  /** Selling price of one sale unit, in Ariary. */
  sellPrice: number;
  /** Stock in sale units. */
  currentStock: number;
  /** Bulk products only: purchase-unit label in upper case. */
  purchaseUnit?: string;
  /** Bulk products only: sale units in one purchase unit. */
  purchaseUnitQuantity?: number;
  /** Bulk products only: price of one purchase unit. */
  packageBuyPrice?: number;
  retailNote?: string;
  allowFractionSale: boolean;
  entryDate: Date;
  lastUpdated: Date;
  /** Filled with "" by the schema upgrade; no screen reads or writes it. */
  productType?: string;
}

export const StockMovementType = {
  IN: 'IN',
  OUT: 'OUT',
  ADJUST: 'ADJUST',
} as const;
export type StockMovementType = (typeof StockMovementType)[keyof typeof StockMovementType];

/** One change of one product's stock (store `stockMovements`). */
export interface StockMovement {
  id?: number;
  productId: number;
  userId?: number;
  date: Date;
  /** Signed change in sale units. */
  quantityAdded: number;
  type: StockMovementType;
  previousStock: number;
  newStock: number;
  costPriceAtTime: number;
  sellPriceAtTime: number;
  comment: string;
}

export const PurchaseOrderStatus = {
  DRAFT: 'BROUILLON',
} as const;
export type PurchaseOrderStatus = (typeof PurchaseOrderStatus)[keyof typeof PurchaseOrderStatus];

export interface PurchaseOrderItem {
  productId: number;
  name: string;
  unit: string;
  quantity: number;
  unitPrice: number;
  total: number;
}

/** A supplier order (store `purchaseOrders`). */
export interface PurchaseOrder {
  id?: number;
  supplierId: number;
  orderDate: Date;
  status: PurchaseOrderStatus;
  notes: string;
  items: PurchaseOrderItem[];
  total: number;
  createdByUserId?: number;
  createdAt: Date;
}

export interface ManualInventoryItem {
  productName: string;
  theoreticalQuantity: number;
  countedQuantity: number;
  observation: string;
}

/** A stock count typed by hand (store `manualInventories`). */
export interface ManualInventory {
  id?: number;
  date: Date;
  title: string;
  responsible: string;
  reason: string;
  notes: string;
  items: ManualInventoryItem[];
  createdAt: Date;
}
