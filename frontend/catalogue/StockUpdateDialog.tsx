import { useState } from 'react';
import { Button } from '../ui/Button';
import { mergeClassNames } from '../ui/mergeClassNames';
import { NumberField } from '../ui/NumberField';
import { useSaveOnce } from '../ui/useSaveOnce';
import { TextField } from '../ui/TextField';
import { ModalFrame } from '../ui/ModalFrame';
import { alertDialog } from '../ui/dialogs';
import type { Product } from '../database/records';
import {
  applyStockUpdate,
  initialStockMode,
  previewStock,
  stockQuantityLabel,
  type StockUpdateMode,
} from './stockUpdate';
import { hasContent, productDisplayUnit, quantityText } from './units';

const modeLabels: Record<StockUpdateMode, string> = {
  PACKAGES: 'Ajouter des sacs/bidons',
  UNITS: 'Ajouter en unité vendue',
  SET_TOTAL: 'Corriger le total',
};

export function StockUpdateDialog({ product, onClose }: { product: Product; onClose: () => void }) {
  const [mode, setMode] = useState<StockUpdateMode>(() => initialStockMode(product));
  const [quantity, setQuantity] = useState('');
  const [comment, setComment] = useState('');
  const [newPackagePrice, setNewPackagePrice] = useState('');
  const unit = productDisplayUnit(product);
  const modes: StockUpdateMode[] = hasContent(product)
    ? ['PACKAGES', 'UNITS', 'SET_TOTAL']
    : ['UNITS', 'SET_TOTAL'];
  const quantityLabel = stockQuantityLabel(product, mode);
  const saving = useSaveOnce();

  const update = () =>
    saving.run(async () => {
      const id = product.id;
      if (id === undefined) return;
      const input = { mode, quantity, comment, newPackagePrice };
      const outcome = await applyStockUpdate(id, input);
      if (outcome.ok) onClose();
      else await alertDialog(outcome.message);
    });

  return (
    <ModalFrame title={`Mettre à jour le stock — ${product.name}`} onClose={onClose}>
      <div className="flex flex-col gap-5">
        <p className="text-sm text-slate-700">
          Stock actuel :{' '}
          <strong>
            {quantityText(product.currentStock)} {unit}
          </strong>
        </p>
        <div className="flex flex-wrap gap-2">
          {modes.map((m) => (
            <Button
              key={m}
              colour={m === mode ? 'blue' : 'outline'}
              className={mergeClassNames('flex-1', m === mode && 'border border-blue-600')}
              onClick={() => setMode(m)}
            >
              {modeLabels[m]}
            </Button>
          ))}
        </div>
        <NumberField label={quantityLabel} value={quantity} onChange={setQuantity} />
        {mode === 'PACKAGES' && (
          <NumberField
            label={`Nouveau prix d’un ${product.purchaseUnit ?? ''} (facultatif)`}
            value={newPackagePrice}
            onChange={setNewPackagePrice}
          />
        )}
        <div className="grid grid-cols-2 gap-3">
          <div className="rounded-xl bg-slate-100 px-4 py-3">
            <p className="text-xs font-bold text-slate-500">Stock avant</p>
            <p className="text-lg font-black text-slate-900">
              {quantityText(product.currentStock)} {unit}
            </p>
          </div>
          <div className="rounded-xl bg-emerald-50 px-4 py-3">
            <p className="text-xs font-bold text-emerald-700">Stock après</p>
            <p className="text-lg font-black text-emerald-800">
              {quantityText(previewStock(product, mode, quantity))} {unit}
            </p>
          </div>
        </div>
        <TextField
          label="Commentaire / fournisseur / numéro de facture"
          value={comment}
          onChange={setComment}
        />
        <Button size="lg" className="shadow" onClick={() => void update()} disabled={saving.busy}>
          METTRE À JOUR
        </Button>
      </div>
    </ModalFrame>
  );
}
