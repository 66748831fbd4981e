// State and rules of the product form: both buying modes, the derived prices and the record
// that a save writes. The dialog component only shows this state and calls these functions.
import { ProductUnit } from '../database/enums';
import { readDate, readNumber, readText } from '../database/readRecord';
import { numberFieldText, parseNumberText, readNumberField } from '../ui/numberText';
import { readDayField } from '../ui/dayText';
import { localMidnight, localToday } from '../database/days';
import type { Product } from '../database/records';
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

// A stored figure as the form shows it; an absent or zero figure leaves the field empty.
const fieldText = (value: unknown): string => {
  const number = readNumber(value);
  return number === 0 ? '' : numberFieldText(number);
};

/** A figure typed in the form, for the live preview: what does not read as a number counts as 0. */
const previewNumber = (text: string): number => parseNumberText(text) ?? 0;

export function initialProductFormState(product?: Product, now = new Date()): ProductFormState {
  const bulk = product ? hasContent(product) : true;
  const choice = product?.purchaseUnit ? product.purchaseUnit.toUpperCase() : 'SAC';
  const piece = product ? isPieceUnit(product.unit, product.otherUnit) : true;
  return {
    bulk,
    purchaseUnitChoice: choice,
    typedPurchaseUnit: purchaseUnits.includes(choice) ? '' : choice,
    entryDate: localToday(readDate(product?.entryDate) ?? now),
    name: readText(product?.name),
    saleUnit:
      product && bulk && !piece ? displayUnit(product.unit, product.otherUnit) : pieceUnitLabel,
    buyPrice: fieldText(product?.buyPrice),
    sellPrice: fieldText(product?.sellPrice),
    stock: fieldText(product?.currentStock),
    content: fieldText(product?.purchaseUnitQuantity),
    packagePrice: fieldText(product?.packageBuyPrice),
    packageCount: '',
    note: readText(product?.retailNote),
    allowFraction: product ? bulk && !piece && product.allowFractionSale !== false : true,
  };
}

export const contentOf = (state: ProductFormState): number => previewNumber(state.content);

export function unitBuyPrice(state: ProductFormState): number {
  const content = contentOf(state);
  return content > 0 ? roundPrice(previewNumber(state.packagePrice) / content) : 0;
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
  if (state.bulk && purchaseUnit === '') {
    return { ok: false, message: "Saisissez l'unité d'achat personnalisée." };
  }
  // Each figure the mode shows, read as typed; an empty one counts as 0 as before, a text
  // that is no number is refused by name rather than read as 0 or as another figure.
  const figures: Record<string, number> = {};
  const shown: [keyof ProductFormState & string, string][] = state.bulk
    ? [
        ['packagePrice', 'Prix d’achat auprès du fournisseur'],
        ['packageCount', 'Nombre de produits achetés'],
        ['content', 'Contenance dans un produit'],
      ]
    : [
        ['buyPrice', 'Prix d’achat par unité'],
        ['stock', 'Stock initial'],
      ];
  for (const [field, label] of [...shown, ['sellPrice', 'Prix de vente / unité'] as const]) {
    const read = readNumberField(String(state[field]), label, 0);
    if (!read.ok) return read;
    figures[field] = read.value;
  }
  const content = figures.content ?? 0;
  if (state.bulk && !(content > 0)) {
    return { ok: false, message: 'La contenance doit être supérieure à zéro.' };
  }
  const day = readDayField(state.entryDate, "Date d'entrée");
  if (!day.ok) return day;
  const entryDate = localMidnight(day.value);
  if (!entryDate) return { ok: false, message: "La date d'entrée n'est pas valide." };
  const initialStock = state.bulk ? roundStock(figures.packageCount * content) : figures.stock;
  const piece = isPieceSale(state);
  const note = state.note.trim();
  const fields: ProductFields = {
    name: state.name.trim(),
    unit: ProductUnit.OTHER,
    otherUnit: piece ? pieceUnitLabel : state.saleUnit.toUpperCase(),
    buyPrice: state.bulk ? roundPrice(figures.packagePrice / content) : figures.buyPrice,
    sellPrice: figures.sellPrice,
    purchaseUnit: state.bulk ? purchaseUnit : undefined,
    purchaseUnitQuantity: state.bulk ? content : undefined,
    packageBuyPrice: state.bulk ? figures.packagePrice : undefined,
    retailNote: note === '' ? undefined : note,
    allowFractionSale: piece ? false : state.allowFraction,
    entryDate,
    lastUpdated: now,
  };
  const initialComment = state.bulk
    ? `${state.packageCount.trim()} ${purchaseUnit} × ${String(content)} ${state.saleUnit}`
    : 'Stock initial';
  return { ok: true, save: { fields, initialStock, initialComment } };
}
