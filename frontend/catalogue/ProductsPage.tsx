import { useLiveQuery } from 'dexie-react-hooks';
import { Plus, Search } from 'lucide-react';
import { memo, useCallback, useMemo, useState } from 'react';
import type { Product, PurchaseOrder, StockMovement, User } from '../database/records';
import { formatDateTime, formatMoney } from '../database/format';
import { readStockMovement, readText } from '../database/readRecord';
import { Button } from '../ui/Button';
import { Card, CardTitle } from '../ui/Card';
import { confirmDialog } from '../ui/dialogs';
import { PageHeader } from '../ui/PageHeader';
import { ProductForm } from './ProductForm';
import { PurchaseOrderDialog } from './PurchaseOrderDialog';
import { StockUpdateDialog } from './StockUpdateDialog';
import { TableHead } from '../ui/TableHead';
import { productSearch, productTotals } from './productList';
import { useVirtualRows } from '../ui/useVirtualRows';
import { tableRowIndex, VirtualTableBody } from '../ui/VirtualTableBody';
import {
  allUsers,
  latestMovements,
  latestPurchaseOrders,
  suppliers as supplierContacts,
} from './productQueries';
import { useLiveProducts } from './useLiveProducts';
import { deleteProduct } from './productStore';
import {
  hasContent,
  productDisplayUnit,
  productUnitWord,
  quantityText,
  stockInPurchaseUnits,
} from './units';

// Stable empty lists while the live queries have not answered yet.
const noProducts: Product[] = [];
const noUsers: User[] = [];

type FormTarget = { product?: Product } | null;

// A row with its three stacked action buttons; measured again on the first rows drawn.
const productRowHeight = 97;
// A figure not read yet.
const notYet = '…';
const td = 'px-3 py-2 align-top';

export function ProductsPage() {
  const { all, first, count } = useLiveProducts();
  // The first rows show before the whole list is read; totals wait for the whole list.
  const products = all ?? first ?? noProducts;
  const movements = useLiveQuery(() => latestMovements(), []) ?? [];
  const orders = useLiveQuery(() => latestPurchaseOrders(), []) ?? [];
  const suppliers = useLiveQuery(supplierContacts, []) ?? [];
  const users = useLiveQuery(allUsers, []) ?? noUsers;
  const [search, setSearch] = useState('');
  const [showHistory, setShowHistory] = useState(false);
  const [form, setForm] = useState<FormTarget>(null);
  const [stockProduct, setStockProduct] = useState<Product | null>(null);
  const [orderOpen, setOrderOpen] = useState(false);

  const totals = useMemo(() => all && productTotals(all), [all]);
  // The search texts are made with the list; a keystroke then filters in well under a
  // millisecond, so the list follows it in the same frame as the field.
  const searchProducts = useMemo(() => productSearch(products), [products]);
  const shown = useMemo(() => searchProducts(search), [searchProducts, search]);
  const rows = useVirtualRows(shown.length, productRowHeight);
  const editProduct = useCallback((product: Product) => setForm({ product }), []);
  const productById = useMemo(() => new Map(all?.map((p) => [p.id, p])), [all]);
  const userById = useMemo(() => new Map(users.map((u) => [u.id, u])), [users]);

  const figures: [string, string][] = [
    ['Références', count === undefined ? notYet : String(count)],
    ['Quantité totale', totals ? quantityText(totals.qty) : notYet],
    ['Valeur achat', totals ? formatMoney(totals.buy) : notYet],
    ['Valeur vente', totals ? formatMoney(totals.sell) : notYet],
    ['Marge potentielle', totals ? formatMoney(totals.margin) : notYet],
  ];

  return (
    <div className="flex flex-col gap-5" data-page="products">
      <PageHeader
        surface="framed"
        caption="Stock et catalogue"
        title="Produits"
        line="Le stock est affiché dans l’unité vendue : KG, LITRE, PIÈCE, etc."
        classes={{ caption: 'text-blue-600' }}
      >
        <div className="flex gap-3">
          <Button colour="outline" className="text-slate-800" onClick={() => setOrderOpen(true)}>
            Bon de commande
          </Button>
          <Button className="shadow" onClick={() => setForm({})}>
            <Plus size={16} /> Nouveau produit
          </Button>
        </div>
      </PageHeader>

      <p className="rounded-2xl border border-amber-200 bg-amber-50 px-5 py-3 text-sm text-amber-900">
        <strong>Règle simple :</strong> 5 sacs de 50 KG donnent un stock de <strong>250 KG</strong>.
        Dans Vente Flash, une quantité de 5 signifie donc <strong>5 KG</strong>, pas 5 sacs.
      </p>

      <div className="grid grid-cols-2 gap-3 md:grid-cols-5">
        {figures.map(([caption, value]) => (
          <Card as="div" key={caption} surface="framed" className="p-4">
            <p className="text-xs font-bold uppercase tracking-wide text-slate-500">{caption}</p>
            <p className="mt-1 text-lg font-black text-slate-900" data-figure={caption}>
              {value}
            </p>
          </Card>
        ))}
      </div>

      <Card as="div" surface="framed" className="flex items-center gap-3 p-4">
        <Search size={18} className="text-slate-400" />
        <input
          value={search}
          onChange={(event) => setSearch(event.target.value)}
          placeholder="Recherche instantanée par nom ou unité..."
          className="flex-1 rounded-xl border border-slate-300 px-3 py-2 text-sm outline-none focus:border-blue-500"
        />
        <Button colour="grey" onClick={() => setSearch('')}>
          Effacer
        </Button>
      </Card>

      <Card as="div" surface="framed" className="overflow-x-auto">
        <table
          className="w-full text-sm"
          data-table="products"
          aria-rowcount={tableRowIndex(shown.length)}
        >
          <TableHead
            rowIndexed
            titles={[
              'Produit',
              'Achat unitaire',
              'Vente unitaire',
              'Bénéfice par unité',
              'Stock disponible',
              'Total bénéfice',
              'Actions',
            ]}
          />
          <VirtualTableBody
            rows={rows}
            columns={7}
            renderRow={(index) => (
              <ProductRow
                key={shown[index].id}
                product={shown[index]}
                rowIndex={tableRowIndex(index)}
                onStock={setStockProduct}
                onEdit={editProduct}
                onDelete={removeProduct}
              />
            )}
          />
          <tfoot>
            <tr
              className="bg-slate-900 font-bold text-white"
              aria-rowindex={tableRowIndex(shown.length)}
            >
              <td className={td} colSpan={3}>
                TOTAUX GÉNÉRAUX
              </td>
              <td className={td}>{totals ? formatMoney(totals.unitProfit) : notYet}</td>
              <td className={td} />
              <td className={td}>{totals ? formatMoney(totals.margin) : notYet}</td>
              <td className={td} />
            </tr>
          </tfoot>
        </table>
      </Card>

      <Card surface="framed" className="p-5">
        <div className="flex items-center justify-between">
          <div>
            <CardTitle>Historique des stocks</CardTitle>
            <p className="text-sm text-slate-600">Variations exprimées dans l’unité vendue.</p>
          </div>
          <Button colour="grey" onClick={() => setShowHistory((v) => !v)}>
            {showHistory ? 'Cacher' : 'Afficher'}
          </Button>
        </div>
        {/* Names of the movements' products come from the whole list. */}
        {showHistory && all && (
          <MovementTable movements={movements} productById={productById} userById={userById} />
        )}
      </Card>

      <Card surface="framed" className="p-5">
        <CardTitle>Bons de commande récents</CardTitle>
        <OrderTable
          orders={orders}
          supplierName={(id) => suppliers.find((s) => s.id === id)?.name ?? '—'}
          userById={userById}
        />
      </Card>

      {form && <ProductForm product={form.product} onClose={() => setForm(null)} />}
      {stockProduct && (
        <StockUpdateDialog product={stockProduct} onClose={() => setStockProduct(null)} />
      )}
      {orderOpen && all && (
        <PurchaseOrderDialog
          products={all}
          suppliers={suppliers}
          onClose={() => setOrderOpen(false)}
        />
      )}
    </div>
  );
}

async function removeProduct(product: Product): Promise<void> {
  if (product.id === undefined) return;
  if (!(await confirmDialog(`Supprimer le produit « ${product.name} » ?`))) return;
  await deleteProduct(product);
}

// Rows come and go as the list scrolls: memoised so that the rows staying in sight are left alone.
const ProductRow = memo(function ProductRow({
  product,
  rowIndex,
  onStock,
  onEdit,
  onDelete,
}: {
  product: Product;
  rowIndex: number;
  onStock: (product: Product) => void;
  onEdit: (product: Product) => void;
  onDelete: (product: Product) => Promise<void>;
}) {
  const unit = productDisplayUnit(product);
  const profit = product.sellPrice - product.buyPrice;
  return (
    <tr className="border-b border-slate-100" data-product={product.name} aria-rowindex={rowIndex}>
      <td className={td}>
        <p className="max-w-[16rem] truncate font-bold text-slate-900" title={product.name}>
          {product.name}
        </p>
        <p className="text-xs text-slate-500">
          Entrée le {formatDateTime(product.entryDate ?? product.lastUpdated)}
        </p>
      </td>
      <td className={td}>
        <p>{formatMoney(product.buyPrice)}</p>
        <p className="text-xs text-slate-500">pour 1 {unit}</p>
      </td>
      <td className={td}>
        <p className="text-blue-700">{formatMoney(product.sellPrice)}</p>
        <p className="text-xs text-slate-500">pour 1 {unit}</p>
      </td>
      <td className={`${td} text-emerald-700`}>{formatMoney(profit)}</td>
      <td className={td}>
        <p className="text-lg font-black text-slate-900">
          {quantityText(product.currentStock)} {productUnitWord(product, product.currentStock)}
        </p>
        {hasContent(product) && (
          <p className="text-xs text-slate-500">
            ≈ {quantityText(stockInPurchaseUnits(product))} {product.purchaseUnit ?? ''}
          </p>
        )}
      </td>
      <td className={`${td} text-emerald-700`}>{formatMoney(profit * product.currentStock)}</td>
      <td className={td}>
        <div className="flex flex-col gap-1">
          <Button colour="emerald" size="sm" onClick={() => onStock(product)}>
            AJOUT / CORRECTION STOCK
          </Button>
          <Button size="sm" onClick={() => onEdit(product)}>
            MODIFIER
          </Button>
          <Button colour="red" size="sm" onClick={() => void onDelete(product)}>
            SUPPRIMER
          </Button>
        </div>
      </td>
    </tr>
  );
});

function MovementTable({
  movements,
  productById,
  userById,
}: {
  movements: readonly StockMovement[];
  productById: Map<number | undefined, Product>;
  userById: Map<number | undefined, User>;
}) {
  return (
    <div className="mt-4 overflow-x-auto">
      <table className="w-full text-sm" data-table="movements">
        <TableHead
          titles={[
            'Date',
            'Produit',
            'Type',
            'Variation',
            'Avant',
            'Après',
            'Modificateur',
            'Commentaire',
          ]}
        />
        <tbody>
          {movements.map((stored) => {
            const movement = readStockMovement(stored);
            const product = productById.get(movement.productId);
            const author =
              movement.userId === undefined ? undefined : userById.get(movement.userId);
            return (
              <tr key={movement.id} className="border-b border-slate-100">
                <td className={td}>{formatDateTime(movement.date)}</td>
                <td className={`${td} font-bold`}>{product ? product.name : 'Produit supprimé'}</td>
                <td className={td}>{movement.type}</td>
                <td className={td}>
                  {movement.quantityAdded >= 0 ? '+' : ''}
                  {quantityText(movement.quantityAdded)}
                  {product ? ` ${productDisplayUnit(product)}` : ''}
                </td>
                <td className={td}>{quantityText(movement.previousStock)}</td>
                <td className={td}>{quantityText(movement.newStock)}</td>
                <td className={td}>
                  <p className="font-bold">
                    {author ? readText(author.fullName) : 'Ancienne donnée'}
                  </p>
                  <p className="text-xs text-slate-500">{author ? readText(author.role) : '-'}</p>
                </td>
                <td className={td}>{movement.comment}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

function OrderTable({
  orders,
  supplierName,
  userById,
}: {
  orders: readonly PurchaseOrder[];
  supplierName: (id: number) => string;
  userById: Map<number | undefined, User>;
}) {
  return (
    <div className="mt-4 overflow-x-auto">
      <table className="w-full text-sm" data-table="orders">
        <TableHead titles={['Date', 'Fournisseur', 'Montant', 'Créé par', 'Produits']} />
        <tbody>
          {orders.map((order) => {
            const author =
              order.createdByUserId === undefined ? undefined : userById.get(order.createdByUserId);
            return (
              <tr key={order.id} className="border-b border-slate-100">
                <td className={td}>{formatDateTime(order.orderDate)}</td>
                <td className={td}>{supplierName(order.supplierId)}</td>
                <td className={td}>{formatMoney(order.total)}</td>
                <td className={td}>{author ? readText(author.fullName) : 'Ancienne donnée'}</td>
                <td className={td}>
                  {order.items
                    .map((item) => `${item.name} (${quantityText(item.quantity)})`)
                    .join(', ')}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
