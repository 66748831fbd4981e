// The basket column of the sales screen: lines with their quantity controls and the totals.
import { X } from 'lucide-react';
import { productDisplayUnit } from '../catalogue/units';
import { formatMoney } from '../database/format';
import {
  allowsFractionalSale,
  basketProfit,
  basketTotal,
  lineAmount,
  unitParts,
  type Basket,
  type BasketLine,
} from './basket';
import type { Product } from '../database/records';

export interface BasketActions {
  remove: (productId: number | undefined) => void;
  setQuantity: (productId: number | undefined, value: unknown) => void;
  adjust: (product: Product, step: number) => void;
  fromAmount: (product: Product, amount: unknown) => void;
}

const partLabels = ['1', '1/2', '1/4', '1/8'];

const smallButton =
  'rounded-lg border border-slate-300 bg-white px-2 py-1 text-xs font-bold text-slate-700 hover:bg-slate-100';

/** A caption over one button per part of a unit (1, 1/2, 1/4, 1/8). */
function PartButtons(props: {
  caption: string;
  label: (part: string) => string;
  onPart: (part: number) => void;
}) {
  return (
    <>
      <p className="text-xs font-semibold text-slate-500">{props.caption}</p>
      <div className="flex gap-1">
        {unitParts.map((part, index) => (
          <button
            key={part}
            type="button"
            className={smallButton}
            onClick={() => props.onPart(part)}
          >
            {props.label(partLabels[index])}
          </button>
        ))}
      </div>
    </>
  );
}

function BasketLineRow({ line, actions }: { line: BasketLine; actions: BasketActions }) {
  const { product } = line;
  const fractional = allowsFractionalSale(product);
  const step = fractional ? 0.000001 : 1;
  return (
    <li
      className="space-y-2 rounded-xl border border-slate-200 bg-slate-50 p-3"
      data-testid="basket-line"
    >
      <div className="flex items-start justify-between gap-2">
        <div>
          <p className="font-bold text-slate-900">{product.name}</p>
          <p className="text-xs text-blue-700">
            Prix unitaire fixe : {formatMoney(product.sellPrice)} / {productDisplayUnit(product)}
          </p>
        </div>
        <button
          type="button"
          aria-label="Retirer la ligne"
          onClick={() => actions.remove(product.id)}
          className="rounded-lg p-1 text-slate-500 hover:bg-red-50 hover:text-red-600"
        >
          <X className="h-4 w-4" aria-hidden />
        </button>
      </div>
      <div className="flex items-center gap-2">
        <button type="button" className={smallButton} onClick={() => actions.adjust(product, -1)}>
          −
        </button>
        <input
          type="number"
          aria-label="Quantité"
          min={step}
          step={step}
          value={line.qty}
          onChange={(event) => actions.setQuantity(product.id, event.target.value)}
          className="w-28 rounded-lg border border-slate-300 px-2 py-1 text-right"
        />
        <button type="button" className={smallButton} onClick={() => actions.adjust(product, 1)}>
          +
        </button>
        <span className="ml-auto font-bold text-slate-900">{formatMoney(lineAmount(line))}</span>
      </div>
      {fractional && (
        <div className="space-y-2">
          <PartButtons
            caption="Ajouter une part"
            label={(part) => `+ ${part}`}
            onPart={(part) => actions.adjust(product, part)}
          />
          <PartButtons
            caption="Vendre uniquement une part"
            label={(part) => part}
            onPart={(part) => actions.setQuantity(product.id, part)}
          />
          <input
            type="number"
            placeholder="Vente par montant (Ar)"
            onChange={(event) => actions.fromAmount(product, event.target.value)}
            className="w-full rounded-lg border border-slate-300 px-2 py-1"
          />
        </div>
      )}
    </li>
  );
}

export function BasketPanel({ basket, actions }: { basket: Basket; actions: BasketActions }) {
  return (
    <section className="rounded-2xl bg-white/95 p-4 shadow-sm" aria-label="Panier">
      <h2 className="mb-3 text-lg font-black text-slate-900">Panier</h2>
      <ul className="max-h-[510px] space-y-2 overflow-y-auto">
        {basket.map((line) => (
          <BasketLineRow key={line.product.id} line={line} actions={actions} />
        ))}
      </ul>
      <div className="mt-3 border-t border-slate-200 pt-3">
        <p className="flex justify-between text-lg font-black text-slate-900">
          <span>TOTAL</span>
          <span data-testid="basket-total">{formatMoney(basketTotal(basket))}</span>
        </p>
        <p className="text-xs text-slate-500">
          Bénéfice estimé : {formatMoney(basketProfit(basket))}
        </p>
      </div>
    </section>
  );
}
