import { describe, expect, it } from 'vitest';
import { ProductUnit } from '../database/enums';
import {
  chooseSaleUnit,
  chooseSameUnitMode,
  customPurchaseUnit,
  initialProductFormState,
  productSaveFromForm,
  typePurchaseUnit,
  unitBuyPrice,
  type ProductFormState,
} from './productFormRules';
import { sampleProduct } from './testing/products';

const newForm = (changes: Partial<ProductFormState>): ProductFormState => ({
  ...initialProductFormState(undefined, new Date(2026, 6, 5, 10)),
  name: '  Riz  ',
  ...changes,
});

function saved(state: ProductFormState) {
  const result = productSaveFromForm(state);
  if (!result.ok) throw new Error(result.message);
  return result.save;
}

describe('a new product bought in bulk', () => {
  it('5 sacks of 50 KG at 60000 give 250 KG at 1200 per KG', () => {
    const save = saved(
      newForm({
        saleUnit: 'KG',
        packagePrice: '60000',
        packageCount: '5',
        content: '50',
        sellPrice: '1500',
      }),
    );
    expect(save.initialStock).toBe(250);
    expect(save.initialComment).toBe('5 SAC × 50 KG');
    expect(save.fields).toMatchObject({
      name: 'Riz',
      unit: 'autre',
      otherUnit: 'KG',
      buyPrice: 1200,
      sellPrice: 1500,
      purchaseUnit: 'SAC',
      purchaseUnitQuantity: 50,
      packageBuyPrice: 60000,
      allowFractionSale: true,
      retailNote: undefined,
    });
    expect(save.fields.entryDate).toEqual(new Date(2026, 6, 5));
  });

  it.each([
    [{ packagePrice: '1000', content: '3' }, 333.33],
    [{ packagePrice: '1000', content: '' }, 0],
    [{ packagePrice: '', content: '4' }, 0],
  ])('unit buy price of %o is %s', (changes, price) => {
    expect(unitBuyPrice(newForm(changes))).toBe(price);
  });

  it.each([
    [
      { content: '50', purchaseUnitChoice: 'AUTRE', typedPurchaseUnit: '   ' },
      "Saisissez l'unité d'achat personnalisée.",
    ],
    [{ content: '0' }, 'La contenance doit être supérieure à zéro.'],
    [{ content: '' }, 'La contenance doit être supérieure à zéro.'],
    [{ content: '-2' }, 'La contenance doit être supérieure à zéro.'],
    [
      { content: '50', entryDate: '31/02/2026' },
      "« Date d'entrée » n’est pas une date valide (jj/mm/aaaa).",
    ],
  ])('refuses %o', (changes, message) => {
    expect(productSaveFromForm(newForm(changes))).toEqual({ ok: false, message });
  });

  it('takes a typed purchase unit in upper case and offers it as a choice', () => {
    let state = newForm({ content: '20', purchaseUnitChoice: 'AUTRE' });
    state = typePurchaseUnit(state, 'fût');
    expect(state.purchaseUnitChoice).toBe('FÛT');
    expect(customPurchaseUnit(state)).toBe('FÛT');
    expect(saved(state).fields.purchaseUnit).toBe('FÛT');
    // A label of the list selects that entry.
    state = typePurchaseUnit(state, 'sac');
    expect(state.purchaseUnitChoice).toBe('SAC');
    expect(customPurchaseUnit(state)).toBeUndefined();
  });

  it('a piece sale unit turns fractional sale off', () => {
    const state = chooseSaleUnit(newForm({ saleUnit: 'KG', allowFraction: true }), 'PIÈCE');
    expect(state.allowFraction).toBe(false);
    expect(chooseSaleUnit(newForm({ allowFraction: true }), 'LITRE').allowFraction).toBe(true);
  });
});

describe('same unit for buying and selling', () => {
  it('sells by the piece, stock and price as typed', () => {
    const state = chooseSameUnitMode(
      newForm({
        saleUnit: 'KG',
        buyPrice: '250',
        stock: '12.5',
        sellPrice: '300',
        note: ' fragile ',
      }),
    );
    const save = saved(state);
    expect(save.initialStock).toBe(12.5);
    expect(save.initialComment).toBe('Stock initial');
    expect(save.fields).toMatchObject({
      otherUnit: 'PIÈCE',
      buyPrice: 250,
      allowFractionSale: false,
      purchaseUnit: undefined,
      purchaseUnitQuantity: undefined,
      packageBuyPrice: undefined,
      retailNote: 'fragile',
    });
  });
});

describe('an edited product', () => {
  it('starts from the product and keeps its entry day', () => {
    const product = sampleProduct({ entryDate: new Date(2025, 11, 31) });
    const state = initialProductFormState(product);
    expect(state).toMatchObject({
      bulk: true,
      purchaseUnitChoice: 'SAC',
      saleUnit: 'KG',
      content: '50',
      packagePrice: '60000',
      stock: '100',
      allowFraction: true,
      entryDate: '2025-12-31',
    });
    expect(saved(state).fields.entryDate).toEqual(new Date(2025, 11, 31));
  });

  it('keeps an older sale unit outside the list, in upper case', () => {
    const product = sampleProduct({ unit: ProductUnit.SACHET, otherUnit: '' });
    expect(saved(initialProductFormState(product)).fields.otherUnit).toBe('SACHET');
  });

  it('recomputes the buy price in bulk and saves PIÈCE in same-unit mode', () => {
    const state = { ...initialProductFormState(sampleProduct()), packagePrice: '65000' };
    expect(saved(state).fields.buyPrice).toBe(1300);
    expect(saved(chooseSameUnitMode(state)).fields.otherUnit).toBe('PIÈCE');
  });

  it('opens a product without content in same-unit mode, a custom unit shown as typed', () => {
    const state = initialProductFormState(
      sampleProduct({ purchaseUnit: 'jerrican', purchaseUnitQuantity: undefined }),
    );
    expect(state.bulk).toBe(false);
    expect(state.purchaseUnitChoice).toBe('JERRICAN');
    expect(state.typedPurchaseUnit).toBe('JERRICAN');
    expect(state.allowFraction).toBe(false);
  });
});

describe('figures typed the French way', () => {
  it.each([
    ['10 000', 10000],
    ['10\u00a0000,50', 10000.5],
    ['1,5', 1.5],
    ['1.5', 1.5],
  ])('a sell price typed %j is %d', (sellPrice, expected) => {
    expect(saved(newForm({ bulk: false, buyPrice: '1', sellPrice })).fields.sellPrice).toBe(
      expected,
    );
  });

  it('refuses a figure that is no number, naming its field, instead of reading 0 or ten times it', () => {
    expect(productSaveFromForm(newForm({ bulk: false, sellPrice: '12abc' }))).toEqual({
      ok: false,
      message: '« Prix de vente / unité » n’est pas un nombre valide.',
    });
    expect(
      productSaveFromForm(
        newForm({ content: '50', packagePrice: '60 000', packageCount: '1,2,3' }),
      ),
    ).toEqual({ ok: false, message: '« Nombre de produits achetés » n’est pas un nombre valide.' });
  });

  it('shows a stored figure with a decimal comma for editing', () => {
    const state = initialProductFormState(sampleProduct({ sellPrice: 1.5, name: 42 as never }));
    expect(state.sellPrice).toBe('1,5');
    expect(state.name).toBe('42');
  });
});
