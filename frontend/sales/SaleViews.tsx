// The selected sale with its invoice buttons, and the searchable history of the latest sales.
import { FileText, Printer } from 'lucide-react';
import { memo } from 'react';
import type { Contact, Sale, SaleItem, User } from '../database/records';
import { quantityText } from '../catalogue/units';
import { formatDateTime, formatMoney } from '../database/format';
import type { InvoiceFormat } from '../pdf/invoiceFormat';
import { Button, type ButtonColour } from '../ui/Button';
import { useBringIntoView } from '../ui/useBringIntoView';
import { customerLabel, filterSales, paymentModeLabel, recorderLabel } from './salesHistory';

export type PrintSaleInvoice = (saleId: number, format: InvoiceFormat) => void;

const formatButtons: { format: InvoiceFormat; colour: ButtonColour }[] = [
  { format: 'A4', colour: 'red' },
  { format: 'THERMAL_58', colour: 'amber' },
  { format: 'THERMAL_80', colour: 'dark' },
];
// The history's buttons are chips, to keep its rows low.
const chip = 'rounded px-2';

const sectionLabels: Record<InvoiceFormat, string> = {
  A4: 'Facture A4',
  THERMAL_58: 'Thermique 58 mm',
  THERMAL_80: 'Thermique 80 mm',
};
const historyLabels: Record<InvoiceFormat, string> = {
  A4: 'A4',
  THERMAL_58: '58 MM',
  THERMAL_80: '80 MM',
};

/** Drawn again only when the sale, its lines or the names change, not at each basket change. */
export const SelectedSale = memo(function SelectedSale(props: {
  sale: Sale;
  justRecorded: boolean;
  items: readonly SaleItem[];
  productNames: ReadonlyMap<number, string>;
  onPrint: PrintSaleInvoice;
}) {
  const { sale, items, productNames, onPrint } = props;
  const saleId = sale.id!;
  // A sale just recorded shows below the sale's area: its banner and its invoice buttons are
  // brought into view, scrolling no further, so the search and the basket stay in view too.
  const head = useBringIntoView<HTMLDivElement>(props.justRecorded && saleId);
  return (
    <section
      className="space-y-3 rounded-2xl border-2 border-blue-500 bg-white/95 p-4 shadow-line"
      aria-label="Vente sélectionnée"
    >
      <div ref={head} className="scroll-mb-3 space-y-3">
        {props.justRecorded && (
          <p
            className="rounded-xl bg-green-100 px-4 py-2 font-semibold text-green-800"
            role="status"
          >
            Vente enregistrée avec succès. Choisissez maintenant le format de la facture.
          </p>
        )}
        <div className="flex flex-wrap items-center justify-between gap-3">
          <div>
            <p className="text-xs font-bold uppercase tracking-wide text-slate-500">
              Vente sélectionnée
            </p>
            <h2 className="text-xl font-black text-slate-900">Vente #{saleId}</h2>
          </div>
          <div className="flex flex-wrap gap-2">
            {formatButtons.map(({ format, colour }) => (
              <Button key={format} colour={colour} onClick={() => onPrint(saleId, format)}>
                {format === 'A4' ? (
                  <FileText className="h-4 w-4" aria-hidden />
                ) : (
                  <Printer className="h-4 w-4" aria-hidden />
                )}
                {sectionLabels[format]}
              </Button>
            ))}
          </div>
        </div>
      </div>
      <table className="w-full text-sm">
        <tbody>
          {items.map((item) => (
            <tr key={item.id} className="border-t border-slate-100">
              <td className="py-1">{productNames.get(item.productId) ?? 'Produit supprimé'}</td>
              <td className="py-1 text-right">{quantityText(item.quantity)}</td>
              <td className="py-1 text-right">{formatMoney(item.priceAtSale)}</td>
              <td className="py-1 text-right font-bold">
                {formatMoney(item.quantity * item.priceAtSale)}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
});

/** Drawn again only when its own props change: not at each keystroke of the sale's fields. */
export const SalesHistory = memo(function SalesHistory(props: {
  sales: readonly Sale[];
  customersById: ReadonlyMap<number, Contact>;
  usersById: ReadonlyMap<number, User>;
  search: string;
  onSearch: (text: string) => void;
  shown: boolean;
  onToggle: () => void;
  onShow: (saleId: number) => void;
  onPrint: PrintSaleInvoice;
}) {
  const { customersById, usersById } = props;
  const rows = props.shown ? filterSales(props.sales, props.search, customersById, usersById) : [];
  return (
    <section
      className="space-y-3 rounded-2xl bg-white/95 p-5 shadow-line"
      aria-label="Historique des ventes"
    >
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div>
          <h2 className="text-lg font-black text-slate-900">Historique des ventes</h2>
          <p className="text-xs text-slate-500">
            Cliquez sur une vente pour afficher son détail ou rééditer sa facture.
          </p>
        </div>
        <div className="flex gap-2">
          <input
            type="text"
            value={props.search}
            placeholder="Client, agent, montant..."
            onChange={(event) => props.onSearch(event.target.value)}
            className="rounded-lg border border-slate-300 px-3 py-2 text-sm"
          />
          <Button colour="dark" className="rounded-lg" onClick={props.onToggle}>
            {props.shown ? 'Cacher' : 'Afficher'}
          </Button>
        </div>
      </div>
      {props.shown && (
        <div className="overflow-x-auto">
          <table className="w-full text-sm">
            <thead>
              <tr className="text-left text-xs uppercase text-slate-500">
                <th className="py-2">Date</th>
                <th>Client</th>
                <th>Montant</th>
                <th>Bénéfice</th>
                <th>Mode</th>
                <th>Enregistré par</th>
                <th>Actions</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((sale) => (
                <tr key={sale.id} className="border-t border-slate-100">
                  <td className="py-2">{formatDateTime(sale.date)}</td>
                  <td>{customerLabel(sale, customersById)}</td>
                  <td>{formatMoney(sale.totalAmount)}</td>
                  <td className="text-green-700">{formatMoney(sale.totalProfit)}</td>
                  <td>{paymentModeLabel(sale)}</td>
                  <td>{recorderLabel(sale, usersById)}</td>
                  <td className="flex flex-wrap gap-1 py-2">
                    <Button size="sm" className={chip} onClick={() => props.onShow(sale.id!)}>
                      AFFICHER
                    </Button>
                    {formatButtons.map(({ format, colour }) => (
                      <Button
                        key={format}
                        colour={colour}
                        size="sm"
                        className={chip}
                        onClick={() => props.onPrint(sale.id!, format)}
                      >
                        {historyLabels[format]}
                      </Button>
                    ))}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
});
