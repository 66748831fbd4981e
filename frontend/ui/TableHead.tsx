const cellClass = 'px-3 py-2 text-xs font-bold uppercase tracking-wide text-slate-500';

/** The header row of a list table; the columns named in `right` are right-aligned. */
export function TableHead({
  titles,
  right = [],
}: {
  titles: readonly string[];
  right?: readonly string[];
}) {
  return (
    <thead className="border-b border-slate-200">
      <tr>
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
