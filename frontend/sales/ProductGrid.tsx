// The cards of the products in stock, from which the cashier fills the basket.
import { memo } from 'react';
import type { Product } from '../database/records';
import { hasContent, productDisplayUnit, productUnitWord, quantityText } from '../catalogue/units';
import { formatMoney } from '../database/format';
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
      className="flex flex-col gap-1 rounded-xl border border-slate-200 bg-white p-3 text-left shadow-sm hover:border-blue-400"
      data-testid="product-card"
    >
      <span className="flex items-start justify-between gap-2">
        <span className="min-w-0 truncate font-bold text-slate-900" title={product.name}>
          {product.name}
        </span>
        <span className="shrink-0 rounded-full bg-green-100 px-2 py-0.5 text-xs font-bold text-green-800">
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

/** Drawn again only when the list of ids or the click handler changes, not after each sale. */
export const ProductGrid = memo(function ProductGrid({
  products,
  known = noProducts,
  onAdd,
}: {
  products: readonly number[];
  /** Records already read (the first cards), drawn until the grid's own live read answers. */
  known?: ReadonlyMap<number, Product>;
  onAdd: (product: Product) => void;
}) {
  // The page draws a new grid for each search, so the grid itself never starts again.
  const { count, endMarker } = useGrowingCount(products.length, '', cardBatch, cardBatch);
  const drawn = products.slice(0, count);
  const records = useProducts(drawn, known);
  return (
    <div className="grid max-h-[620px] gap-3 overflow-y-auto md:grid-cols-2 lg:grid-cols-3">
      {drawn.map((id) => (
        <ProductCard key={id} product={records.get(id) ?? known.get(id)} onAdd={onAdd} />
      ))}
      {count < products.length && (
        <div ref={endMarker} className="h-1 md:col-span-2 lg:col-span-3" />
      )}
    </div>
  );
});
