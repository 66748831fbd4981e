import { describe, expect, it } from 'vitest';
import {
  automaticInventoryRows,
  blankInventoryForm,
  blankInventoryLine,
  inventoryFromForm,
  inventoryQuantity,
  manualInventoryItems,
  manualInventoryToSave,
  matchesInventorySearch,
  typeLineFigure,
} from './inventory';
import type { ManualInventory } from '../database/records';
import { readNumber } from '../database/readRecord';
import { sampleProduct } from './testing/products';

describe('automatic inventory', () => {
  it.each([
    [{ currentStock: 250 }, 5, 'SAC'],
    [{ currentStock: 30 }, 30, 'KG'],
    [{ currentStock: 275 }, 5.5, 'SAC'],
    [{ currentStock: 100, purchaseUnit: ' sac ' }, 2, 'SAC'],
    [{ currentStock: 100, purchaseUnit: undefined }, 100, 'KG'],
    [{ currentStock: 3, otherUnit: 'pièces', purchaseUnitQuantity: undefined }, 3, 'PIÈCE'],
    [{ currentStock: 7, otherUnit: 'Litre', purchaseUnit: undefined }, 7, 'LITRE'],
    [{ currentStock: 100, purchaseUnitQuantity: 3 }, 33.333333, 'SAC'],
    [{ currentStock: Number.NaN }, 0, 'KG'],
  ])('%o counts %s %s', (changes, quantity, unit) => {
    expect(inventoryQuantity(sampleProduct(changes))).toEqual({ quantity, unit });
  });

  it('searches name, plain quantity and unit', () => {
    const products = [
      sampleProduct({ id: 1, name: 'Riz', currentStock: 275 }),
      sampleProduct({ id: 2, name: 'Sucre', currentStock: 20 }),
      sampleProduct({
        id: 3,
        name: 'Huile',
        otherUnit: 'LITRE',
        purchaseUnit: undefined,
        currentStock: 5,
      }),
    ];
    const names = (search: string) =>
      automaticInventoryRows(products, search).map((r) => r.productName);
    expect(names('5.5')).toEqual(['Riz']);
    expect(names('5,5')).toEqual([]);
    expect(names(' litre ')).toEqual(['Huile']);
    expect(names('SUC')).toEqual(['Sucre']);
    expect(names('')).toHaveLength(3);
  });
});

describe('manual inventory', () => {
  const line = (changes: object) => ({ ...blankInventoryLine(), ...changes });

  it('keeps lines with a name, a positive quantity or an observation', () => {
    const items = manualInventoryItems([
      line({ productName: '  ', countedQuantity: 4 }),
      line({}),
      line({ productName: ' Riz ', observation: ' cassé ' }),
      line({ theoreticalQuantity: -2 }),
      line({ observation: ' ' }),
    ]);
    expect(items).toEqual([
      { productName: '', theoreticalQuantity: 0, countedQuantity: 4, observation: '' },
      { productName: 'Riz', theoreticalQuantity: 0, countedQuantity: 0, observation: 'cassé' },
    ]);
  });

  it('refuses a form with only empty lines and fills the record otherwise', () => {
    const form = { ...blankInventoryForm(), lines: [line({}), line({})] };
    expect(manualInventoryToSave(form)).toEqual({
      ok: false,
      message: 'Ajoutez au moins une ligne produit dans l’inventaire manuel.',
    });
    const record = manualInventoryToSave({
      ...form,
      date: '2026-03-15',
      title: '  ',
      responsible: ' Rina ',
      lines: [line({ productName: 'Riz', countedQuantity: 1500 })],
    });
    expect(record).toMatchObject({
      ok: true,
      value: {
        date: new Date('2026-03-15T00:00:00Z'),
        title: 'Inventaire manuel',
        responsible: 'Rina',
        reason: '',
      },
    });
  });

  it('reads counts typed the French way and refuses one that is no number, by line', () => {
    const riz = line({ productName: 'Riz' });
    const typed = { ...riz, ...typeLineFigure(riz, 'countedQuantity', '1 500,5') };
    expect(manualInventoryToSave({ ...blankInventoryForm(), lines: [typed] })).toMatchObject({
      value: {
        items: [
          { productName: 'Riz', theoreticalQuantity: 0, countedQuantity: 1500.5, observation: '' },
        ],
      },
    });
    const wrong = { ...riz, ...typeLineFigure(riz, 'theoreticalQuantity', '12abc') };
    // A line holding nothing but an unreadable count is named, not taken for an empty form.
    const blank = line({});
    const onlyWrong = { ...blank, ...typeLineFigure(blank, 'countedQuantity', 'abc') };
    for (const [lines, figure] of [
      [[typed, wrong], 'Stock théorique (ligne 2)'],
      [[onlyWrong], 'Stock compté (ligne 1)'],
    ] as const) {
      expect(manualInventoryToSave({ ...blankInventoryForm(), lines: [...lines] })).toEqual({
        ok: false,
        message: `« ${figure} » n’est pas un nombre valide.`,
      });
    }
  });

  it('the sheet of the form needs a valid day', () => {
    expect(inventoryFromForm({ ...blankInventoryForm(), date: '' })).toEqual({
      ok: false,
      message: "Choisissez la date de l'inventaire.",
    });
    expect(inventoryFromForm({ ...blankInventoryForm(), date: '12/13' })).toEqual({
      ok: false,
      message: "« Date de l'inventaire » n’est pas une date valide (jj/mm/aaaa).",
    });
  });

  it.each([
    ['sucre', true],
    ['12.5', true],
    ['rina', true],
    ['fin de mois', true],
    ['absent', false],
    ['   ', true],
  ])('history search %s matches %s', (search, expected) => {
    const inventory: ManualInventory = {
      date: new Date('2026-03-15T00:00:00Z'),
      title: 'Contrôle',
      responsible: 'Rina',
      reason: 'Fin de mois',
      notes: '',
      items: [
        { productName: 'Sucre', theoreticalQuantity: 10, countedQuantity: 12.5, observation: '' },
      ],
      createdAt: new Date(),
    };
    expect(matchesInventorySearch(inventory, search)).toBe(expected);
  });

  it.each([
    ['12', 12],
    ['', 0],
    ['abc', 0],
    [Infinity, 0],
    [null, 0],
  ])('an inventory figure stored as %s counts %s', (value, number) => {
    expect(readNumber(value)).toBe(number);
  });
});
