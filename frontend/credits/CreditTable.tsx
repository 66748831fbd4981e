import { CheckCircle2, Clock, CreditCard, Pencil, Trash2, User } from 'lucide-react';
import { formatMoney } from '../database/format';
import { Button } from '../ui/Button';
import { IconButton } from '../ui/IconButton';
import { mergeClassNames } from '../ui/mergeClassNames';
import { TableHead } from '../ui/TableHead';
import type { VirtualRows } from '../ui/useVirtualRows';
import { useSidewaysOverflow } from '../ui/useSidewaysOverflow';
import { tableRowIndex, VirtualTableBody } from '../ui/VirtualTableBody';
import { creditRow, statusBadges, type CreditRow } from './creditRows';
import type { Contact, Credit } from '../database/records';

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
// The amounts, the status and the actions stand right, under headers aligned the same way.
const right = titles.slice(4);
const cell = 'px-1.5 py-2';
// The actions stay in view at the right edge when a narrow window scrolls the table sideways.
const pinned =
  'sticky right-0 group-data-[overflowing]:bg-white group-data-[overflowing]:shadow-[-8px_0_8px_-8px_rgb(15_23_42/0.3)]';
// Long names and notes wrap within a few lines; the whole text shows on hover.
const wrapped = 'line-clamp-3 min-w-24 break-words';
const headCell = (title: string) => mergeClassNames('px-1.5', title === 'Actions' && pinned);

const badgeTone = {
  red: 'bg-red-100 text-red-700',
  amber: 'bg-amber-100 text-amber-700',
  green: 'bg-emerald-100 text-emerald-700',
};

/**
 * The debts of the list, drawn through the window `rows`: `credits` holds those read so far,
 * newest first; a row past them shows blank until its debt is read.
 */
export function CreditTable({
  rows,
  credits,
  contactsById,
  onSettle,
  onEdit,
  onDelete,
}: {
  rows: VirtualRows;
  credits: readonly Credit[];
  contactsById: ReadonlyMap<number, Contact>;
  onSettle: (row: CreditRow) => void;
  onEdit: (row: CreditRow) => void;
  onDelete: (row: CreditRow) => void;
}) {
  // Overdue is judged at the moment of drawing.
  const now = new Date();
  const sideways = useSidewaysOverflow();
  return (
    <div
      ref={sideways.ref}
      className="group overflow-x-auto"
      data-overflowing={sideways.overflowing || undefined}
      {...sideways.boxProps}
    >
      <table
        className="w-full text-sm"
        aria-label="Dettes individuelles"
        aria-rowcount={tableRowIndex(rows.count) - 1}
      >
        <TableHead titles={titles} right={right} cellClass={headCell} rowIndexed />
        <VirtualTableBody
          rows={rows}
          columns={titles.length}
          renderRow={(index) => {
            const credit = credits[index];
            if (!credit) return <UnreadRow key={`unread-${index}`} index={index} />;
            return (
              <CreditTableRow
                key={credit.id ?? `row-${index}`}
                row={creditRow(credit, contactsById, now)}
                index={index}
                onSettle={onSettle}
                onEdit={onEdit}
                onDelete={onDelete}
              />
            );
          }}
        >
          <tr>
            <td colSpan={titles.length} className="py-8 text-center text-slate-500">
              Aucune dette individuelle enregistrée.
            </td>
          </tr>
        </VirtualTableBody>
      </table>
      {sideways.gap}
    </div>
  );
}

function UnreadRow({ index }: { index: number }) {
  return (
    <tr className="border-b border-slate-100" aria-rowindex={tableRowIndex(index)} aria-busy>
      <td colSpan={titles.length} className={cell}>
        <span className="block h-14" />
      </td>
    </tr>
  );
}

function CreditTableRow({
  row,
  index,
  onSettle,
  onEdit,
  onDelete,
}: {
  row: CreditRow;
  index: number;
  onSettle: (row: CreditRow) => void;
  onEdit: (row: CreditRow) => void;
  onDelete: (row: CreditRow) => void;
}) {
  const badge = statusBadges[row.status];
  const StatusIcon = row.status === 'PAID' ? CheckCircle2 : Clock;
  return (
    <tr
      className="border-b border-slate-100"
      data-credit-id={row.credit.id}
      aria-rowindex={tableRowIndex(index)}
    >
      <td className={`${cell} whitespace-nowrap text-slate-600`}>
        <DayAndTime text={row.dateText} />
      </td>
      <td className={cell}>
        <span className="flex items-center gap-2 font-bold text-slate-900">
          <User size={14} className="shrink-0 text-slate-400" />{' '}
          <span className={wrapped} title={row.contactName}>
            {row.contactName}
          </span>
        </span>
      </td>
      <td className={`${cell} text-slate-700`}>
        <span className={wrapped} title={row.description}>
          {row.description}
        </span>
      </td>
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
            <Clock size={14} className="shrink-0" /> <DayAndTime text={row.dueText} />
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
            'inline-flex items-center gap-1 whitespace-nowrap rounded-full px-2 py-1 text-xs font-bold',
            badgeTone[badge.tone],
          )}
        >
          <StatusIcon size={12} /> {badge.label}
        </span>
      </td>
      <td className={mergeClassNames(cell, 'text-right', pinned)}>
        <span className="flex flex-col items-end gap-1">
          {row.settleable && (
            <Button size="sm" className="gap-1 px-2" onClick={() => onSettle(row)}>
              <CreditCard size={14} /> Régler
            </Button>
          )}
          <span className="flex gap-1">
            <IconButton title="Modifier" onClick={() => onEdit(row)} className="p-1.5">
              <Pencil size={16} />
            </IconButton>
            <IconButton title="Supprimer" onClick={() => onDelete(row)} danger className="p-1.5">
              <Trash2 size={16} />
            </IconButton>
          </span>
        </span>
      </td>
    </tr>
  );
}

/** A moment written "day time", the time on a second line, so that the column stays narrow. */
function DayAndTime({ text }: { text: string }) {
  const space = text.lastIndexOf(' ');
  if (space < 0) return text;
  return (
    <span>
      <span className="block">{text.slice(0, space)}</span>{' '}
      <span className="block">{text.slice(space + 1)}</span>
    </span>
  );
}
