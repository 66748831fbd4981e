import { useState, type FormEvent } from 'react';
import { formatMoney } from '../database/format';
import { alertDialog } from '../ui/dialogs';
import { Button } from '../ui/Button';
import { mergeClassNames } from '../ui/mergeClassNames';
import { DateField } from '../ui/DateField';
import { NumberField } from '../ui/NumberField';
import { useSaveOnce } from '../ui/useSaveOnce';
import { TextField } from '../ui/TextField';
import { ModalFrame } from '../ui/ModalFrame';
import {
  chooseSaleUnit,
  chooseSameUnitMode,
  customPurchaseUnit,
  initialProductFormState,
  isPieceSale,
  productSaveFromForm,
  typePurchaseUnit,
  unitBuyPrice,
  type ProductFormState,
} from './productFormRules';
import { createProduct, updateProduct } from './productStore';
import type { Product } from '../database/records';
import { pieceUnitLabel, purchaseUnits, saleUnits } from './units';

const selectClass =
  'rounded-xl border border-slate-300 px-3 py-2 text-sm text-slate-900 outline-none focus:border-blue-500 disabled:bg-slate-100';

export function ProductForm({ product, onClose }: { product?: Product; onClose: () => void }) {
  const [state, setState] = useState<ProductFormState>(() => initialProductFormState(product));
  const editing = product !== undefined;
  const saving = useSaveOnce();
  const set = (field: keyof ProductFormState) => (text: string) =>
    setState((s) => ({ ...s, [field]: text }));
  const custom = customPurchaseUnit(state);
  const showTypedUnit = state.purchaseUnitChoice === 'AUTRE' || state.purchaseUnitChoice === custom;
  const buyPrice = unitBuyPrice(state);
  const saleUnitOptions = state.bulk
    ? saleUnits.includes(state.saleUnit)
      ? saleUnits
      : [state.saleUnit, ...saleUnits]
    : [pieceUnitLabel];

  function submit(event: FormEvent) {
    event.preventDefault();
    void saving.run(save);
  }

  async function save() {
    const result = productSaveFromForm(state);
    if (!result.ok) {
      await alertDialog(result.message);
      return;
    }
    if (editing) {
      if (product.id === undefined) return;
      await updateProduct(product.id, result.save);
    } else {
      await createProduct(result.save);
    }
    onClose();
  }

  const modeButton = (active: boolean) => ({
    colour: active ? ('blue' as const) : ('outline' as const),
    className: mergeClassNames('flex-1 py-3 transition', active && 'border border-blue-600 shadow'),
  });

  return (
    <ModalFrame title={editing ? 'Modifier le produit' : 'Nouveau produit'} onClose={onClose}>
      <form onSubmit={submit} className="flex flex-col gap-5">
        <div className="flex gap-3">
          <Button
            {...modeButton(state.bulk)}
            onClick={() => setState((s) => ({ ...s, bulk: true }))}
          >
            Achat en gros puis vente au détail
          </Button>
          <Button {...modeButton(!state.bulk)} onClick={() => setState(chooseSameUnitMode)}>
            Même unité à l’achat et à la vente
          </Button>
        </div>
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
          <DateField
            label="DATE D'ENTRÉE *"
            required
            value={state.entryDate}
            onChange={set('entryDate')}
          />
          <TextField label="NOM DU PRODUIT *" value={state.name} onChange={set('name')} />
          {state.bulk ? (
            <>
              <div className="flex flex-col gap-1">
                <label
                  htmlFor="purchase-unit"
                  className="text-xs font-bold tracking-wide text-slate-600"
                >
                  UNITÉ D'ACHAT (ex : BIDON, SAC, ......) *
                </label>
                <select
                  id="purchase-unit"
                  required
                  className={selectClass}
                  value={state.purchaseUnitChoice}
                  onChange={(event) => {
                    const choice = event.target.value;
                    setState((s) => ({ ...s, purchaseUnitChoice: choice }));
                  }}
                >
                  {purchaseUnits.map((unit) => (
                    <option key={unit} value={unit}>
                      {unit}
                    </option>
                  ))}
                  {custom !== undefined && <option value={custom}>{custom}</option>}
                  <option value="AUTRE">AUTRE</option>
                </select>
              </div>
              {showTypedUnit && (
                <TextField
                  label="SAISIR L'UNITÉ D'ACHAT *"
                  value={state.typedPurchaseUnit}
                  onChange={(text) => setState((s) => typePurchaseUnit(s, text))}
                />
              )}
              <NumberField
                label="PRIX D'ACHAT AUPRÈS FOURNISSEUR (SAC, BIDON, etc.....) *"
                value={state.packagePrice}
                onChange={set('packagePrice')}
              />
              {!editing && (
                <NumberField
                  label="NOMBRE DE PRODUITS ACHETÉS (SAC, BIDON, etc....) *"
                  value={state.packageCount}
                  onChange={set('packageCount')}
                />
              )}
              <NumberField
                label="CONTENANCE DANS UN PRODUIT (ex : 20 litres pour un bidon, 50kg pour 1 SAC, etc....) *"
                value={state.content}
                onChange={set('content')}
              />
              <TextField
                label="PRIX D'ACHAT EN DÉTAIL"
                value={buyPrice === 0 ? '0 Ar' : formatMoney(buyPrice)}
                readOnly
              />
            </>
          ) : (
            <>
              <NumberField
                label="PRIX D'ACHAT PAR UNITÉ *"
                value={state.buyPrice}
                onChange={set('buyPrice')}
              />
              {!editing && (
                <NumberField label="STOCK INITIAL *" value={state.stock} onChange={set('stock')} />
              )}
            </>
          )}
          <div className="flex flex-col gap-1">
            <label htmlFor="sale-unit" className="text-xs font-bold tracking-wide text-slate-600">
              UNITÉ DE VENTE DANS VENTE FLASH *
            </label>
            <select
              id="sale-unit"
              required
              disabled={!state.bulk}
              className={selectClass}
              value={isPieceSale(state) ? pieceUnitLabel : state.saleUnit}
              onChange={(event) => {
                const unit = event.target.value;
                setState((s) => chooseSaleUnit(s, unit));
              }}
            >
              {saleUnitOptions.map((unit) => (
                <option key={unit} value={unit}>
                  {unit}
                </option>
              ))}
            </select>
            {!state.bulk && (
              <p className="text-xs text-slate-500">
                Pour « Même unité à l’achat et à la vente », la seule unité disponible est PIÈCE.
              </p>
            )}
          </div>
          <NumberField
            label="PRIX DE VENTE / UNITÉ *"
            value={state.sellPrice}
            onChange={set('sellPrice')}
          />
          <div className="md:col-span-2">
            <TextField label="NOTE FACULTATIVE" value={state.note} onChange={set('note')} />
          </div>
        </div>
        {isPieceSale(state) ? (
          <p className="rounded-xl bg-amber-50 px-4 py-3 text-sm text-amber-800">
            Vente en pièces : seules les quantités entières sont autorisées dans Vente Flash.
          </p>
        ) : (
          <label className="flex items-center gap-2 text-sm text-slate-700">
            <input
              type="checkbox"
              checked={state.allowFraction}
              onChange={(event) => {
                const checked = event.target.checked;
                setState((s) => ({ ...s, allowFraction: checked }));
              }}
            />
            {' Autoriser la vente en 1/2, 1/4, 1/8 et par montant dans Vente Flash'}
          </label>
        )}
        <Button type="submit" size="lg" className="shadow" disabled={saving.busy}>
          ENREGISTRER
        </Button>
      </form>
    </ModalFrame>
  );
}
