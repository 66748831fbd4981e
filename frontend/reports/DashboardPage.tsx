// The first page after sign-in: one day's figures, four figures over ranges of days, the
// latest sales with their invoices, and the products low on stock.
import { CheckCircle2, FileDown, Printer } from 'lucide-react';
import { useState } from 'react';
import type { PageId } from '../accounts/users';
import { formatMoney, formatNumber } from '../database/format';
import { readNumber, readText } from '../database/readRecord';
import { Button } from '../ui/Button';
import { Card } from '../ui/Card';
import { IconButton } from '../ui/IconButton';
import { mergeClassNames } from '../ui/mergeClassNames';
import type { Sale } from '../database/records';
import { paymentModeLabel } from '../sales/salesHistory';
import { DateField } from '../ui/DateField';
import { documentFailures, makeDocument } from '../ui/documentAction';
import { dayParts, localToday } from '../database/days';
import type { LowStockEntry } from './dashboardFigures';
import { printInvoice } from '../sales/invoice/printInvoice';
import { exportLowStockList } from './lowStockList';
import { invoiceNumber } from '../pdf/numberForms';
import { RangeCard, type FigureColours } from './RangeCard';
import { useDashboardFigures } from './useDashboardFigures';

const colours = {
  plain: { panel: 'bg-white', value: 'text-slate-900' },
  green: { panel: 'bg-green-50', value: 'text-green-700' },
  blue: { panel: 'bg-blue-50', value: 'text-blue-700' },
  orange: { panel: 'bg-orange-50', value: 'text-orange-600' },
  indigo: { panel: 'bg-indigo-50', value: 'text-indigo-700' },
  purple: { panel: 'bg-purple-50', value: 'text-purple-700' },
} satisfies Record<string, FigureColours>;

function useRange(): [string, string, (text: string) => void, (text: string) => void] {
  const [start, setStart] = useState(localToday);
  const [end, setEnd] = useState(localToday);
  return [start, end, setStart, setEnd];
}

export function DashboardPage({ onNavigate }: { onNavigate?: (page: PageId) => void }) {
  const [day, setDay] = useState(localToday);
  // The figures stay on the last whole day while another is being typed.
  const [shownDay, setShownDay] = useState(day);
  const sales = useRange();
  const profit = useRange();
  const stock = useRange();
  const debt = useRange();
  const figures = useDashboardFigures({
    day: shownDay,
    salesRange: [sales[0], sales[1]],
    profitRange: [profit[0], profit[1]],
    stockRange: [stock[0], stock[1]],
    debtRange: [debt[0], debt[1]],
  });

  return (
    <div className="space-y-6">
      <header>
        <p className="text-xs font-bold tracking-widest text-slate-500 uppercase">
          Tableau de Bord
        </p>
        <h1 className="text-3xl font-black text-slate-900">Vue d&apos;ensemble</h1>
      </header>

      <Card className="flex flex-wrap items-end justify-between gap-4 p-5">
        <div>
          <h2 className="text-lg font-bold text-slate-800">Choisir une date à consulter</h2>
          <p className="text-sm text-slate-500">
            Affichage journalier basé sur la date sélectionnée
          </p>
        </div>
        <div className="w-48">
          <DateField
            value={day}
            onChange={(value) => {
              setDay(value);
              if (dayParts(value)) setShownDay(value);
            }}
            id="dashboard-day"
          />
        </div>
      </Card>

      {/* As many cards to a row as keep a large amount on one line: three then two in the
          usual window, five in a row when the page is wide. */}
      <div className="flex flex-wrap gap-4">
        <FigureCard label="Ventes du Jour" value={figures.todaySales} color={colours.plain} />
        <FigureCard
          label="Bénéfice du Jour Total"
          value={figures.todayProfit}
          color={colours.green}
        />
        <FigureCard
          label="Valeur Stock du Jour"
          value={figures.totalStockValue}
          color={colours.blue}
        />
        <FigureCard
          label="Dettes Clients du Jour"
          value={figures.customerCredits}
          color={colours.orange}
        />
        <FigureCard
          label="Valeur de Tous les Stocks"
          value={figures.totalStockValue}
          color={colours.indigo}
        />
      </div>

      <div className="grid gap-4 md:grid-cols-2 2xl:grid-cols-4">
        <RangeCard
          label="Ventes entre deux dates"
          value={figures.rangeSales}
          start={sales[0]}
          end={sales[1]}
          onStart={sales[2]}
          onEnd={sales[3]}
          color={colours.green}
        />
        <RangeCard
          label="Bénéfices entre deux dates Total"
          value={figures.rangeProfit}
          start={profit[0]}
          end={profit[1]}
          onStart={profit[2]}
          onEnd={profit[3]}
          color={colours.purple}
        />
        <RangeCard
          label="Valeur stock à la date fin"
          value={figures.rangeStockValue}
          start={stock[0]}
          end={stock[1]}
          onStart={stock[2]}
          onEnd={stock[3]}
          color={colours.blue}
        />
        <RangeCard
          label="Dette clients entre deux dates"
          value={figures.rangeDebt}
          start={debt[0]}
          end={debt[1]}
          onStart={debt[2]}
          onEnd={debt[3]}
          color={colours.orange}
        />
      </div>

      <div className="grid gap-6 lg:grid-cols-3">
        <RecentSales sales={figures.latest} onHistory={() => onNavigate?.('pos')} />
        <LowStockPanel products={figures.lowStock} />
      </div>
    </div>
  );
}

function FigureCard(props: { label: string; value: number | undefined; color: FigureColours }) {
  return (
    <Card
      aria-label={props.label}
      className={mergeClassNames('min-w-0 flex-[1_1_16rem] p-5', props.color.panel)}
    >
      <p className="text-xs font-bold tracking-wide text-slate-600 uppercase">{props.label}</p>
      <p
        className={mergeClassNames('mt-2 text-2xl font-black whitespace-nowrap', props.color.value)}
        data-figure={props.value === undefined ? 'loading' : 'ready'}
      >
        {formatMoney(props.value ?? 0)}
      </p>
    </Card>
  );
}

function RecentSales({ sales, onHistory }: { sales: Sale[] | undefined; onHistory: () => void }) {
  const rows = sales ?? [];
  const total = rows.reduce((sum, sale) => sum + readNumber(sale.totalAmount), 0);
  return (
    <Card aria-label="Journal des Ventes Récentes" className="p-5 lg:col-span-2">
      <div className="mb-3 flex items-center justify-between">
        <h2 className="text-lg font-bold text-slate-800">Journal des Ventes Récentes</h2>
        <Button colour="grey" size="sm" onClick={onHistory}>
          Historique Complet
        </Button>
      </div>
      <table
        className="w-full text-sm"
        data-recent-sales={sales === undefined ? 'loading' : 'ready'}
      >
        <thead>
          <tr className="border-b text-left text-xs text-slate-500">
            <th className="py-2">REF #</th>
            <th className="py-2">MONTANT</th>
            <th className="py-2">MODE</th>
            <th className="py-2" aria-label="Facture" />
          </tr>
        </thead>
        <tbody>
          {rows.map((sale) => (
            <tr key={sale.id} className="border-b border-slate-100">
              <td className="py-2 font-mono font-semibold">{invoiceNumber(sale.id ?? 0)}</td>
              <td className="py-2 font-bold whitespace-nowrap">
                {formatMoney(readNumber(sale.totalAmount))}
              </td>
              <td className="py-2">
                <span
                  className={mergeClassNames(
                    'rounded-full px-2 py-0.5 text-xs font-bold',
                    sale.isCredit ? 'bg-orange-100 text-orange-700' : 'bg-slate-100 text-slate-700',
                  )}
                >
                  {readText(paymentModeLabel(sale))}
                </span>
              </td>
              <td className="py-2 text-right">
                <IconButton
                  title="Rééditer la facture"
                  className="p-1.5"
                  onClick={() => {
                    if (sale.id === undefined) return;
                    const saleId = sale.id;
                    void makeDocument(() => printInvoice(saleId), documentFailures.invoiceReprint);
                  }}
                >
                  <Printer size={16} aria-hidden />
                </IconButton>
              </td>
            </tr>
          ))}
        </tbody>
        <tfoot>
          <tr className="text-sm font-bold text-slate-700">
            <td className="pt-3" colSpan={3}>
              Total affiché ({rows.length} vente{rows.length > 1 ? 's' : ''})
            </td>
            <td className="pt-3 text-right whitespace-nowrap">{formatMoney(total)}</td>
          </tr>
        </tfoot>
      </table>
    </Card>
  );
}

function LowStockPanel({ products }: { products: LowStockEntry[] | undefined }) {
  const low = products ?? [];
  return (
    <Card aria-label="Alertes Stock Bas" className="p-5">
      <h2 className="mb-3 text-lg font-bold text-slate-800">Alertes Stock Bas</h2>
      <div className="max-h-[320px] overflow-y-auto">
        {low.length > 0 ? (
          <ul className="divide-y divide-slate-100">
            {low.map((product) => (
              <li key={product.id} className="flex justify-between py-2 text-sm">
                <span className="font-semibold text-slate-800">{product.name}</span>
                <span className="font-bold text-red-600">QTE: {formatNumber(product.stock)}</span>
              </li>
            ))}
          </ul>
        ) : (
          <p className="flex items-center gap-2 py-4 text-sm font-semibold text-green-700">
            <CheckCircle2 size={18} aria-hidden />
            Stock Optimisé
          </p>
        )}
      </div>
      <Button
        colour="red"
        className="mt-4 flex w-full text-base"
        onClick={() => {
          void makeDocument(exportLowStockList, documentFailures.lowStockList);
        }}
      >
        <FileDown size={16} aria-hidden />
        Générer PDF Stocks Bas
      </Button>
    </Card>
  );
}
