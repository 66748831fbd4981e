// The manual inventories saved, searchable, each with its PDF and its removal.
import { useLiveQuery } from 'dexie-react-hooks';
import { FileText, Trash2 } from 'lucide-react';
import { useMemo, useState } from 'react';
import { db } from '../database/db';
import { newestFirst } from '../database/datedReads';
import { formatDateTime, formatNumber } from '../database/format';
import { confirmDialog } from '../ui/dialogs';
import { deleteManualInventory, matchesInventorySearch } from './inventory';
import { inventoryCell } from './inventoryLayout';
import { saveManualInventoryPdf } from './inventorySheets';
import { TableHead } from '../ui/TableHead';
import { fieldInputClass } from '../ui/fieldStyle';
import { Button } from '../ui/Button';
import { Card, CardTitle } from '../ui/Card';
import { documentFailures, makeDocument } from '../ui/documentAction';
import type { ManualInventory } from '../database/records';
import { readManualInventory } from '../database/readRecord';

// A stable empty list while the live query has not answered yet.
const noInventories: ManualInventory[] = [];

export function InventoryHistory() {
  const inventories =
    useLiveQuery(
      async () =>
        (await newestFirst(db.manualInventories, 'date', { withUnreadable: true })).map(
          readManualInventory,
        ),
      [],
    ) ?? noInventories;
  const [historySearch, setHistorySearch] = useState('');
  const shownInventories = useMemo(
    () => inventories.filter((inventory) => matchesInventorySearch(inventory, historySearch)),
    [inventories, historySearch],
  );

  async function remove(inventory: ManualInventory) {
    if (inventory.id === undefined) return;
    if (!(await confirmDialog('Supprimer cet inventaire manuel ?'))) return;
    await deleteManualInventory(inventory.id);
  }

  return (
    <Card surface="framed" className="p-5">
      <CardTitle>Historique des inventaires manuels</CardTitle>
      <input
        value={historySearch}
        onChange={(event) => setHistorySearch(event.target.value)}
        placeholder="Recherche par date, produit, nombre, responsable..."
        className={`${fieldInputClass} mt-3`}
      />
      <div className="mt-4 flex flex-col gap-4">
        {shownInventories.length === 0 ? (
          <p className="text-sm text-slate-500">Aucun inventaire manuel trouvé.</p>
        ) : (
          shownInventories.map((inventory) => (
            <HistoryEntry
              key={inventory.id}
              inventory={inventory}
              onPdf={() =>
                void makeDocument(
                  () => saveManualInventoryPdf(inventory),
                  documentFailures.manualInventory,
                )
              }
              onDelete={() => void remove(inventory)}
            />
          ))
        )}
      </div>
    </Card>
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
          <Button colour="dark" size="sm" className="gap-1" onClick={onPdf}>
            <FileText size={14} /> PDF
          </Button>
          <Button colour="red" size="sm" className="gap-1" onClick={onDelete}>
            <Trash2 size={14} /> Supprimer
          </Button>
        </div>
      </div>
      <table className="mt-3 w-full text-sm">
        <TableHead titles={['Produit', 'Théorique', 'Compté', 'Écart', 'Observation']} />
        <tbody>
          {inventory.items.slice(0, 6).map((item, index) => (
            <tr key={index} className="border-b border-slate-100">
              <td className={`${inventoryCell} max-w-[16rem] truncate`} title={item.productName}>
                {item.productName}
              </td>
              <td className={inventoryCell}>{formatNumber(item.theoreticalQuantity)}</td>
              <td className={inventoryCell}>{formatNumber(item.countedQuantity)}</td>
              <td className={inventoryCell}>
                {formatNumber(item.countedQuantity - item.theoreticalQuantity)}
              </td>
              <td className={inventoryCell}>{item.observation || '-'}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </article>
  );
}
