import { useState } from 'react';
import type { Contact } from '../credits/records';
import { formatMoney } from '../database/format';
import { ModalFrame } from './ModalFrame';
import { localIsoDay } from './fields';
import {
  changeLineNumber,
  changeLineProduct,
  lineForProduct,
  linesTotal,
  savePurchaseOrder,
} from './purchaseOrders';
import { tellRefusal } from './tellRefusal';
import type { Product, PurchaseOrderItem } from './records';
import { productDisplayUnit } from './units';

const inputClass =
  'rounded-xl border border-slate-300 px-3 py-2 text-sm text-slate-900 outline-none focus:border-blue-500';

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
  const [orderDate, setOrderDate] = useState(() => localIsoDay(new Date()));
  const [notes, setNotes] = useState('');
  const [lines, setLines] = useState<PurchaseOrderItem[]>(() =>
    products.length > 0 ? [lineForProduct(products[0])] : [],
  );
  const changeLine = (index: number, change: (line: PurchaseOrderItem) => PurchaseOrderItem) =>
    setLines((current) => current.map((line, i) => (i === index ? change(line) : line)));

  async function save() {
    const draft = { supplierId, orderDate, notes, lines };
    if (await tellRefusal(() => savePurchaseOrder(draft, suppliers))) onClose();
  }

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
          <input
            aria-label="Date"
            type="date"
            className={inputClass}
            value={orderDate}
            onChange={(event) => setOrderDate(event.target.value)}
          />
          <input
            className={inputClass}
            placeholder="Observation"
            value={notes}
            onChange={(event) => setNotes(event.target.value)}
          />
        </div>
        <div className="flex flex-col gap-2">
          {lines.map((line, index) => (
            <div key={index} className="grid grid-cols-[1fr_8rem_8rem_auto] gap-2">
              <select
                aria-label={`Produit ${index + 1}`}
                className={inputClass}
                value={String(line.productId)}
                onChange={(event) => {
                  const product = products.find((p) => String(p.id) === event.target.value);
                  if (product) changeLine(index, (l) => changeLineProduct(l, product));
                }}
              >
                {products.map((product) => (
                  <option key={product.id} value={String(product.id)}>
                    {product.name} / {productDisplayUnit(product)}
                  </option>
                ))}
              </select>
              <input
                aria-label={`Quantité ${index + 1}`}
                type="number"
                min="0.000001"
                step="0.000001"
                className={inputClass}
                value={line.quantity}
                onChange={(event) => {
                  const text = event.target.value;
                  changeLine(index, (l) => changeLineNumber(l, 'quantity', text, products));
                }}
              />
              <input
                aria-label={`Prix unitaire ${index + 1}`}
                type="number"
                min="0"
                step="0.01"
                className={inputClass}
                value={line.unitPrice}
                onChange={(event) => {
                  const text = event.target.value;
                  changeLine(index, (l) => changeLineNumber(l, 'unitPrice', text, products));
                }}
              />
              <button
                type="button"
                disabled={lines.length <= 1}
                onClick={() => setLines((current) => current.filter((_, i) => i !== index))}
                className="rounded-xl bg-red-50 px-3 text-xs font-bold text-red-700 disabled:opacity-40"
              >
                SUPPR
              </button>
            </div>
          ))}
        </div>
        <div className="flex items-center justify-between">
          <button
            type="button"
            onClick={() => {
              if (products.length > 0)
                setLines((current) => [...current, lineForProduct(products[0])]);
            }}
            className="rounded-xl border border-slate-300 px-4 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50"
          >
            + Ajouter ligne
          </button>
          <p className="text-sm font-bold text-slate-900">
            Total : {formatMoney(linesTotal(lines))}
          </p>
        </div>
        <button
          type="button"
          onClick={() => void save()}
          className="rounded-xl bg-blue-600 px-6 py-3 text-sm font-black tracking-wide text-white shadow hover:bg-blue-700"
        >
          ENREGISTRER LE BON
        </button>
      </div>
    </ModalFrame>
  );
}
