// The owner's journal: the entries of a period with or without the opening funds, their
// totals, manual income and expense entries, and the accounting reports.
import { FileDown, Plus } from 'lucide-react';
import { useEffect, useState, type FormEvent } from 'react';
import { TransactionType } from '../database/enums';
import { formatDateTime, formatMoney } from '../database/format';
import { readText } from '../database/readRecord';
import { Button } from '../ui/Button';
import { Card } from '../ui/Card';
import { alertDialog, confirmDialog } from '../ui/dialogs';
import { PageHeader } from '../ui/PageHeader';
import { mergeClassNames } from '../ui/mergeClassNames';
import { SearchField } from '../ui/SearchField';
import { currentOpenShift } from '../cashbook/shifts';
import { DateField } from '../ui/DateField';
import { NumberField } from '../ui/NumberField';
import { fieldInputClass, fieldLabelClass } from '../ui/fieldStyle';
import { useBringIntoView } from '../ui/useBringIntoView';
import { useSaveOnce } from '../ui/useSaveOnce';
import { documentFailures, makeDocument } from '../ui/documentAction';
import { useVirtualRows } from '../ui/useVirtualRows';
import { tableRowIndex, VirtualTableBody } from '../ui/VirtualTableBody';
import { OpeningFundMode, exportDailyReport, exportPeriodReport } from './accountingExports';
import { localToday } from '../database/days';
import { addManualEntry } from '../cashbook/journal';
import { AccountingPeriod, amountOf, periodButtons, type JournalTotals } from './journalView';
import {
  checkManualEntry,
  emptyManualEntryForm,
  manualEntryQuestion,
  noShiftQuestion,
  type ManualEntryForm,
} from './manualEntry';
import type { FinancialTransaction } from '../database/records';
import { useJournalView } from './useJournalView';

function reportFailure(what: string) {
  return (error: unknown) => console.error(what, error);
}

export function AccountingPage() {
  const [period, setPeriod] = useState<AccountingPeriod>(AccountingPeriod.DAILY);
  const [search, setSearch] = useState('');
  const [withFund, setWithFund] = useState(false);
  const [formOpen, setFormOpen] = useState(false);
  const [form, setForm] = useState<ManualEntryForm>(emptyManualEntryForm);
  const journal = useJournalView(period, search, withFund);
  const saving = useSaveOnce();

  const saveManualEntry = (event: FormEvent) => {
    event.preventDefault();
    saving
      .run(async () => {
        const checked = checkManualEntry(form);
        if (!checked.ok) {
          await alertDialog(checked.message);
          return;
        }
        if (!(await confirmDialog(manualEntryQuestion))) return;
        const shift = await currentOpenShift();
        if (!shift && !(await confirmDialog(noShiftQuestion))) return;
        await addManualEntry(checked.value, shift?.id);
        setForm((typed) => ({ ...emptyManualEntryForm, type: typed.type }));
        setFormOpen(false);
      })
      .catch(reportFailure('Opération financière non enregistrée'));
  };

  return (
    <div className="space-y-6">
      <PageHeader
        title="Comptabilité Générale"
        line="Gestion automatique des recettes, dépenses et bénéfices"
        classes={{ line: 'text-slate-500' }}
      >
        <div className="flex flex-wrap items-center gap-2">
          <div className="flex rounded-xl bg-slate-100 p-1" role="group" aria-label="Période">
            {periodButtons.map((button) => (
              <button
                key={button.period}
                type="button"
                aria-pressed={period === button.period}
                onClick={() => setPeriod(button.period)}
                className={mergeClassNames(
                  'rounded-lg px-4 py-1.5 text-sm font-bold text-slate-600',
                  period === button.period && 'bg-white text-blue-700 shadow',
                )}
              >
                {button.label}
              </button>
            ))}
          </div>
          <Button colour="dark" onClick={() => setFormOpen((open) => !open)}>
            {formOpen ? (
              'Annuler'
            ) : (
              <>
                <Plus size={16} aria-hidden /> Frais / Dépense
              </>
            )}
          </Button>
        </div>
      </PageHeader>

      <ReportsPanel />

      <div className="flex flex-wrap gap-2" role="group" aria-label="Vue">
        <button
          type="button"
          aria-pressed={!withFund}
          onClick={() => setWithFund(false)}
          className={mergeClassNames(
            'rounded-xl px-4 py-2 text-sm font-bold',
            withFund ? 'bg-white/80 text-slate-600' : 'bg-blue-600 text-white',
          )}
        >
          Comptabilité sans fond de caisse initial
        </button>
        <button
          type="button"
          aria-pressed={withFund}
          onClick={() => setWithFund(true)}
          className={mergeClassNames(
            'rounded-xl px-4 py-2 text-sm font-bold',
            withFund ? 'bg-green-600 text-white' : 'bg-white/80 text-slate-600',
          )}
        >
          Comptabilité avec fond de caisse initial
        </button>
      </div>

      <TotalsCards totals={journal.totals} ready={journal.figuresReady} withFund={withFund} />

      {formOpen && (
        <ManualEntryPanel
          form={form}
          onChange={setForm}
          onSubmit={saveManualEntry}
          busy={saving.busy}
        />
      )}

      <Card aria-label="Journal des Opérations" className="p-6">
        <div className="mb-4 flex flex-wrap items-end justify-between gap-4">
          <div>
            <h2 className="text-lg font-bold text-slate-800">Journal des Opérations</h2>
            <p className="text-sm text-slate-500">Recherche par catégorie, date ou montant.</p>
          </div>
          <SearchField
            value={search}
            onChange={setSearch}
            placeholder="Recherche : catégorie, date, montant..."
            className="w-80 max-w-full"
          />
        </div>
        <JournalTable
          rows={journal.rows}
          ready={journal.rowsReady}
          onDrawnUpTo={journal.drawnUpTo}
        />
      </Card>
    </div>
  );
}

function ReportsPanel() {
  const today = localToday();
  const [start, setStart] = useState(today);
  const [end, setEnd] = useState(today);
  const [mode, setMode] = useState<OpeningFundMode>(OpeningFundMode.WITHOUT);
  const exporting = useSaveOnce();

  const report = (action: () => Promise<unknown>) =>
    exporting.run(() => makeDocument(action, documentFailures.accountingReport));
  const daily = (withFund: boolean) => report(() => exportDailyReport(withFund));
  const periodExport = () =>
    report(async () => {
      const outcome = await exportPeriodReport(start, end, mode);
      if (!outcome.ok) await alertDialog(outcome.message);
    });

  return (
    <Card aria-label="Rapports PDF de comptabilité" className="p-6">
      <h2 className="text-lg font-bold text-slate-800">Rapports PDF de comptabilité</h2>
      <p className="mb-4 text-sm text-slate-500">
        Les PDF reprennent le logo, le nom, l’adresse, le téléphone, le NIF et le STAT renseignés
        dans Configuration.
      </p>
      <div className="flex flex-wrap items-end gap-3">
        <Button colour="red" disabled={exporting.busy} onClick={() => daily(false)}>
          <FileDown size={16} aria-hidden /> PDF du jour sans fond initial
        </Button>
        <Button colour="green" disabled={exporting.busy} onClick={() => daily(true)}>
          <FileDown size={16} aria-hidden /> PDF du jour avec fond initial
        </Button>
        <div className="w-44">
          <DateField label="Date de début" value={start} onChange={setStart} />
        </div>
        <div className="w-44">
          <DateField label="Date de fin" value={end} onChange={setEnd} />
        </div>
        <label className="flex flex-col gap-1">
          <span className={fieldLabelClass}>Type de comptabilité</span>
          <select
            value={mode}
            onChange={(event) => setMode(event.target.value as OpeningFundMode)}
            className={fieldInputClass}
          >
            <option value={OpeningFundMode.WITHOUT}>Sans fond de caisse initial</option>
            <option value={OpeningFundMode.WITH}>Avec fond de caisse initial</option>
          </select>
        </label>
        <Button colour="dark" disabled={exporting.busy} onClick={periodExport}>
          Exporter la période
        </Button>
      </div>
    </Card>
  );
}

function TotalsCards({
  totals,
  ready,
  withFund,
}: {
  totals?: JournalTotals;
  ready: boolean;
  withFund: boolean;
}) {
  const state = ready ? 'ready' : 'loading';
  // Figures of the previous choice stay, dimmed, until the new ones are read.
  const dim = ready ? '' : 'opacity-40';
  const balance = totals?.balance ?? 0;
  return (
    <div className="grid gap-4 md:grid-cols-3">
      <Card aria-label="Recettes Totales" className="p-5">
        <p className="text-xs font-bold tracking-wide text-slate-600 uppercase">
          Recettes Totales {withFund ? '(fond inclus)' : '(hors fond)'}
        </p>
        <p
          className={mergeClassNames('mt-2 text-2xl font-black text-green-600', dim)}
          data-figure={state}
        >
          {formatMoney(totals?.income ?? 0)}
        </p>
      </Card>
      <Card aria-label="Dépenses Totales" className="p-5">
        <p className="text-xs font-bold tracking-wide text-slate-600 uppercase">Dépenses Totales</p>
        <p
          className={mergeClassNames('mt-2 text-2xl font-black text-red-600', dim)}
          data-figure={state}
        >
          {formatMoney(totals?.expense ?? 0)}
        </p>
      </Card>
      <Card aria-label="Solde Net (Bénéfice)" className="p-5">
        <p className="text-xs font-bold tracking-wide text-slate-600 uppercase">
          Solde Net (Bénéfice)
        </p>
        <p
          className={mergeClassNames(
            'mt-2 text-2xl font-black',
            balance >= 0 ? 'text-blue-600' : 'text-red-900',
            dim,
          )}
          data-figure={state}
        >
          {formatMoney(balance)}
        </p>
      </Card>
    </div>
  );
}

function ManualEntryPanel(props: {
  form: ManualEntryForm;
  onChange: (form: ManualEntryForm) => void;
  onSubmit: (event: FormEvent) => void;
  busy: boolean;
}) {
  const { form, onChange } = props;
  const set = (fields: Partial<ManualEntryForm>) => onChange({ ...form, ...fields });
  // Opened from the page's header, the form may stand below the window's edge.
  const formRef = useBringIntoView<HTMLFormElement>(true);
  return (
    <form
      ref={formRef}
      aria-label="Nouvelle Transaction Financière"
      noValidate
      onSubmit={props.onSubmit}
      className="rounded-2xl border-2 border-slate-900/10 bg-white/95 p-6 shadow-sm"
    >
      <h2 className="mb-4 text-lg font-bold text-slate-800">Nouvelle Transaction Financière</h2>
      <div className="grid gap-4 md:grid-cols-4">
        <label className="flex flex-col gap-1">
          <span className={fieldLabelClass}>Type</span>
          <select
            value={form.type}
            onChange={(event) => set({ type: event.target.value as TransactionType })}
            className={fieldInputClass}
          >
            <option value={TransactionType.EXPENSE}>Dépense / Frais</option>
            <option value={TransactionType.INCOME}>Apport / Recette Exceptionnelle</option>
          </select>
        </label>
        <NumberField
          label="Montant (Ar)"
          value={form.amountText}
          onChange={(amountText) => set({ amountText })}
          placeholder="0"
          required
        />
        <label className="flex flex-col gap-1">
          <span className={fieldLabelClass}>Catégorie</span>
          <input
            value={form.category}
            required
            placeholder="Ex: Transport, Loyer, Bonus"
            onChange={(event) => set({ category: event.target.value })}
            className={fieldInputClass}
          />
        </label>
        <label className="flex flex-col gap-1">
          <span className={fieldLabelClass}>Description</span>
          <input
            value={form.description}
            placeholder="Détails de l'opération"
            onChange={(event) => set({ description: event.target.value })}
            className={fieldInputClass}
          />
        </label>
      </div>
      <Button type="submit" className="mt-4 px-6 text-base" disabled={props.busy}>
        Enregistrer
      </Button>
    </form>
  );
}

const noEntries: FinancialTransaction[] = [];

function JournalTable({
  rows = noEntries,
  ready,
  onDrawnUpTo,
}: {
  rows: FinancialTransaction[] | undefined;
  ready: boolean;
  onDrawnUpTo: (end: number) => void;
}) {
  const drawn = useVirtualRows(rows.length, 37);
  useEffect(() => onDrawnUpTo(drawn.end), [drawn.end, onDrawnUpTo]);
  return (
    <div className="overflow-x-auto">
      <table
        className="w-full text-sm"
        data-journal={ready ? 'ready' : 'loading'}
        aria-busy={!ready}
        aria-rowcount={tableRowIndex(rows.length) - 1}
      >
        <thead>
          <tr className="border-b text-left text-xs text-slate-500 uppercase" aria-rowindex={1}>
            <th className="py-2">Date</th>
            <th className="py-2">Catégorie</th>
            <th className="py-2">Libellé</th>
            <th className="py-2 text-right">Montant</th>
          </tr>
        </thead>
        <VirtualTableBody
          rows={drawn}
          columns={4}
          renderRow={(index) => {
            const entry = rows[index];
            const income = entry.type === TransactionType.INCOME;
            return (
              <tr
                key={entry.id ?? `row-${index}`}
                className="border-b border-slate-100"
                aria-rowindex={tableRowIndex(index)}
              >
                <td className="py-2 whitespace-nowrap">{formatDateTime(entry.date)}</td>
                <td className="py-2">
                  <span className="rounded-full bg-slate-100 px-2 py-0.5 text-xs font-bold text-slate-700">
                    {readText(entry.category)}
                  </span>
                </td>
                <td className="py-2">{readText(entry.description)}</td>
                <td
                  className={mergeClassNames(
                    'py-2 text-right font-bold whitespace-nowrap',
                    income ? 'text-green-600' : 'text-red-600',
                  )}
                >
                  {income ? '+' : '-'}
                  {formatMoney(amountOf(entry))}
                </td>
              </tr>
            );
          }}
        >
          {ready && (
            <tr>
              <td colSpan={4} className="py-8 text-center text-slate-500">
                Aucune transaction financière trouvée pour cette période.
              </td>
            </tr>
          )}
        </VirtualTableBody>
      </table>
    </div>
  );
}
