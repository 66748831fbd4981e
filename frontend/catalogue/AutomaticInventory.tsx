// The stock of every product as it stands now, searchable, with its PDF.
import { FileText, Package, Search } from 'lucide-react';
import { useMemo, useState } from 'react';
import { formatDateTime, formatNumber } from '../database/format';
import { automaticInventoryRows } from './inventory';
import { inventoryCard, inventoryCell } from './inventoryLayout';
import { saveAutomaticInventoryPdf } from './inventorySheets';
import { useGrowingCount } from '../ui/useGrowingCount';
import { TableHead } from '../ui/TableHead';
import { fieldInputClass } from '../ui/fieldStyle';
import type { Product } from '../database/records';

export function AutomaticInventory({ products }: { products: readonly Product[] }) {
  const [search, setSearch] = useState('');
  const rows = useMemo(() => automaticInventoryRows(products, search), [products, search]);
  const { count: drawnRows, endMarker } = useGrowingCount(rows.length, search);
  return (
    <section className={inventoryCard}>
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
              className={`${fieldInputClass} pl-9`}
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
                <td colSpan={4} className={`${inventoryCell} text-center text-slate-500`}>
                  Aucun produit trouvé.
                </td>
              </tr>
            ) : (
              rows.slice(0, drawnRows).map((row) => (
                <tr key={row.id} className="border-b border-slate-100">
                  <td className={inventoryCell}>{formatDateTime(row.date)}</td>
                  <td
                    className={`${inventoryCell} max-w-[20rem] truncate font-bold`}
                    title={row.productName}
                  >
                    {row.productName}
                  </td>
                  <td className={`${inventoryCell} text-right`}>{formatNumber(row.quantity)}</td>
                  <td className={inventoryCell}>{row.unit}</td>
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
  );
}
