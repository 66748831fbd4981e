import type { ReactNode } from 'react';
import type { VirtualRows } from './useVirtualRows';

/** A blank row of the height of the rows it stands for; hidden from screen readers. */
function Room({ height, columns }: { height: number; columns: number }) {
  return (
    <tr aria-hidden="true" data-virtual-room="">
      <td colSpan={columns} style={{ height, padding: 0, border: 0 }} />
    </tr>
  );
}

/**
 * The body of a table that draws only the rows of its window (`useVirtualRows`). `renderRow`
 * gives the row of an index; it should carry `aria-rowindex` (see `tableRowIndex`) so that
 * assistive tools tell the row's real place. `children` show when the list is empty.
 */
export function VirtualTableBody({
  rows,
  columns,
  renderRow,
  children,
}: {
  rows: VirtualRows;
  columns: number;
  renderRow: (index: number) => ReactNode;
  children?: ReactNode;
}) {
  const drawn: ReactNode[] = [];
  for (let index = rows.start; index < rows.end; index++) drawn.push(renderRow(index));
  return (
    <tbody ref={rows.bodyRef}>
      {rows.before > 0 && <Room height={rows.before} columns={columns} />}
      {drawn}
      {rows.after > 0 && <Room height={rows.after} columns={columns} />}
      {rows.count === 0 && children}
    </tbody>
  );
}

/** The `aria-rowindex` of a body row: rows count from 1, and the header row is the first. */
export const tableRowIndex = (index: number) => index + 2;
