// The inventory page: the automatic stock list, the manual inventory form and its history.
import { ClipboardList } from 'lucide-react';
import { AutomaticInventory } from './AutomaticInventory';
import { InventoryHistory } from './InventoryHistory';
import { ManualInventoryEditor } from './ManualInventoryEditor';
import { useLiveProducts } from './useLiveProducts';
import type { Product } from '../database/records';
import { PageHeader } from '../ui/PageHeader';

// A stable empty list while the live query has not answered yet.
const noProducts: Product[] = [];

export function InventoryPage() {
  const { all, first } = useLiveProducts();
  return (
    <div className="flex flex-col gap-5" data-page="inventory">
      <PageHeader
        surface="framed"
        className="p-5"
        icon={<ClipboardList size={24} />}
        title="INVENTAIRE"
        line="Inventaire automatique du stock et inventaires manuels programmés."
      />
      <AutomaticInventory products={all ?? first ?? noProducts} complete={all !== undefined} />
      <ManualInventoryEditor products={all ?? noProducts} />
      <InventoryHistory />
    </div>
  );
}
