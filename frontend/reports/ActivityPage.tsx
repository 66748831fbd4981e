// The owner's view of the activity log: the newest entries with who acted, a search, a module
// filter, and the deletion of selected entries.
import { useLiveQuery } from 'dexie-react-hooks';
import { Trash2 } from 'lucide-react';
import { memo, useCallback, useMemo, useState } from 'react';
import { db } from '../database/db';
import { deleteActivityLogs } from '../database/activityLog';
import { formatDateTime } from '../database/format';
import { readText } from '../database/readRecord';
import { Button } from '../ui/Button';
import { Card } from '../ui/Card';
import { confirmDialog } from '../ui/dialogs';
import { PageHeader } from '../ui/PageHeader';
import { mergeClassNames } from '../ui/mergeClassNames';
import { SearchField } from '../ui/SearchField';
import { byId } from '../database/byId';
import { fieldInputClass } from '../ui/fieldStyle';
import { useSaveOnce } from '../ui/useSaveOnce';
import { useVirtualRows } from '../ui/useVirtualRows';
import { tableRowIndex, VirtualTableBody } from '../ui/VirtualTableBody';
import type { ActivityLog } from '../database/records';
import {
  activityPageSize,
  allShownSelected,
  latestActivity,
  authorName,
  authorOf,
  authorRole,
  deletionQuestion,
  filterActivity,
  moduleOptions,
  selectionAfterHeaderBox,
  toggled,
} from './activityView';

export function ActivityPage() {
  const entries = useLiveQuery(() => latestActivity(activityPageSize), []);
  const users = useLiveQuery(() => db.users.toArray(), []);
  const [search, setSearch] = useState('');
  const [module, setModule] = useState('');
  const [selected, setSelected] = useState<Set<number>>(() => new Set());
  const deleting = useSaveOnce();

  const usersById = useMemo(() => byId(users), [users]);
  const modules = useMemo(() => moduleOptions(entries ?? []), [entries]);
  const shown = useMemo(
    () => filterActivity(entries ?? [], module, search, usersById),
    [entries, module, search, usersById],
  );
  const rows = useVirtualRows(shown.length, activityRowHeight);
  const headerTicked = allShownSelected(shown, selected);
  const toggle = useCallback(
    (id: number, tick: boolean) => setSelected((now) => toggled(now, id, tick)),
    [],
  );

  const deleteSelectedLogs = () =>
    deleting
      .run(async () => {
        if (selected.size === 0) return;
        if (!(await confirmDialog(deletionQuestion(selected.size)))) return;
        await deleteActivityLogs([...selected]);
        setSelected(new Set());
      })
      .catch((error: unknown) => console.error('Suppression des activités impossible', error));

  return (
    <div className="space-y-6">
      <PageHeader
        caption="Traçabilité"
        title="Journal d’activité"
        line="Chaque création, modification, suppression, vente et mouvement important indique l’utilisateur et son rôle."
        classes={{ line: 'text-slate-500' }}
      />

      <Card as="div" className="flex flex-wrap items-center gap-3 p-4">
        <SearchField
          value={search}
          onChange={setSearch}
          placeholder="Utilisateur ou description..."
          className="min-w-64 flex-1"
        />
        <select
          aria-label="Module"
          value={module}
          onChange={(event) => setModule(event.target.value)}
          className={mergeClassNames(fieldInputClass, 'w-56')}
        >
          <option value="">Tous les modules</option>
          {modules.map((name) => (
            <option key={name} value={name}>
              {name}
            </option>
          ))}
        </select>
        <Button
          colour="red"
          className="disabled:cursor-not-allowed disabled:opacity-40"
          disabled={selected.size === 0 || deleting.busy}
          onClick={deleteSelectedLogs}
        >
          <Trash2 size={16} aria-hidden /> Supprimer la sélection
        </Button>
      </Card>

      <Card aria-label="Activités" className="p-4">
        <div className="overflow-x-auto">
          <table
            className="w-full text-sm"
            data-activity={entries === undefined ? 'loading' : 'ready'}
            aria-rowcount={tableRowIndex(shown.length) - 1}
          >
            <thead>
              <tr className="border-b text-left text-xs text-slate-500 uppercase" aria-rowindex={1}>
                <th className="w-8 py-2">
                  <input
                    type="checkbox"
                    aria-label="Tout sélectionner"
                    checked={headerTicked}
                    onChange={(event) =>
                      setSelected(selectionAfterHeaderBox(shown, event.target.checked))
                    }
                  />
                </th>
                <th className="py-2">Date</th>
                <th className="py-2">Utilisateur / rôle</th>
                <th className="py-2">Module</th>
                <th className="py-2">Action</th>
                <th className="py-2">Description</th>
              </tr>
            </thead>
            <VirtualTableBody
              rows={rows}
              columns={6}
              renderRow={(index) => {
                const entry = shown[index];
                const id = entry.id;
                const author = authorOf(entry, usersById);
                return (
                  <ActivityRow
                    key={id ?? `row-${index}`}
                    entry={entry}
                    rowIndex={tableRowIndex(index)}
                    name={authorName(author)}
                    role={authorRole(author)}
                    ticked={id !== undefined && selected.has(id)}
                    onToggle={toggle}
                  />
                );
              }}
            />
          </table>
        </div>
      </Card>
    </div>
  );
}

// Height of a row with its two lines of user and role; measured again on the first rows drawn.
const activityRowHeight = 53;

// Rows come and go as the list scrolls: memoised so that the rows staying in sight are left alone.
const ActivityRow = memo(function ActivityRow({
  entry,
  rowIndex,
  name,
  role,
  ticked,
  onToggle,
}: {
  entry: ActivityLog;
  rowIndex: number;
  name: string;
  role: string;
  ticked: boolean;
  onToggle: (id: number, tick: boolean) => void;
}) {
  const id = entry.id;
  return (
    <tr className="border-b border-slate-100 align-top" aria-rowindex={rowIndex}>
      <td className="py-2">
        <input
          type="checkbox"
          aria-label="Sélectionner"
          checked={ticked}
          disabled={id === undefined}
          onChange={(event) => {
            if (id !== undefined) onToggle(id, event.target.checked);
          }}
        />
      </td>
      <td className="py-2 whitespace-nowrap">{formatDateTime(entry.createdAt)}</td>
      <td className="py-2">
        <p className="font-bold text-slate-800">{name}</p>
        <p className="text-xs text-slate-400">{role}</p>
      </td>
      <td className="py-2 font-bold">{readText(entry.module)}</td>
      <td className="py-2">
        <span className="rounded-full bg-slate-100 px-2 py-0.5 text-xs font-bold text-slate-700">
          {readText(entry.action)}
        </span>
      </td>
      <td className="py-2">{readText(entry.description)}</td>
    </tr>
  );
});
