// The inventory page: the automatic stock list, the manual inventory form and its history.
import { ClipboardList } from 'lucide-react';
import { AutomaticInventory } from './AutomaticInventory';
import { InventoryHistory } from './InventoryHistory';
import { inventoryCard } from './inventoryLayout';
import { ManualInventoryEditor } from './ManualInventoryEditor';
import { useLiveProducts } from './useLiveProducts';
import type { Product } from '../database/records';

// A stable empty list while the live query has not answered yet.
const noProducts: Product[] = [];

export function InventoryPage() {
  const { all, first } = useLiveProducts();
  return (
    <div className="flex flex-col gap-5" data-page="inventory">
      <header className={inventoryCard}>
        <h1 className="flex items-center gap-2 text-2xl font-black text-slate-900">
          <ClipboardList size={24} /> INVENTAIRE
        </h1>
        <p className="text-sm text-slate-600">
          Inventaire automatique du stock et inventaires manuels programmés.
        </p>
      </header>
      <AutomaticInventory products={all ?? first ?? noProducts} complete={all !== undefined} />
      <ManualInventoryEditor products={all ?? noProducts} />
      <InventoryHistory />
    </div>
  );
}
