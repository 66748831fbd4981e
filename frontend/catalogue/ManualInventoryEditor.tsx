// The form of a manual inventory: its heading fields and counting lines, saved or printed.
import { FileText, Plus, Save, Trash2 } from 'lucide-react';
import { useMemo, useState, type FormEvent } from 'react';
import { alertDialog, confirmDialog } from '../ui/dialogs';
import {
  addManualInventory,
  blankInventoryForm,
  blankInventoryLine,
  inventoryFromForm,
  manualInventoryToSave,
  typeLineFigure,
  type InventoryFigure,
  type InventoryFormLine,
  type ManualInventoryForm as InventoryForm,
} from './inventory';
import { saveManualInventoryPdf } from './inventorySheets';
import { fieldInputClass } from '../ui/fieldStyle';
import { Button } from '../ui/Button';
import { Card, CardTitle } from '../ui/Card';
import { IconButton } from '../ui/IconButton';
import { documentFailures, makeDocument } from '../ui/documentAction';
import { TextField } from '../ui/TextField';
import type { Product } from '../database/records';
import { DateField } from '../ui/DateField';
import { NumberField } from '../ui/NumberField';
import { numberFieldText } from '../ui/numberText';
import { useSaveOnce } from '../ui/useSaveOnce';

export function ManualInventoryEditor({ products }: { products: readonly Product[] }) {
  const [form, setForm] = useState<InventoryForm>(blankInventoryForm);
  const productNames = useMemo(() => [...new Set(products.map((p) => p.name))], [products]);

  const setField = (field: keyof Omit<InventoryForm, 'lines'>) => (text: string) =>
    setForm((f) => ({ ...f, [field]: text }));
  const setLine = (id: string, change: Partial<InventoryFormLine>) =>
    setForm((f) => ({ ...f, lines: f.lines.map((l) => (l.id === id ? { ...l, ...change } : l)) }));

  const saving = useSaveOnce();
  const printing = useSaveOnce();

  function save(event: FormEvent) {
    event.preventDefault();
    void saving.run(async () => {
      const inventory = manualInventoryToSave(form);
      if (!inventory.ok) {
        await alertDialog(inventory.message);
        return;
      }
      if (!(await confirmDialog('Enregistrer cet inventaire manuel ?'))) return;
      // Saved at the answer, not when the question was asked.
      await addManualInventory({ ...inventory.value, createdAt: new Date() });
      await alertDialog('Inventaire manuel enregistré.');
      setForm(blankInventoryForm());
    });
  }

  return (
    <Card surface="framed" className="p-5">
      <CardTitle>Inventaire manuel</CardTitle>
      <p className="text-sm text-slate-600">
        Inventaire programmé et rempli par l'utilisateur, avec sauvegarde et PDF A4 imprimable.
      </p>
      <form onSubmit={save} className="mt-4 flex flex-col gap-4">
        <div className="grid grid-cols-1 gap-3 md:grid-cols-4">
          <DateField
            label="Date de l'inventaire"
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
          <Button
            colour="grey"
            className="gap-1 px-3"
            onClick={() => setForm((f) => ({ ...f, lines: [...f.lines, blankInventoryLine()] }))}
          >
            <Plus size={16} /> Ajouter une ligne
          </Button>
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
            className={fieldInputClass}
          />
        </label>
        <div className="flex flex-wrap justify-end gap-3">
          <Button
            colour="dark"
            data-action="manual-pdf"
            disabled={printing.busy}
            onClick={() =>
              void printing.run(async () => {
                const inventory = inventoryFromForm(form);
                if (!inventory.ok) await alertDialog(inventory.message);
                else
                  await makeDocument(
                    () => saveManualInventoryPdf(inventory.value),
                    documentFailures.manualInventory,
                  );
              })
            }
          >
            <FileText size={16} /> Générer un PDF de l'inventaire
          </Button>
          <Button type="submit" className="shadow" disabled={saving.busy}>
            <Save size={16} /> Enregistrer l'inventaire manuel
          </Button>
        </div>
      </form>
    </Card>
  );
}

const figureText = (line: InventoryFormLine, field: InventoryFigure): string =>
  line.typed?.[field] ?? numberFieldText(line[field]);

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
      <NumberField
        label="Stock théorique"
        value={figureText(line, 'theoreticalQuantity')}
        onChange={(text) => onChange(typeLineFigure(line, 'theoreticalQuantity', text))}
      />
      <NumberField
        label="Stock compté"
        value={figureText(line, 'countedQuantity')}
        onChange={(text) => onChange(typeLineFigure(line, 'countedQuantity', text))}
      />
      <TextField
        label="Observation"
        value={line.observation}
        placeholder="Écart, cassé, perdu..."
        onChange={(text) => onChange({ observation: text })}
      />
      <IconButton
        title="Supprimer la ligne"
        danger
        disabled={!removable}
        onClick={onRemove}
        className="mb-1 text-red-600 disabled:cursor-not-allowed disabled:opacity-30"
      >
        <Trash2 size={18} />
      </IconButton>
    </div>
  );
}
