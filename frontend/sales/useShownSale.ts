// Which sale the counter screen shows below the basket: the one just recorded or one picked
// from the history.
import { useLiveQuery } from 'dexie-react-hooks';
import { useCallback, useState } from 'react';
import { db } from '../database/db';
import { readSaleItem } from '../database/readRecord';
import type { RecordedSale } from './recordSale';
import type { Sale, SaleItem } from '../database/records';

export interface ShownSale {
  sale?: Sale;
  items?: SaleItem[];
  /** True when the shown sale is the one this screen has just recorded. */
  justRecorded: boolean;
  showRecorded: (stored: RecordedSale) => void;
  showFromHistory: (saleId: number) => void;
}

export function useShownSale(sales: readonly Sale[] | undefined): ShownSale {
  const [selectedSaleId, setSelectedSaleId] = useState<number>();
  const [justRecordedId, setJustRecordedId] = useState<number>();
  // The sale just stored, shown at once while the live queries catch up with it.
  const [recorded, setRecorded] = useState<RecordedSale>();

  const selectedLines = useLiveQuery(
    async (): Promise<{ saleId?: number; items: SaleItem[] }> => ({
      saleId: selectedSaleId,
      items:
        selectedSaleId === undefined
          ? []
          : (await db.saleItems.where('saleId').equals(selectedSaleId).toArray()).map(readSaleItem),
    }),
    [selectedSaleId],
  );

  const justStored = recorded?.sale.id === selectedSaleId ? recorded : undefined;
  const sale = sales?.find((candidate) => candidate.id === selectedSaleId) ?? justStored?.sale;
  const items = selectedLines?.saleId === selectedSaleId ? selectedLines?.items : justStored?.items;

  const showRecorded = useCallback((stored: RecordedSale) => {
    setRecorded(stored);
    setSelectedSaleId(stored.sale.id);
    setJustRecordedId(stored.sale.id);
  }, []);
  const showFromHistory = useCallback((saleId: number) => {
    setSelectedSaleId(saleId);
    setJustRecordedId(undefined);
  }, []);

  return {
    sale,
    items,
    justRecorded: sale !== undefined && sale.id === justRecordedId,
    showRecorded,
    showFromHistory,
  };
}
