import { mergeClassNames } from './mergeClassNames';

const cellClass = 'px-3 py-2 text-xs font-bold uppercase tracking-wide text-slate-500';

/**
 * The header row of a list table; the columns named in `right` are right-aligned. A table that
 * draws only part of its rows numbers them (`rowIndexed`), its header being row 1. `cellClass`
 * adds classes to a column's header cell (a table with tighter cells, a column that stays put).
 */
export function TableHead({
  titles,
  right = [],
  rowIndexed = false,
  cellClass: extraClass,
}: {
  titles: readonly string[];
  right?: readonly string[];
  rowIndexed?: boolean;
  cellClass?: (title: string) => string | undefined;
}) {
  return (
    <thead className="border-b border-slate-200">
      <tr aria-rowindex={rowIndexed ? 1 : undefined}>
        {titles.map((title) => (
          <th
            key={title}
            className={mergeClassNames(
              cellClass,
              right.includes(title) ? 'text-right' : 'text-left',
              extraClass?.(title),
            )}
          >
            {title}
          </th>
        ))}
      </tr>
    </thead>
  );
}
