import { CheckCircle2, Clock, CreditCard, Pencil, Trash2, User } from 'lucide-react';
import { formatMoney } from '../database/format';
import { mergeClassNames } from '../ui/mergeClassNames';
import { TableHead } from '../ui/TableHead';
import { statusBadges, type CreditRow } from './creditRows';

const titles = [
  'Date',
  'Contact',
  'Référence / Note',
  'Échéance',
  'Montant initial',
  'Déjà payé',
  'Montant restant',
  'Statut',
  'Actions',
];
const right = titles.slice(5);
const cell = 'px-3 py-2';

const badgeTone = {
  red: 'bg-red-100 text-red-700',
  amber: 'bg-amber-100 text-amber-700',
  green: 'bg-emerald-100 text-emerald-700',
};

export function CreditTable({
  rows,
  endMarker,
  onSettle,
  onEdit,
  onDelete,
}: {
  rows: readonly CreditRow[];
  endMarker: (node: Element | null) => void;
  onSettle: (row: CreditRow) => void;
  onEdit: (row: CreditRow) => void;
  onDelete: (row: CreditRow) => void;
}) {
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-sm" aria-label="Dettes individuelles">
        <TableHead titles={titles} right={right} />
        <tbody>
          {rows.length === 0 ? (
            <tr>
              <td colSpan={titles.length} className="py-8 text-center text-slate-500">
                Aucune dette individuelle enregistrée.
              </td>
            </tr>
          ) : (
            rows.map((row, index) => (
              <CreditTableRow
                key={row.credit.id ?? `row-${index}`}
                row={row}
                onSettle={onSettle}
                onEdit={onEdit}
                onDelete={onDelete}
              />
            ))
          )}
        </tbody>
      </table>
      <div ref={endMarker} aria-hidden="true" />
    </div>
  );
}

function CreditTableRow({
  row,
  onSettle,
  onEdit,
  onDelete,
}: {
  row: CreditRow;
  onSettle: (row: CreditRow) => void;
  onEdit: (row: CreditRow) => void;
  onDelete: (row: CreditRow) => void;
}) {
  const badge = statusBadges[row.status];
  const StatusIcon = row.status === 'PAID' ? CheckCircle2 : Clock;
  return (
    <tr className="border-b border-slate-100" data-credit-id={row.credit.id}>
      <td className={`${cell} whitespace-nowrap text-slate-600`}>{row.dateText}</td>
      <td className={cell}>
        <span className="flex items-center gap-2 font-bold text-slate-900">
          <User size={14} className="text-slate-400" /> {row.contactName}
        </span>
      </td>
      <td className={`${cell} text-slate-700`}>{row.description}</td>
      <td
        className={mergeClassNames(
          cell,
          'whitespace-nowrap text-slate-600',
          row.overdue && 'font-bold text-red-600',
        )}
      >
        {row.dueText === '-' ? (
          '-'
        ) : (
          <span className="flex items-center gap-1" data-overdue={row.overdue || undefined}>
            <Clock size={14} /> {row.dueText}
          </span>
        )}
      </td>
      <td className={`${cell} whitespace-nowrap text-right`}>{formatMoney(row.original)}</td>
      <td className={`${cell} whitespace-nowrap text-right text-emerald-600`}>
        {formatMoney(row.paid)}
      </td>
      <td
        className={mergeClassNames(
          cell,
          'whitespace-nowrap text-right font-bold',
          row.customer ? 'text-red-600' : 'text-emerald-600',
        )}
      >
        {formatMoney(row.remaining)}
      </td>
      <td className={`${cell} text-right`}>
        <span
          className={mergeClassNames(
            'inline-flex items-center gap-1 rounded-full px-2 py-1 text-xs font-bold',
            badgeTone[badge.tone],
          )}
        >
          <StatusIcon size={12} /> {badge.label}
        </span>
      </td>
      <td className={`${cell} text-right`}>
        <span className="inline-flex items-center gap-1">
          {row.settleable && (
            <button
              type="button"
              onClick={() => onSettle(row)}
              className="flex items-center gap-1 rounded-lg bg-blue-600 px-2 py-1 text-xs font-bold text-white"
            >
              <CreditCard size={14} /> Régler
            </button>
          )}
          <button
            type="button"
            title="Modifier"
            aria-label="Modifier"
            onClick={() => onEdit(row)}
            className="rounded-lg p-2 text-slate-500 hover:bg-slate-100"
          >
            <Pencil size={16} />
          </button>
          <button
            type="button"
            title="Supprimer"
            aria-label="Supprimer"
            onClick={() => onDelete(row)}
            className="rounded-lg p-2 text-red-500 hover:bg-red-50"
          >
            <Trash2 size={16} />
          </button>
        </span>
      </td>
    </tr>
  );
}
