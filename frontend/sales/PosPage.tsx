// The counter sales screen: product grid, basket, customer and payment, recorded sale, history.
import { useLiveQuery } from 'dexie-react-hooks';
import { Search } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { Product } from '../catalogue/records';
import { hasContent, productDisplayUnit, productUnitWord, quantityText } from '../catalogue/units';
import { db } from '../database/db';
import { ContactType, PaymentMethod } from '../database/enums';
import { formatMoney } from '../database/format';
import { alertDialog } from '../frame/dialogs';
import type { InvoiceFormat } from '../reports/pdf/invoiceFormat';
import {
  addProductToBasket,
  addRefusalMessage,
  adjustBasketQuantity,
  allowsFractionalSale,
  basketTotal,
  removeFromBasket,
  setBasketQuantity,
  setQuantityFromAmount,
  type Basket,
} from './basket';
import { BasketPanel, type BasketActions } from './BasketPanel';
import { recordSale, type RecordedSale } from './recordSale';
import type { SaleItem } from './records';
import { SalesHistory, SelectedSale } from './SaleViews';
import { byId, latestSales } from './salesHistory';
import { gridIds, useProduct, useProductNames, useSaleCatalogue } from './useSaleCatalogue';

export const invoiceFailedMessage =
  'La facture n’a pas pu être générée. Vérifiez les informations de la vente puis réessayez.';

/** Prints a sale's invoice; a failure is told in a message box. */
export async function printSaleInvoice(saleId: number, format: InvoiceFormat): Promise<void> {
  try {
    const { printInvoice } = await import('../reports/invoice/printInvoice');
    await printInvoice(saleId, format);
  } catch (error) {
    console.error('Génération de facture impossible', error);
    await alertDialog(invoiceFailedMessage);
  }
}

function ProductCard({ id, onAdd }: { id: number; onAdd: (product: Product) => void }) {
  const product = useProduct(id);
  if (!product || !(product.currentStock > 0)) return null;
  return (
    <button
      type="button"
      onClick={() => onAdd(product)}
      className="flex flex-col gap-1 rounded-xl border border-slate-200 bg-white p-3 text-left shadow-sm hover:border-blue-400"
      data-testid="product-card"
    >
      <span className="flex items-start justify-between gap-2">
        <span className="font-bold text-slate-900">{product.name}</span>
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
}

const fieldClass = 'w-full rounded-lg border border-slate-300 px-3 py-2 text-sm';

function TextField(props: {
  placeholder: string;
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <input
      type="text"
      placeholder={props.placeholder}
      value={props.value}
      onChange={(event) => props.onChange(event.target.value)}
      className={fieldClass}
    />
  );
}

/** Cards drawn at first; more follow as the grid is scrolled, so a large catalogue stays quick. */
const cardBatch = 60;

function ProductGrid({
  products,
  onAdd,
}: {
  products: readonly number[];
  onAdd: (product: Product) => void;
}) {
  const [drawn, setDrawn] = useState(cardBatch);
  const container = useRef<HTMLDivElement>(null);
  const sentinel = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const target = sentinel.current;
    if (!target || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setDrawn((count) => count + cardBatch);
      },
      { root: container.current, rootMargin: '300px' },
    );
    observer.observe(target);
    return () => observer.disconnect();
  }, [drawn, products]);

  const visible = typeof IntersectionObserver === 'undefined' ? products : products.slice(0, drawn);
  return (
    <div
      ref={container}
      className="grid max-h-[620px] gap-3 overflow-y-auto md:grid-cols-2 lg:grid-cols-3"
    >
      {visible.map((id) => (
        <ProductCard key={id} id={id} onAdd={onAdd} />
      ))}
      {visible.length < products.length && (
        <div ref={sentinel} className="h-1 md:col-span-2 lg:col-span-3" />
      )}
    </div>
  );
}

export function PosPage() {
  const sales = useLiveQuery(() => latestSales(), []);
  const catalogue = useSaleCatalogue();
  const customers = useLiveQuery(
    () => db.contacts.where('type').equals(ContactType.CUSTOMER).toArray(),
    [],
  );
  const users = useLiveQuery(() => db.users.toArray(), []);

  const [search, setSearch] = useState('');
  const [basket, setBasket] = useState<Basket>([]);
  const [customerChoice, setCustomerChoice] = useState('');
  const [walkInName, setWalkInName] = useState('');
  const [walkInPhone, setWalkInPhone] = useState('');
  const [walkInAddress, setWalkInAddress] = useState('');
  const [paymentMethod, setPaymentMethod] = useState<PaymentMethod>(PaymentMethod.CASH);
  const [paymentRef, setPaymentRef] = useState('');
  const [isCredit, setIsCredit] = useState(false);
  const [dueDay, setDueDay] = useState('');
  const [historySearch, setHistorySearch] = useState('');
  const [historyShown, setHistoryShown] = useState(false);
  const [selectedSaleId, setSelectedSaleId] = useState<number>();
  const [justRecordedId, setJustRecordedId] = useState<number>();
  const [recording, setRecording] = useState(false);
  const recordingRef = useRef(false);

  // The sale just stored, shown at once while the live queries catch up with it.
  const [recorded, setRecorded] = useState<RecordedSale>();

  const selectedLines = useLiveQuery(
    async (): Promise<{ saleId?: number; items: SaleItem[] }> => ({
      saleId: selectedSaleId,
      items:
        selectedSaleId === undefined
          ? []
          : await db.saleItems.where('saleId').equals(selectedSaleId).toArray(),
    }),
    [selectedSaleId],
  );

  const productNames = useProductNames();
  const customersById = useMemo(() => byId(customers), [customers]);
  const usersById = useMemo(() => byId(users), [users]);

  const shownProducts = useMemo(
    () => gridIds(catalogue, productNames, search),
    [catalogue, productNames, search],
  );

  const justStored = recorded?.sale.id === selectedSaleId ? recorded : undefined;
  const selectedSale = sales?.find((sale) => sale.id === selectedSaleId) ?? justStored?.sale;
  const selectedItems =
    selectedLines?.saleId === selectedSaleId ? selectedLines?.items : justStored?.items;

  const addProduct = (product: Product) => {
    const result = addProductToBasket(basket, product);
    if (result.refusal) {
      void alertDialog(addRefusalMessage(product, result.refusal));
      return;
    }
    setBasket(result.basket);
  };

  const actions: BasketActions = {
    remove: (productId) => setBasket((current) => removeFromBasket(current, productId)),
    setQuantity: (productId, value) =>
      setBasket((current) => setBasketQuantity(current, productId, value)),
    adjust: (product, step) => setBasket((current) => adjustBasketQuantity(current, product, step)),
    fromAmount: (product, amount) =>
      setBasket((current) => setQuantityFromAmount(current, product, amount)),
  };

  function clearForm() {
    setBasket([]);
    setCustomerChoice('');
    setWalkInName('');
    setWalkInPhone('');
    setWalkInAddress('');
    setPaymentRef('');
    setIsCredit(false);
    setDueDay('');
  }

  async function onRecord() {
    // A second press while the first is being recorded must not sell the basket twice.
    if (recordingRef.current) return;
    recordingRef.current = true;
    setRecording(true);
    try {
      const showSale = (stored: RecordedSale) => {
        setRecorded(stored);
        setSelectedSaleId(stored.sale.id);
        setJustRecordedId(stored.sale.id);
        // Cleared as soon as the sale is stored: a failed log entry must not leave the basket
        // ready to be sold a second time, and the cashier need not wait for the log.
        clearForm();
      };
      const outcome = await recordSale(
        {
          basket,
          customerId: customerChoice === '' ? undefined : Number(customerChoice),
          walkInName,
          walkInPhone,
          walkInAddress,
          paymentMethod,
          paymentRef,
          isCredit,
          dueDay,
          customers,
        },
        showSale,
      );
      if (outcome.kind !== 'recorded' && outcome.kind !== 'noShift') {
        await alertDialog(outcome.message);
      }
    } finally {
      recordingRef.current = false;
      setRecording(false);
    }
  }

  return (
    <div className="space-y-4">
      <header className="flex flex-wrap items-end justify-between gap-4 rounded-2xl bg-slate-900 p-6 text-white shadow">
        <div>
          <p className="text-xs font-bold uppercase tracking-widest text-slate-400">Caisse</p>
          <h1 className="text-3xl font-black">Vente Flash</h1>
          <p className="text-sm text-slate-300">
            Prix fixe, quantité entière, fraction ou montant libre.
          </p>
        </div>
        <div className="text-right">
          <p className="text-xs uppercase text-slate-400">Total panier</p>
          <p className="text-3xl font-black" data-testid="header-total">
            {formatMoney(basketTotal(basket))}
          </p>
        </div>
      </header>

      <p className="rounded-xl bg-blue-50 px-4 py-2 text-sm text-blue-900">
        <strong>Mode rapide :</strong> quantité entière puis + 1/2, + 1/4 ou + 1/8. La vente par
        montant calcule automatiquement la quantité.
      </p>

      <div className="grid gap-4 xl:grid-cols-3">
        <section className="space-y-3 xl:col-span-2" aria-label="Produits">
          <label className="flex items-center gap-2 rounded-xl border border-slate-300 bg-white px-3 py-2">
            <Search className="h-4 w-4 text-slate-400" aria-hidden />
            <input
              type="text"
              value={search}
              placeholder="Recherche instantanée d’un produit..."
              onChange={(event) => setSearch(event.target.value)}
              className="w-full outline-none"
            />
          </label>
          <ProductGrid key={search} products={shownProducts} onAdd={addProduct} />
        </section>

        <div className="space-y-4">
          <BasketPanel basket={basket} actions={actions} />

          <section
            className="space-y-2 rounded-2xl bg-white/95 p-4 shadow-sm"
            aria-label="Client et paiement"
          >
            <select
              aria-label="Client"
              value={customerChoice}
              onChange={(event) => setCustomerChoice(event.target.value)}
              className={fieldClass}
            >
              <option value="">Client de passage</option>
              {(customers ?? []).map((customer) => (
                <option key={customer.id} value={String(customer.id)}>
                  {customer.name}
                </option>
              ))}
            </select>
            <TextField
              placeholder="Nom client de passage"
              value={walkInName}
              onChange={setWalkInName}
            />
            <TextField placeholder="Téléphone" value={walkInPhone} onChange={setWalkInPhone} />
            <TextField placeholder="Adresse" value={walkInAddress} onChange={setWalkInAddress} />
            <select
              aria-label="Mode de paiement"
              value={paymentMethod}
              onChange={(event) => setPaymentMethod(event.target.value as PaymentMethod)}
              className={fieldClass}
            >
              <option value={PaymentMethod.CASH}>ESPÈCE</option>
              <option value={PaymentMethod.MOBILE_MONEY}>MOBILE MONEY</option>
            </select>
            <TextField
              placeholder="Référence paiement"
              value={paymentRef}
              onChange={setPaymentRef}
            />
            <label className="flex items-center gap-2 text-sm font-semibold text-slate-700">
              <input
                type="checkbox"
                checked={isCredit}
                onChange={(event) => setIsCredit(event.target.checked)}
              />
              Vente à crédit
            </label>
            {isCredit && (
              <input
                type="date"
                aria-label="Échéance"
                value={dueDay}
                onChange={(event) => setDueDay(event.target.value)}
                className={fieldClass}
              />
            )}
            <button
              type="button"
              onClick={onRecord}
              disabled={recording}
              className="w-full rounded-xl bg-green-600 px-4 py-3 font-black text-white hover:bg-green-700 disabled:opacity-60"
            >
              ENREGISTRER VENTE
            </button>
          </section>
        </div>
      </div>

      {selectedSale && (
        <SelectedSale
          sale={selectedSale}
          justRecorded={selectedSale.id === justRecordedId}
          items={selectedItems ?? []}
          productNames={productNames ?? new Map()}
          onPrint={(saleId, format) => void printSaleInvoice(saleId, format)}
        />
      )}

      <SalesHistory
        sales={sales ?? []}
        customersById={customersById}
        usersById={usersById}
        search={historySearch}
        onSearch={setHistorySearch}
        shown={historyShown}
        onToggle={() => setHistoryShown((shown) => !shown)}
        onShow={(saleId) => {
          setSelectedSaleId(saleId);
          setJustRecordedId(undefined);
        }}
        onPrint={(saleId, format) => void printSaleInvoice(saleId, format)}
      />
    </div>
  );
}
