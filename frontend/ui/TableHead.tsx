const cellClass = 'px-3 py-2 text-xs font-bold uppercase tracking-wide text-slate-500';

/**
 * The header row of a list table; the columns named in `right` are right-aligned. A table that
 * draws only part of its rows numbers them (`rowIndexed`), its header being row 1.
 */
export function TableHead({
  titles,
  right = [],
  rowIndexed = false,
}: {
  titles: readonly string[];
  right?: readonly string[];
  rowIndexed?: boolean;
}) {
  return (
    <thead className="border-b border-slate-200">
      <tr aria-rowindex={rowIndexed ? 1 : undefined}>
        {titles.map((title) => (
          <th
            key={title}
            className={`${cellClass} ${right.includes(title) ? 'text-right' : 'text-left'}`}
          >
            {title}
          </th>
        ))}
      </tr>
    </thead>
  );
}
