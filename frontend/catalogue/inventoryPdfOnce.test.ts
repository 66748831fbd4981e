import { expect, test, vi } from 'vitest';

const saved = vi.hoisted(() => ({ names: [] as string[] }));
vi.mock('../pdf/savePdf', () => ({
  savePdf: async (_doc: unknown, name: string) => {
    saved.names.push(name);
  },
}));

import { saveAutomaticInventoryPdf, saveManualInventoryPdf } from './inventorySheets';

// A double click on a sheet's button asks for it twice before the first is made.
test('an inventory sheet asked for again while it is being made is made once', async () => {
  const inventory = {
    date: new Date(2026, 11, 17),
    title: 'Fin d’année',
    responsible: 'Vola',
    reason: '',
    notes: '',
    items: [],
  };
  await Promise.all([saveAutomaticInventoryPdf([]), saveAutomaticInventoryPdf([])]);
  await Promise.all([saveManualInventoryPdf(inventory), saveManualInventoryPdf(inventory)]);
  await saveManualInventoryPdf(inventory);
  expect(saved.names.map((name) => name.replace(/\d{4}-\d{2}-\d{2}/, 'D'))).toEqual([
    'Inventaire_Automatique_D.pdf',
    'Inventaire_Manuel_D.pdf',
    'Inventaire_Manuel_D.pdf',
  ]);
});
