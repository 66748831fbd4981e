import { useLiveQuery } from 'dexie-react-hooks';
import { ClipboardList, FileText, Package, Plus, Save, Search, Trash2 } from 'lucide-react';
import { useMemo, useState, type FormEvent } from 'react';
import { db } from '../database/db';
import { formatDateTime, formatNumber } from '../database/format';
import { alertDialog, confirmDialog } from '../frame/dialogs';
import {
  addManualInventory,
  automaticInventoryRows,
  blankInventoryForm,
  blankInventoryLine,
  deleteManualInventory,
  inventoryFromForm,
  manualInventoryToSave,
  matchesInventorySearch,
  numberOrZero,
  type InventoryFormLine,
  type ManualInventoryForm,
} from './inventory';
import { saveAutomaticInventoryPdf, saveManualInventoryPdf } from './inventorySheets';
import { useLiveProducts } from './productQueries';
import { useGrowingCount } from './progressiveList';
import { TableHead } from './TableHead';
import { tellRefusal } from './tellRefusal';
import { TextField, textInputClass } from './TextField';
import type { ManualInventory, Product } from './records';

// Stable empty lists while the live queries have not answered yet.
const noProducts: Product[] = [];
const noInventories: ManualInventory[] = [];

const card = 'rounded-2xl border border-white/60 bg-white/95 p-5 shadow-sm';
const td = 'px-3 py-2';

export function InventoryPage() {
  const products = useLiveProducts() ?? noProducts;
  const inventories =
    useLiveQuery(() => db.manualInventories.orderBy('date').reverse().toArray(), []) ??
    noInventories;
  const [search, setSearch] = useState('');
  const [historySearch, setHistorySearch] = useState('');
  const [form, setForm] = useState<ManualInventoryForm>(blankInventoryForm);
  const rows = useMemo(() => automaticInventoryRows(products, search), [products, search]);
  const { count: drawnRows, endMarker } = useGrowingCount(rows.length, search);
  const shownInventories = useMemo(
    () => inventories.filter((inventory) => matchesInventorySearch(inventory, historySearch)),
    [inventories, historySearch],
  );
  const productNames = useMemo(() => [...new Set(products.map((p) => p.name))], [products]);

  const setField = (field: keyof Omit<ManualInventoryForm, 'lines'>) => (text: string) =>
    setForm((f) => ({ ...f, [field]: text }));
  const setLine = (id: string, change: Partial<InventoryFormLine>) =>
    setForm((f) => ({ ...f, lines: f.lines.map((l) => (l.id === id ? { ...l, ...change } : l)) }));

  async function save(event: FormEvent) {
    event.preventDefault();
    await tellRefusal(async () => {
      const inventory = manualInventoryToSave(form);
      if (!(await confirmDialog('Enregistrer cet inventaire manuel ?'))) return;
      // Saved at the answer, not when the question was asked.
      await addManualInventory({ ...inventory, createdAt: new Date() });
      await alertDialog('Inventaire manuel enregistré.');
      setForm(blankInventoryForm());
    });
  }

  async function remove(inventory: ManualInventory) {
    if (inventory.id === undefined) return;
    if (!(await confirmDialog('Supprimer cet inventaire manuel ?'))) return;
    await deleteManualInventory(inventory.id);
  }

  return (
    <div className="flex flex-col gap-5" data-page="inventory">
      <header className={card}>
        <h1 className="flex items-center gap-2 text-2xl font-black text-slate-900">
          <ClipboardList size={24} /> INVENTAIRE
        </h1>
        <p className="text-sm text-slate-600">
          Inventaire automatique du stock et inventaires manuels programmés.
        </p>
      </header>

      <section className={card}>
        <div className="flex flex-wrap items-center justify-between gap-3">
          <div>
            <h2 className="flex items-center gap-2 text-lg font-black text-slate-900">
              <Package size={20} /> Inventaire automatique
            </h2>
            <p className="text-sm text-slate-600">
              Mis à jour automatiquement à chaque ajout, modification ou vente de produit.
            </p>
          </div>
          <div className="flex items-center gap-2">
            <div className="relative">
              <Search size={16} className="absolute left-3 top-2.5 text-slate-400" />
              <input
                value={search}
                onChange={(event) => setSearch(event.target.value)}
                placeholder="Recherche par produit ou nombre..."
                className={`${textInputClass} pl-9`}
              />
            </div>
            <button
              type="button"
              data-action="automatic-pdf"
              onClick={() => void saveAutomaticInventoryPdf(rows)}
              className="flex items-center gap-2 whitespace-nowrap rounded-xl bg-slate-900 px-4 py-2 text-sm font-bold text-white"
            >
              <FileText size={16} /> Générer un PDF de l'inventaire
            </button>
          </div>
        </div>
        <div className="mt-4 max-h-96 overflow-auto">
          <table className="w-full text-sm" data-table="automatic">
            <TableHead
              titles={['Date du jour', 'Produit', 'Nombre de stock', 'Unité']}
              right={['Nombre de stock']}
            />
            <tbody>
              {rows.length === 0 ? (
                <tr>
                  <td colSpan={4} className={`${td} text-center text-slate-500`}>
                    Aucun produit trouvé.
                  </td>
                </tr>
              ) : (
                rows.slice(0, drawnRows).map((row) => (
                  <tr key={row.id} className="border-b border-slate-100">
                    <td className={td}>{formatDateTime(row.date)}</td>
                    <td className={`${td} font-bold`}>{row.productName}</td>
                    <td className={`${td} text-right`}>{formatNumber(row.quantity)}</td>
                    <td className={td}>{row.unit}</td>
                  </tr>
                ))
              )}
              {drawnRows < rows.length && (
                <tr ref={endMarker} aria-hidden="true">
                  <td colSpan={4} />
                </tr>
              )}
            </tbody>
          </table>
        </div>
      </section>

      <section className={card}>
        <h2 className="text-lg font-black text-slate-900">Inventaire manuel</h2>
        <p className="text-sm text-slate-600">
          Inventaire programmé et rempli par l'utilisateur, avec sauvegarde et PDF A4 imprimable.
        </p>
        <form onSubmit={(event) => void save(event)} className="mt-4 flex flex-col gap-4">
          <div className="grid grid-cols-1 gap-3 md:grid-cols-4">
            <TextField
              label="Date de l'inventaire"
              type="date"
              required
              value={form.date}
              onChange={setField('date')}
            />
            <TextField label="Titre" value={form.title} onChange={setField('title')} />
            <TextField
              label="Responsable"
              value={form.responsible}
              placeholder="Nom du responsable"
              onChange={setField('responsible')}
            />
            <TextField
              label="Motif"
              value={form.reason}
              placeholder="Contrôle, fin de mois..."
              onChange={setField('reason')}
            />
          </div>
          <div className="flex items-center justify-between">
            <h3 className="font-bold text-slate-800">Lignes de comptage</h3>
            <button
              type="button"
              onClick={() => setForm((f) => ({ ...f, lines: [...f.lines, blankInventoryLine()] }))}
              className="flex items-center gap-1 rounded-xl bg-slate-100 px-3 py-2 text-sm font-bold text-slate-700 hover:bg-slate-200"
            >
              <Plus size={16} /> Ajouter une ligne
            </button>
          </div>
          <datalist id="inventory-product-names">
            {productNames.map((name) => (
              <option key={name} value={name} />
            ))}
          </datalist>
          {form.lines.map((line, index) => (
            <InventoryLineRow
              key={line.id}
              line={line}
              index={index}
              removable={form.lines.length > 1}
              onChange={(change) => setLine(line.id, change)}
              onRemove={() =>
                setForm((f) => ({ ...f, lines: f.lines.filter((l) => l.id !== line.id) }))
              }
            />
          ))}
          <label className="flex flex-col gap-1 text-xs font-bold text-slate-600">
            Notes générales
            <textarea
              rows={3}
              value={form.notes}
              placeholder="Remarques générales de l'inventaire..."
              onChange={(event) => setField('notes')(event.target.value)}
              className={textInputClass}
            />
          </label>
          <div className="flex flex-wrap justify-end gap-3">
            <button
              type="button"
              data-action="manual-pdf"
              onClick={() =>
                void tellRefusal(() => saveManualInventoryPdf(inventoryFromForm(form)))
              }
              className="flex items-center gap-2 rounded-xl bg-slate-900 px-4 py-2 text-sm font-bold text-white"
            >
              <FileText size={16} /> Générer un PDF de l'inventaire
            </button>
            <button
              type="submit"
              className="flex items-center gap-2 rounded-xl bg-blue-600 px-4 py-2 text-sm font-bold text-white shadow hover:bg-blue-700"
            >
              <Save size={16} /> Enregistrer l'inventaire manuel
            </button>
          </div>
        </form>
      </section>

      <section className={card}>
        <h2 className="text-lg font-black text-slate-900">Historique des inventaires manuels</h2>
        <input
          value={historySearch}
          onChange={(event) => setHistorySearch(event.target.value)}
          placeholder="Recherche par date, produit, nombre, responsable..."
          className={`${textInputClass} mt-3`}
        />
        <div className="mt-4 flex flex-col gap-4">
          {shownInventories.length === 0 ? (
            <p className="text-sm text-slate-500">Aucun inventaire manuel trouvé.</p>
          ) : (
            shownInventories.map((inventory) => (
              <HistoryEntry
                key={inventory.id}
                inventory={inventory}
                onPdf={() => void saveManualInventoryPdf(inventory)}
                onDelete={() => void remove(inventory)}
              />
            ))
          )}
        </div>
      </section>
    </div>
  );
}

function InventoryLineRow({
  line,
  index,
  removable,
  onChange,
  onRemove,
}: {
  line: InventoryFormLine;
  index: number;
  removable: boolean;
  onChange: (change: Partial<InventoryFormLine>) => void;
  onRemove: () => void;
}) {
  return (
    <div className="grid grid-cols-[2fr_1fr_1fr_2fr_auto] items-end gap-2" data-line={index + 1}>
      <TextField
        label="Produit"
        list="inventory-product-names"
        value={line.productName}
        placeholder={`Produit ${index + 1}`}
        onChange={(text) => onChange({ productName: text })}
      />
      <TextField
        label="Stock théorique"
        type="number"
        value={line.theoreticalQuantity}
        onChange={(text) => onChange({ theoreticalQuantity: numberOrZero(text) })}
      />
      <TextField
        label="Stock compté"
        type="number"
        value={line.countedQuantity}
        onChange={(text) => onChange({ countedQuantity: numberOrZero(text) })}
      />
      <TextField
        label="Observation"
        value={line.observation}
        placeholder="Écart, cassé, perdu..."
        onChange={(text) => onChange({ observation: text })}
      />
      <button
        type="button"
        aria-label="Supprimer la ligne"
        disabled={!removable}
        onClick={onRemove}
        className="mb-1 rounded-lg p-2 text-red-600 hover:bg-red-50 disabled:opacity-30"
      >
        <Trash2 size={18} />
      </button>
    </div>
  );
}

function HistoryEntry({
  inventory,
  onPdf,
  onDelete,
}: {
  inventory: ManualInventory;
  onPdf: () => void;
  onDelete: () => void;
}) {
  return (
    <article className="rounded-xl border border-slate-200 p-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <p className="font-bold text-slate-900">{inventory.title}</p>
          <p className="text-sm text-slate-600">
            {formatDateTime(inventory.date)} — Responsable : {inventory.responsible || '-'} —{' '}
            {inventory.items.length} ligne(s)
          </p>
          {inventory.reason !== '' && (
            <p className="text-sm text-slate-600">Motif : {inventory.reason}</p>
          )}
        </div>
        <div className="flex gap-2">
          <button
            type="button"
            onClick={onPdf}
            className="flex items-center gap-1 rounded-lg bg-slate-900 px-3 py-1 text-xs font-bold text-white"
          >
            <FileText size={14} /> PDF
          </button>
          <button
            type="button"
            onClick={onDelete}
            className="flex items-center gap-1 rounded-lg bg-red-600 px-3 py-1 text-xs font-bold text-white"
          >
            <Trash2 size={14} /> Supprimer
          </button>
        </div>
      </div>
      <table className="mt-3 w-full text-sm">
        <TableHead titles={['Produit', 'Théorique', 'Compté', 'Écart', 'Observation']} />
        <tbody>
          {inventory.items.slice(0, 6).map((item, index) => (
            <tr key={index} className="border-b border-slate-100">
              <td className={td}>{item.productName}</td>
              <td className={td}>{formatNumber(item.theoreticalQuantity)}</td>
              <td className={td}>{formatNumber(item.countedQuantity)}</td>
              <td className={td}>
                {formatNumber(item.countedQuantity - item.theoreticalQuantity)}
              </td>
              <td className={td}>{item.observation || '-'}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </article>
  );
}
