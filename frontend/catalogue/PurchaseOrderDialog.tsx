import { useState } from 'react';
import type { Contact, Product, PurchaseOrderItem } from '../database/records';
import { formatMoney } from '../database/format';
import { Button } from '../ui/Button';
import { alertDialog } from '../ui/dialogs';
import { DateField } from '../ui/DateField';
import { NumberField } from '../ui/NumberField';
import { useSaveOnce } from '../ui/useSaveOnce';
import { ModalFrame } from '../ui/ModalFrame';
import { localToday } from '../database/days';
import {
  changeLineNumber,
  changeLineProduct,
  checkLineTexts,
  lineForProduct,
  lineTextsOf,
  linesTotal,
  savePurchaseOrder,
  type LineTexts,
} from './purchaseOrders';
import { productDisplayUnit } from './units';

const inputClass =
  'rounded-xl border border-slate-300 px-3 py-2 text-sm text-slate-900 outline-none focus:border-blue-500';

/** A line and the texts of its figures as typed. */
interface Row {
  line: PurchaseOrderItem;
  texts: LineTexts;
}

/** A row for a line; a new product brings its own buy price and keeps the typed quantity. */
function rowOf(line: PurchaseOrderItem, texts?: LineTexts): Row {
  const shown = lineTextsOf(line);
  return { line, texts: texts ? { ...texts, unitPrice: shown.unitPrice } : shown };
}

export function PurchaseOrderDialog({
  products,
  suppliers,
  onClose,
}: {
  products: readonly Product[];
  suppliers: readonly Contact[];
  onClose: () => void;
}) {
  const [supplierId, setSupplierId] = useState('');
  const [orderDate, setOrderDate] = useState(() => localToday());
  const [notes, setNotes] = useState('');
  const [rows, setRows] = useState<Row[]>(() =>
    products.length > 0 ? [rowOf(lineForProduct(products[0]))] : [],
  );
  const lines = rows.map((row) => row.line);
  const changeRow = (index: number, change: (row: Row) => Row) =>
    setRows((current) => current.map((row, i) => (i === index ? change(row) : row)));
  const typeFigure = (index: number, field: keyof LineTexts, text: string) =>
    changeRow(index, (row) => ({
      line: changeLineNumber(row.line, field, text, products),
      texts: { ...row.texts, [field]: text },
    }));
  const saving = useSaveOnce();

  const save = () =>
    saving.run(async () => {
      const checked = checkLineTexts(rows.map((row) => row.texts));
      if (!checked.ok) {
        await alertDialog(checked.message);
        return;
      }
      const draft = { supplierId, orderDate, notes, lines };
      const saved = await savePurchaseOrder(draft, suppliers);
      if (saved.ok) onClose();
      else await alertDialog(saved.message);
    });

  return (
    <ModalFrame title="Nouveau bon de commande" onClose={onClose}>
      <div className="flex flex-col gap-4">
        <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
          <select
            aria-label="Fournisseur"
            className={inputClass}
            value={supplierId}
            onChange={(event) => setSupplierId(event.target.value)}
          >
            <option value="">Choisir fournisseur</option>
            {suppliers.map((supplier) => (
              <option key={supplier.id} value={String(supplier.id)}>
                {supplier.name}
              </option>
            ))}
          </select>
          <DateField aria-label="Date" value={orderDate} onChange={setOrderDate} />
          <input
            className={inputClass}
            placeholder="Observation"
            value={notes}
            onChange={(event) => setNotes(event.target.value)}
          />
        </div>
        <div className="flex flex-col gap-2">
          {rows.map(({ line, texts }, index) => (
            <div key={index} className="grid grid-cols-[minmax(0,1fr)_8rem_8rem_auto] gap-2">
              <select
                aria-label={`Produit ${index + 1}`}
                title={line.name}
                className={`${inputClass} w-full min-w-0 truncate`}
                value={String(line.productId)}
                onChange={(event) => {
                  const product = products.find((p) => String(p.id) === event.target.value);
                  if (product)
                    changeRow(index, (row) =>
                      rowOf(changeLineProduct(row.line, product), row.texts),
                    );
                }}
              >
                {products.map((product) => (
                  <option key={product.id} value={String(product.id)} title={product.name}>
                    {product.name} / {productDisplayUnit(product)}
                  </option>
                ))}
              </select>
              <NumberField
                aria-label={`Quantité ${index + 1}`}
                value={texts.quantity}
                onChange={(text) => typeFigure(index, 'quantity', text)}
              />
              <NumberField
                aria-label={`Prix unitaire ${index + 1}`}
                value={texts.unitPrice}
                onChange={(text) => typeFigure(index, 'unitPrice', text)}
              />
              <button
                type="button"
                disabled={rows.length <= 1}
                onClick={() => setRows((current) => current.filter((_, i) => i !== index))}
                className="rounded-xl bg-red-50 px-3 text-xs font-bold text-red-700 disabled:opacity-40"
              >
                SUPPR
              </button>
            </div>
          ))}
        </div>
        <div className="flex items-center justify-between">
          <Button
            colour="outline"
            onClick={() => {
              if (products.length > 0)
                setRows((current) => [...current, rowOf(lineForProduct(products[0]))]);
            }}
          >
            + Ajouter ligne
          </Button>
          <p className="text-sm font-bold text-slate-900">
            Total : {formatMoney(linesTotal(lines))}
          </p>
        </div>
        <Button size="lg" className="shadow" onClick={() => void save()} disabled={saving.busy}>
          ENREGISTRER LE BON
        </Button>
      </div>
    </ModalFrame>
  );
}
