// Rules of the inventory page: quantities of the automatic inventory, lines and records of
// manual inventories, and the searches of both lists.
import { db } from '../database/db';
import { refused, succeeded, type Outcome } from '../database/outcome';
import { formatDateTime } from '../database/format';
import { readNumber } from '../database/readRecord';
import { parseNumberText, readNumberField } from '../ui/numberText';
import { readDayField } from '../ui/dayText';
import { localToday, utcMidnight } from '../database/days';
import type { ManualInventory, ManualInventoryItem, Product } from '../database/records';
import { roundStock } from './rounding';
import { displayUnit } from './units';

/** A stock of at least one purchase unit counts in purchase units, otherwise in sale units. */
export function inventoryQuantity(product: Product): { quantity: number; unit: string } {
  const stock = readNumber(product.currentStock);
  const content = readNumber(product.purchaseUnitQuantity);
  const purchaseUnit = (product.purchaseUnit ?? '').trim().toUpperCase();
  if (purchaseUnit !== '' && content > 0 && stock >= content) {
    return { quantity: roundStock(stock / content), unit: purchaseUnit };
  }
  return {
    quantity: roundStock(stock),
    unit: displayUnit(product.unit, product.otherUnit).toUpperCase(),
  };
}

export interface AutomaticInventoryRow {
  id: number;
  date: Date;
  productName: string;
  quantity: number;
  unit: string;
}

export function automaticInventoryRows(
  products: readonly Product[],
  search: string,
  now = new Date(),
): AutomaticInventoryRow[] {
  const needle = search.trim().toLowerCase();
  const rows: AutomaticInventoryRow[] = [];
  for (const product of products) {
    const { quantity, unit } = inventoryQuantity(product);
    const row = { id: product.id ?? 0, date: now, productName: product.name, quantity, unit };
    if (
      needle === '' ||
      row.productName.toLowerCase().includes(needle) ||
      String(quantity).includes(needle) ||
      unit.toLowerCase().includes(needle)
    ) {
      rows.push(row);
    }
  }
  return rows;
}

export type InventoryFigure = 'theoreticalQuantity' | 'countedQuantity';

export interface InventoryFormLine extends ManualInventoryItem {
  id: string;
  /** The figures as typed, checked when the inventory is saved or printed. */
  typed?: Partial<Record<InventoryFigure, string>>;
}

const figureLabels: Record<InventoryFigure, string> = {
  theoreticalQuantity: 'Stock théorique',
  countedQuantity: 'Stock compté',
};

/** The change a typed figure makes to its line: the text kept, the number it reads as. */
export function typeLineFigure(
  line: InventoryFormLine,
  field: InventoryFigure,
  text: string,
): Partial<InventoryFormLine> {
  return { [field]: parseNumberText(text) ?? 0, typed: { ...line.typed, [field]: text } };
}

/** Refuses a typed figure that is no number (an empty one counts as 0), naming its line. */
function checkTypedFigures(lines: readonly InventoryFormLine[]): Outcome {
  for (const [index, line] of lines.entries()) {
    for (const field of ['theoreticalQuantity', 'countedQuantity'] as const) {
      const text = line.typed?.[field];
      if (text === undefined) continue;
      const read = readNumberField(text, `${figureLabels[field]} (ligne ${index + 1})`, 0);
      if (!read.ok) return refused(read.message);
    }
  }
  return succeeded();
}

function lineId(): string {
  const crypto = globalThis.crypto as Crypto | undefined;
  if (crypto && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `${Date.now()}${Math.random()}`;
}

export function blankInventoryLine(): InventoryFormLine {
  return {
    id: lineId(),
    productName: '',
    theoreticalQuantity: 0,
    countedQuantity: 0,
    observation: '',
  };
}

/** The form's lines as items; lines with nothing in them are dropped. */
export function manualInventoryItems(lines: readonly ManualInventoryItem[]): ManualInventoryItem[] {
  return lines
    .map((line) => ({
      productName: line.productName.trim(),
      theoreticalQuantity: readNumber(line.theoreticalQuantity),
      countedQuantity: readNumber(line.countedQuantity),
      observation: line.observation.trim(),
    }))
    .filter(
      (item) =>
        item.productName !== '' ||
        item.theoreticalQuantity > 0 ||
        item.countedQuantity > 0 ||
        item.observation !== '',
    );
}

export interface ManualInventoryForm {
  date: string;
  title: string;
  responsible: string;
  reason: string;
  notes: string;
  lines: InventoryFormLine[];
}

export const defaultInventoryTitle = 'Inventaire manuel';

export function blankInventoryForm(): ManualInventoryForm {
  return {
    date: localToday(),
    title: defaultInventoryTitle,
    responsible: '',
    reason: '',
    notes: '',
    lines: [blankInventoryLine()],
  };
}

/** The record the form stands for (without key and saving time); its items may be empty. */
export function inventoryFromForm(
  form: ManualInventoryForm,
): Outcome<Omit<ManualInventory, 'id' | 'createdAt'>> {
  const day = readDayField(form.date, "Date de l'inventaire");
  if (!day.ok) return day;
  const date = utcMidnight(day.value);
  if (!date) return refused("Choisissez la date de l'inventaire.");
  const figures = checkTypedFigures(form.lines);
  if (!figures.ok) return figures;
  return succeeded({
    date,
    title: form.title.trim() || defaultInventoryTitle,
    responsible: form.responsible.trim(),
    reason: form.reason.trim(),
    notes: form.notes.trim(),
    items: manualInventoryItems(form.lines),
  });
}

/**
 * Refuses a count without any kept line; otherwise the record ready to store. A figure that is
 * no number is named first: the line it stands on would otherwise look empty.
 */
export function manualInventoryToSave(form: ManualInventoryForm): Outcome<ManualInventory> {
  const inventory = inventoryFromForm(form);
  if (!inventory.ok) return inventory;
  if (inventory.value.items.length === 0) {
    return refused('Ajoutez au moins une ligne produit dans l’inventaire manuel.');
  }
  return succeeded({ ...inventory.value, createdAt: new Date() });
}

export async function addManualInventory(inventory: ManualInventory): Promise<number> {
  return (await db.manualInventories.add(inventory)) as number;
}

export async function deleteManualInventory(id: number): Promise<void> {
  await db.manualInventories.delete(id);
}

export function matchesInventorySearch(inventory: ManualInventory, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (needle === '') return true;
  const items = inventory.items
    .map((i) => `${i.productName} ${i.countedQuantity} ${i.theoreticalQuantity} ${i.observation}`)
    .join(' ');
  return [
    formatDateTime(inventory.date),
    inventory.title,
    inventory.responsible,
    inventory.reason,
    items,
  ].some((text) =>
    String(text ?? '')
      .toLowerCase()
      .includes(needle),
  );
}
