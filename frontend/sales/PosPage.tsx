// The counter sales screen: product grid, basket, customer and payment, recorded sale, history.
import { useLiveQuery } from 'dexie-react-hooks';
import { Search } from 'lucide-react';
import { memo, useCallback, useMemo, useState, type CSSProperties, type ReactNode } from 'react';
import { db } from '../database/db';
import { ContactType } from '../database/enums';
import { formatMoney } from '../database/format';
import type { Contact, SaleItem, User } from '../database/records';
import { makeDocument } from '../ui/documentAction';
import { useScrollAreaHeight } from '../ui/useScrollAreaHeight';
import { useFollowAfterPaint } from '../ui/useFollowAfterPaint';
import { useBringIntoView } from '../ui/useBringIntoView';
import type { InvoiceFormat } from '../pdf/invoiceFormat';
import { basketTotal } from './basket';
import { BasketPanel } from './BasketPanel';
import { CustomerPaymentPanel, RecordSaleButton } from './CustomerPaymentPanel';
import { cardBatch, ProductGrid } from './ProductGrid';
import { SalesHistory, SelectedSale } from './SaleViews';
import { byId } from '../database/byId';
import { latestSales } from './salesHistory';
import { useCheckout } from './useCheckout';
import { gridIds } from './saleCatalogue';
import { useFirstCards, useSaleCatalogue } from './useSaleCatalogue';
import { useOnScreen } from './useOnScreen';
import { useShownSale } from './useShownSale';

export const invoiceFailedMessage =
  'La facture n’a pas pu être générée. Vérifiez les informations de la vente puis réessayez.';

/** Prints a sale's invoice; a failure is told in a message box. */
const print = (saleId: number, format: InvoiceFormat) =>
  void makeDocument(async () => {
    const { printInvoice } = await import('./invoice/printInvoice');
    await printInvoice(saleId, format);
  }, invoiceFailedMessage);

const noItems: readonly SaleItem[] = [];

function PosHeader({
  total,
  headerRef,
}: {
  total: number;
  headerRef: (node: Element | null) => void;
}) {
  return (
    <header
      ref={headerRef}
      className="flex shrink-0 items-end justify-between gap-4 rounded-2xl bg-slate-900 px-5 py-3 text-white shadow-line"
    >
      <div className="min-w-0">
        <p className="text-xs font-bold tracking-widest text-slate-400 uppercase">Caisse</p>
        <h1 className="text-2xl leading-8 font-black">Vente Flash</h1>
        <p className="text-sm text-slate-300">
          Prix fixe, quantité entière, fraction ou montant libre.
        </p>
      </div>
      <div className="shrink-0 text-right">
        <p className="text-xs text-slate-400 uppercase">Total panier</p>
        <p className="text-3xl font-black" data-testid="header-total">
          {formatMoney(total)}
        </p>
      </div>
    </header>
  );
}

/**
 * The product search holds its own text: a key draws the field alone, and the grid is filtered
 * once that key is on screen, in a drawing that gives way to the next key.
 */
const ProductSearch = memo(function ProductSearch({
  onSearch,
}: {
  onSearch: (search: string) => void;
}) {
  const [text, setText] = useState('');
  useFollowAfterPaint(text, onSearch);
  return (
    <label className="flex shrink-0 items-center gap-2 rounded-xl border border-slate-300 bg-white px-3 py-1.5">
      <Search className="h-4 w-4 text-slate-400" aria-hidden />
      <input
        type="text"
        value={text}
        placeholder="Recherche instantanée d’un produit..."
        onChange={(event) => setText(event.target.value)}
        className="w-full outline-none"
      />
    </label>
  );
});

/**
 * The screen's first frame needs only its first cards, read at once with a limit. The frame
 * mounts the screen hidden while the old page fades out: everything else (the whole catalogue
 * and its names, the customers, the users, the latest sales) is read once the screen is on
 * view, so that it neither delays those cards nor fills that frame with work.
 */
export function PosPage() {
  const firstCards = useFirstCards(cardBatch);
  const [onScreen, headerRef] = useOnScreen();
  const sales = useLiveQuery(() => (onScreen ? latestSales() : undefined), [onScreen]);
  const catalogue = useSaleCatalogue(onScreen);
  const customers = useLiveQuery<Contact[] | undefined>(
    () => (onScreen ? db.contacts.where('type').equals(ContactType.CUSTOMER).toArray() : undefined),
    [onScreen],
  );
  const users = useLiveQuery<User[] | undefined>(
    () => (onScreen ? db.users.toArray() : undefined),
    [onScreen],
  );
  const customersById = useMemo(() => byId(customers), [customers]);
  const usersById = useMemo(() => byId(users), [users]);

  const [gridSearch, setGridSearch] = useState('');
  const [historySearch, setHistorySearch] = useState('');
  const [historyShown, setHistoryShown] = useState(false);
  const shown = useShownSale(sales);
  const checkout = useCheckout(customers, shown.showRecorded);

  // Until the names are read, those of the first cards name the lines of a sale just made.
  const { firstIds, known, firstNames } = useMemo(() => {
    const cards = firstCards ?? [];
    return {
      firstIds: cards.map((product) => product.id!),
      known: new Map(cards.map((product) => [product.id!, product])),
      firstNames: new Map(cards.map((product) => [product.id!, product.name])),
    };
  }, [firstCards]);
  // Until the catalogue is read, the first cards stand for the grid.
  const shownProducts = useMemo(
    () => (catalogue || gridSearch !== '' ? gridIds(catalogue, gridSearch) : firstIds),
    [catalogue, gridSearch, firstIds],
  );
  const toggleHistory = useCallback(() => setHistoryShown((isShown) => !isShown), []);

  return (
    <div className="space-y-4">
      <SaleArea saleStarted={checkout.basket.length > 0}>
        <div className="flex min-h-0 min-w-0 flex-col gap-2 lg:col-start-1 lg:row-start-1">
          <PosHeader total={basketTotal(checkout.basket)} headerRef={headerRef} />

          <p className="shrink-0 rounded-xl bg-blue-50 px-4 py-1.5 text-xs text-blue-900">
            <strong>Mode rapide :</strong> quantité entière puis + 1/2, + 1/4 ou + 1/8. La vente par
            montant calcule automatiquement la quantité.
          </p>

          <section className="flex min-h-0 flex-auto flex-col gap-2" aria-label="Produits">
            <ProductSearch onSearch={setGridSearch} />
            <ProductGrid
              products={shownProducts}
              resetKey={gridSearch}
              known={known}
              onAdd={checkout.addProduct}
            />
          </section>
        </div>

        <BasketPanel
          basket={checkout.basket}
          actions={checkout.basketActions}
          className="min-h-0 lg:col-start-2 lg:row-span-2 lg:row-start-1"
        />
        <CustomerPaymentPanel
          customers={customers}
          details={checkout.details}
          setDetail={checkout.setDetail}
          className="lg:col-start-1 lg:row-span-2 lg:row-start-2"
        />
        <RecordSaleButton
          recording={checkout.recording}
          onRecord={() => void checkout.record()}
          className="lg:col-start-2 lg:row-start-3 lg:h-full"
        />
      </SaleArea>

      {shown.sale && (
        <SelectedSale
          sale={shown.sale}
          justRecorded={shown.justRecorded}
          items={shown.items ?? noItems}
          productNames={catalogue?.names ?? firstNames}
          onPrint={print}
        />
      )}

      <SalesHistory
        sales={sales ?? []}
        customersById={customersById}
        usersById={usersById}
        search={historySearch}
        onSearch={setHistorySearch}
        shown={historyShown}
        onToggle={toggleHistory}
        onShow={shown.showFromHistory}
        onPrint={print}
      />
    </div>
  );
}

/**
 * The products and the sale side by side, as high as the page area. The customer and payment
 * panel stands under the products, at its full height, so that every choice shows with the
 * basket; the basket takes the rest of its column above the validation. The grid and the
 * basket's lines scroll within their room; the recorded sale and the history follow below. Its
 * height is set, never taken from its content, so that a change in the basket is laid out and
 * drawn within the sale's column.
 */
function SaleArea({ saleStarted, children }: { saleStarted: boolean; children: ReactNode }) {
  // The first line of a sale brings the area back from a recorded sale shown below it.
  const area = useBringIntoView<HTMLDivElement>(saleStarted);
  const height = useScrollAreaHeight(area);
  const style =
    height === undefined ? undefined : ({ '--sale-area': `${height}px` } as CSSProperties);
  // Rows: the products; the panel's height less the validation's; the validation's own.
  return (
    <div
      ref={area}
      style={style}
      className="grid gap-x-4 gap-y-2 lg:h-(--sale-area) lg:grid-cols-[minmax(0,1fr)_24rem] lg:grid-rows-[minmax(0,1fr)_auto_3rem]"
    >
      {children}
    </div>
  );
}
