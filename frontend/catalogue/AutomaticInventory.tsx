// The stock of every product as it stands now, searchable, with its PDF.
import { FileText, Package, Search } from 'lucide-react';
import { useMemo, useState } from 'react';
import { formatDateTime, formatNumber } from '../database/format';
import { automaticInventoryRows } from './inventory';
import { inventoryCell } from './inventoryLayout';
import { saveAutomaticInventoryPdf } from './inventorySheets';
import { productsByName } from './productQueries';
import { TableHead } from '../ui/TableHead';
import { useVirtualRows } from '../ui/useVirtualRows';
import { tableRowIndex, VirtualTableBody } from '../ui/VirtualTableBody';
import { fieldInputClass } from '../ui/fieldStyle';
import { Button } from '../ui/Button';
import { Card, CardTitle } from '../ui/Card';
import { documentFailures, makeDocument } from '../ui/documentAction';
import type { Product } from '../database/records';

const rowHeight = 37;

/** `complete` says whether `products` is the whole list or only its first rows so far. */
export function AutomaticInventory({
  products,
  complete,
}: {
  products: readonly Product[];
  complete: boolean;
}) {
  const [search, setSearch] = useState('');
  const rows = useMemo(() => automaticInventoryRows(products, search), [products, search]);
  const drawn = useVirtualRows(rows.length, rowHeight);
  // The sheet lists every product the search shows, even while the page has only its first rows.
  const saveSheet = async () =>
    saveAutomaticInventoryPdf(
      complete ? rows : automaticInventoryRows(await productsByName(), search),
    );
  return (
    <Card surface="framed" className="p-5">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div>
          <CardTitle className="flex items-center gap-2">
            <Package size={20} /> Inventaire automatique
          </CardTitle>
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
          <Button
            colour="dark"
            className="whitespace-nowrap"
            data-action="automatic-pdf"
            onClick={() => void makeDocument(saveSheet, documentFailures.automaticInventory)}
          >
            <FileText size={16} /> Générer un PDF de l'inventaire
          </Button>
        </div>
      </div>
      <div className="mt-4 max-h-96 overflow-auto">
        <table
          className="w-full text-sm"
          data-table="automatic"
          aria-rowcount={tableRowIndex(rows.length) - 1}
        >
          <TableHead
            rowIndexed
            titles={['Date du jour', 'Produit', 'Nombre de stock', 'Unité']}
            right={['Nombre de stock']}
          />
          <VirtualTableBody
            rows={drawn}
            columns={4}
            renderRow={(index) => {
              const row = rows[index];
              return (
                <tr
                  key={row.id}
                  className="border-b border-slate-100"
                  aria-rowindex={tableRowIndex(index)}
                >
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
              );
            }}
          >
            <tr>
              <td colSpan={4} className={`${inventoryCell} text-center text-slate-500`}>
                Aucun produit trouvé.
              </td>
            </tr>
          </VirtualTableBody>
        </table>
      </div>
    </Card>
  );
}
