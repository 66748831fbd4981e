// State and rules of the product form: both buying modes, the derived prices and the record
// that a save writes. The dialog component only shows this state and calls these functions.
import { ProductUnit } from '../database/enums';
import { fieldNumber, localIsoDay, localMidnight } from './fields';
import type { Product } from './records';
import { roundPrice, roundStock } from './rounding';
import { displayUnit, hasContent, isPieceUnit, pieceUnitLabel, purchaseUnits } from './units';

export interface ProductFormState {
  bulk: boolean;
  purchaseUnitChoice: string;
  typedPurchaseUnit: string;
  entryDate: string;
  name: string;
  saleUnit: string;
  buyPrice: string;
  sellPrice: string;
  stock: string;
  content: string;
  packagePrice: string;
  packageCount: string;
  note: string;
  allowFraction: boolean;
}

const fieldText = (value: number | string | undefined): string =>
  value === undefined || value === 0 || value === '' ? '' : String(value);

export function initialProductFormState(product?: Product, now = new Date()): ProductFormState {
  const bulk = product ? hasContent(product) : true;
  const choice = product?.purchaseUnit ? product.purchaseUnit.toUpperCase() : 'SAC';
  const piece = product ? isPieceUnit(product.unit, product.otherUnit) : true;
  return {
    bulk,
    purchaseUnitChoice: choice,
    typedPurchaseUnit: purchaseUnits.includes(choice) ? '' : choice,
    entryDate: localIsoDay(product?.entryDate ? new Date(product.entryDate) : now),
    name: product?.name ?? '',
    saleUnit:
      product && bulk && !piece ? displayUnit(product.unit, product.otherUnit) : pieceUnitLabel,
    buyPrice: fieldText(product?.buyPrice),
    sellPrice: fieldText(product?.sellPrice),
    stock: fieldText(product?.currentStock),
    content: fieldText(product?.purchaseUnitQuantity),
    packagePrice: fieldText(product?.packageBuyPrice),
    packageCount: '',
    note: product?.retailNote ?? '',
    allowFraction: product ? bulk && !piece && product.allowFractionSale !== false : true,
  };
}

export const contentOf = (state: ProductFormState): number => fieldNumber(state.content);

export function unitBuyPrice(state: ProductFormState): number {
  const content = contentOf(state);
  return content > 0 ? roundPrice(fieldNumber(state.packagePrice) / content) : 0;
}

export function formPurchaseUnit(state: ProductFormState): string {
  const label =
    state.purchaseUnitChoice === 'AUTRE' ? state.typedPurchaseUnit : state.purchaseUnitChoice;
  return label.trim().toUpperCase();
}

export const isPieceSale = (state: ProductFormState): boolean =>
  !state.bulk || state.saleUnit === pieceUnitLabel;

/** A typed purchase unit outside the list, offered as an extra choice. */
export function customPurchaseUnit(state: ProductFormState): string | undefined {
  const typed = state.typedPurchaseUnit.trim();
  return typed !== '' && !purchaseUnits.includes(typed) ? typed : undefined;
}

export function chooseSameUnitMode(state: ProductFormState): ProductFormState {
  return { ...state, bulk: false, saleUnit: pieceUnitLabel, allowFraction: false };
}

export function chooseSaleUnit(state: ProductFormState, unit: string): ProductFormState {
  return {
    ...state,
    saleUnit: unit,
    allowFraction: unit === pieceUnitLabel ? false : state.allowFraction,
  };
}

export function typePurchaseUnit(state: ProductFormState, text: string): ProductFormState {
  const typed = text.toUpperCase();
  return { ...state, typedPurchaseUnit: typed, purchaseUnitChoice: typed.trim() || 'AUTRE' };
}

/** The product fields a save writes; `undefined` marks an optional field to remove. */
export type ProductFields = Omit<Product, 'id' | 'currentStock' | 'productType'>;

export interface ProductSave {
  fields: ProductFields;
  initialStock: number;
  /** Comment of the initial "IN" movement of a new product. */
  initialComment: string;
}

export type ProductSaveResult = { ok: true; save: ProductSave } | { ok: false; message: string };

export function productSaveFromForm(state: ProductFormState, now = new Date()): ProductSaveResult {
  const purchaseUnit = formPurchaseUnit(state);
  const content = contentOf(state);
  if (state.bulk && purchaseUnit === '') {
    return { ok: false, message: "Saisissez l'unité d'achat personnalisée." };
  }
  if (state.bulk && !(content > 0)) {
    return { ok: false, message: 'La contenance doit être supérieure à zéro.' };
  }
  const entryDate = localMidnight(state.entryDate);
  if (!entryDate) return { ok: false, message: "La date d'entrée n'est pas valide." };
  const initialStock = state.bulk
    ? roundStock(fieldNumber(state.packageCount) * content)
    : fieldNumber(state.stock);
  const piece = isPieceSale(state);
  const note = state.note.trim();
  const fields: ProductFields = {
    name: state.name.trim(),
    unit: ProductUnit.OTHER,
    otherUnit: piece ? pieceUnitLabel : state.saleUnit.toUpperCase(),
    buyPrice: state.bulk ? unitBuyPrice(state) : fieldNumber(state.buyPrice),
    sellPrice: fieldNumber(state.sellPrice),
    purchaseUnit: state.bulk ? purchaseUnit : undefined,
    purchaseUnitQuantity: state.bulk ? content : undefined,
    packageBuyPrice: state.bulk ? fieldNumber(state.packagePrice) : undefined,
    retailNote: note === '' ? undefined : note,
    allowFractionSale: piece ? false : state.allowFraction,
    entryDate,
    lastUpdated: now,
  };
  const initialComment = state.bulk
    ? `${state.packageCount} ${purchaseUnit} × ${String(content)} ${state.saleUnit}`
    : 'Stock initial';
  return { ok: true, save: { fields, initialStock, initialComment } };
}
