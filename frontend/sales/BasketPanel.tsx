// The basket column of the sales screen: lines with their quantity controls and the totals.
import { X } from 'lucide-react';
import { memo, useLayoutEffect, useRef, useState } from 'react';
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
import { readText } from '../database/readRecord';
import { mergeClassNames } from '../ui/mergeClassNames';
import { useAfterPaint } from '../ui/useAfterPaint';
import { useContainedOverscroll } from '../ui/useContainedOverscroll';
import { NumberField } from '../ui/NumberField';
import { numberFieldText, parseNumberText } from '../ui/numberText';

export interface BasketActions {
  remove: (productId: number | undefined) => void;
  setQuantity: (productId: number | undefined, value: unknown) => void;
  adjust: (product: Product, step: number) => void;
  fromAmount: (product: Product, amount: unknown) => void;
}

const partLabels = ['1', '1/2', '1/4', '1/8'];

// Small controls: three fractional lines, the total and the validation fit the window together.
const smallButton =
  'h-[22px] rounded-md border border-slate-300 bg-white px-1 text-[11px] leading-none font-bold text-slate-700 hover:bg-slate-100';
const stepButton = mergeClassNames(smallButton, 'h-7 w-7 shrink-0 text-sm');
const lineField = 'h-7 rounded-lg px-2 py-0';

/** A caption over one button per part of a unit (1, 1/2, 1/4, 1/8). */
function PartButtons(props: {
  caption: string;
  label: (part: string) => string;
  onPart: (part: number) => void;
}) {
  return (
    <div className="min-w-0">
      <p className="truncate text-[11px] leading-[14px] font-semibold text-slate-500">
        {props.caption}
      </p>
      <div className="flex gap-0.5">
        {unitParts.map((part, index) => (
          <button
            key={part}
            type="button"
            className={mergeClassNames(smallButton, 'min-w-0 flex-1')}
            onClick={() => props.onPart(part)}
          >
            {props.label(partLabels[index])}
          </button>
        ))}
      </div>
    </div>
  );
}

/** A basket field's text as a number: an empty field counts as 0, an unreadable one as none. */
function typedNumber(text: string): number | undefined {
  return text.trim() === '' ? 0 : parseNumberText(text);
}

/**
 * The quantity of a line as the cashier types it: the line follows every text that reads as
 * a number (bounded and rounded in the basket), while the field keeps the text being typed,
 * so that "0.75" is not cut to "0" at its first key; a quantity over the stock shows the stock
 * at once. An emptied field counts as 0, so the line and the total show the minimum that a
 * validation would record, while the field stays empty for the next key. Leaving the field or
 * pressing Enter shows the line's quantity. The key draws in its field first; the line's amount
 * and the totals follow in the next frame, or at once when the field is left.
 */
function QuantityField({ line, actions }: { line: BasketLine; actions: BasketActions }) {
  const [typed, setTyped] = useState<string | null>(null);
  const later = useAfterPaint();
  const productId = line.product.id;
  const settle = () => {
    later.flush();
    setTyped(null);
  };
  return (
    <NumberField
      aria-label="Quantité"
      value={typed ?? numberFieldText(line.qty)}
      onChange={(text) => {
        const value = typedNumber(text);
        // More than the stock: the field shows at once the quantity the line is held to.
        if (value !== undefined && value > Number(line.product.currentStock)) {
          later.flush();
          setTyped(null);
          actions.setQuantity(productId, value);
          return;
        }
        setTyped(text);
        if (value !== undefined) later.run(() => actions.setQuantity(productId, value));
      }}
      onBlur={settle}
      onKeyDown={(event) => {
        if (event.key === 'Enter') settle();
      }}
      // Wide enough for a quantity's six decimals, "0,666667".
      className={mergeClassNames(lineField, 'w-24 text-right')}
    />
  );
}

/**
 * The sale by amount: the line's quantity follows each amount that reads as a number, in the
 * frame after the key's own, or at once when the field is left.
 */
function AmountField({ product, actions }: { product: Product; actions: BasketActions }) {
  const [text, setText] = useState('');
  const later = useAfterPaint();
  return (
    <NumberField
      placeholder="Vente par montant (Ar)"
      aria-label="Vente par montant (Ar)"
      value={text}
      onChange={(next) => {
        setText(next);
        const amount = typedNumber(next);
        if (amount !== undefined) later.run(() => actions.fromAmount(product, amount));
      }}
      onBlur={later.flush}
      onKeyDown={(event) => {
        if (event.key === 'Enter') later.flush();
      }}
      className={lineField}
    />
  );
}

/** Drawn again only when its own line changes, not when another line or the total does. */
const BasketLineRow = memo(function BasketLineRow({
  line,
  actions,
}: {
  line: BasketLine;
  actions: BasketActions;
}) {
  const { product } = line;
  const fractional = allowsFractionalSale(product);
  const name = readText(product.name);
  return (
    <li
      className="space-y-1 rounded-xl border border-slate-200 bg-slate-50 px-2 py-1.5"
      data-testid="basket-line"
    >
      <div className="flex items-start justify-between gap-2">
        <div className="min-w-0">
          <p className="truncate text-sm leading-5 font-bold text-slate-900" title={name}>
            {name}
          </p>
          <p className="text-[11px] leading-4 text-blue-700">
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
      <div className="flex items-center gap-1">
        <button type="button" className={stepButton} onClick={() => actions.adjust(product, -1)}>
          −
        </button>
        <QuantityField line={line} actions={actions} />
        <button type="button" className={stepButton} onClick={() => actions.adjust(product, 1)}>
          +
        </button>
        <span className="ml-auto text-sm font-bold text-slate-900">
          {formatMoney(lineAmount(line))}
        </span>
      </div>
      {fractional && (
        <>
          <div className="grid grid-cols-2 gap-2">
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
          </div>
          <AmountField product={product} actions={actions} />
        </>
      )}
    </li>
  );
});

/**
 * The basket's lines: at most 510 px high, scrolling on their own without carrying the page
 * along; a new line is scrolled into view.
 */
function BasketLines({ basket, actions }: { basket: Basket; actions: BasketActions }) {
  const list = useRef<HTMLUListElement>(null);
  useContainedOverscroll(list);
  const lineCount = useRef(basket.length);
  useLayoutEffect(() => {
    const added = basket.length > lineCount.current;
    lineCount.current = basket.length;
    if (added && list.current) list.current.scrollTop = list.current.scrollHeight;
  }, [basket.length]);
  return (
    <ul ref={list} className="max-h-[510px] min-h-0 flex-auto space-y-1.5 overflow-y-auto">
      {basket.map((line) => (
        <BasketLineRow key={line.product.id} line={line} actions={actions} />
      ))}
    </ul>
  );
}

export function BasketPanel({
  basket,
  actions,
  className,
}: {
  basket: Basket;
  actions: BasketActions;
  className?: string;
}) {
  return (
    <section
      className={mergeClassNames(
        'flex flex-col rounded-2xl bg-white/95 p-2.5 shadow-line',
        className,
      )}
      aria-label="Panier"
    >
      <h2 className="mb-1.5 shrink-0 text-base leading-6 font-black text-slate-900">Panier</h2>
      <BasketLines basket={basket} actions={actions} />
      <div className="mt-1.5 shrink-0 border-t border-slate-200 pt-1.5">
        <p className="flex justify-between text-lg leading-7 font-black text-slate-900">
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
