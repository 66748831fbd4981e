// The cards of the products in stock, from which the cashier fills the basket.
import { memo, useLayoutEffect, useRef } from 'react';
import type { Product } from '../database/records';
import { hasContent, productDisplayUnit, productUnitWord, quantityText } from '../catalogue/units';
import { formatMoney } from '../database/format';
import { useContainedOverscroll } from '../ui/useContainedOverscroll';
import { useGrowingCount } from '../ui/useGrowingCount';
import { allowsFractionalSale } from './basket';
import { useProducts } from './useSaleCatalogue';

/** Drawn again only when its product's record or the click handler changes. */
const ProductCard = memo(function ProductCard({
  product,
  onAdd,
}: {
  product: Product | undefined;
  onAdd: (product: Product) => void;
}) {
  if (!product || !(product.currentStock > 0)) return null;
  return (
    <button
      type="button"
      onClick={() => onAdd(product)}
      className="flex flex-col gap-1 rounded-xl border border-slate-200 bg-white p-3 text-left shadow-line hover:border-blue-400"
      data-testid="product-card"
    >
      {/* A name too long to share its line with the stock takes the whole width, and the
          stock goes under it: the cashier reads every name whole. */}
      <span className="flex flex-wrap items-start gap-x-2 gap-y-1">
        <span className="min-w-0 font-bold break-words text-slate-900" data-card-name>
          {product.name}
        </span>
        <span className="ml-auto shrink-0 rounded-full bg-green-100 px-2 py-0.5 text-xs font-bold text-green-800">
          {quantityText(product.currentStock)} {productUnitWord(product, product.currentStock)}
        </span>
      </span>
      {hasContent(product) && (
        <span className="text-xs text-slate-500">
          ≈ {quantityText(product.currentStock / product.purchaseUnitQuantity!)}{' '}
          {product.purchaseUnit}
        </span>
      )}
      <span className="text-lg font-black text-blue-700">
        {formatMoney(product.sellPrice)} / {productDisplayUnit(product)}
      </span>
      <span className="text-xs text-slate-500">
        {allowsFractionalSale(product)
          ? 'Unités + parts ou montant libre'
          : 'Vente entière uniquement'}
      </span>
    </button>
  );
});

/** Cards drawn at first; more follow as the grid is scrolled, so a large catalogue stays quick. */
export const cardBatch = 60;

const noProducts: ReadonlyMap<number, Product> = new Map();

/**
 * Drawn again only when the list of ids or the click handler changes, not after each sale. A
 * new search (`resetKey`) starts again from the first cards, at the top of the grid; the cards
 * still shown are kept, not drawn anew.
 */
export const ProductGrid = memo(function ProductGrid({
  products,
  known = noProducts,
  resetKey,
  onAdd,
}: {
  products: readonly number[];
  /** Records already read (the first cards), drawn until the grid's own live read answers. */
  known?: ReadonlyMap<number, Product>;
  resetKey: string;
  onAdd: (product: Product) => void;
}) {
  const { count, endMarker } = useGrowingCount(products.length, resetKey, cardBatch, cardBatch);
  const drawn = products.slice(0, count);
  const records = useProducts(drawn, known);
  const grid = useRef<HTMLDivElement>(null);
  useContainedOverscroll(grid);
  useLayoutEffect(() => {
    if (grid.current) grid.current.scrollTop = 0;
  }, [resetKey]);
  // Two columns, or three, as the room left beside the basket allows, whatever the window.
  return (
    <div className="@container flex min-h-0 flex-auto flex-col">
      <div
        ref={grid}
        className="grid max-h-[620px] min-h-0 flex-auto auto-rows-min gap-3 overflow-y-auto @sm:grid-cols-2 @xl:grid-cols-3"
      >
        {drawn.map((id) => (
          <ProductCard key={id} product={records.get(id) ?? known.get(id)} onAdd={onAdd} />
        ))}
        {count < products.length && (
          <div ref={endMarker} className="h-1 @sm:col-span-2 @xl:col-span-3" />
        )}
      </div>
    </div>
  );
});
