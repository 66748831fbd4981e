import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useVirtualRows } from './useVirtualRows';
import { tableRowIndex, VirtualTableBody } from './VirtualTableBody';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function List({ count, boxed = false }: { count: number; boxed?: boolean }) {
  const rows = useVirtualRows(count, 40);
  const table = (
    <table>
      <VirtualTableBody
        rows={rows}
        columns={1}
        renderRow={(index) => (
          <tr key={index} aria-rowindex={tableRowIndex(index)}>
            <td>Ligne {index}</td>
          </tr>
        )}
      >
        <tr>
          <td>Aucune ligne.</td>
        </tr>
      </VirtualTableBody>
    </table>
  );
  return boxed ? (
    <div data-box style={{ overflowY: 'auto' }}>
      {table}
    </div>
  ) : (
    table
  );
}

const drawnIndexes = () =>
  [...document.querySelectorAll('tr[aria-rowindex]')].map((row) =>
    Number(row.getAttribute('aria-rowindex')),
  );
const roomHeights = () =>
  [...document.querySelectorAll<HTMLElement>('tr[data-virtual-room] td')].map((cell) =>
    parseFloat(cell.style.height),
  );

/**
 * A layout for the engine that has none: a box 400 px high scrolled by `scrolled`, holding the
 * table body, whose drawn rows are 50 px high each.
 */
function fakeLayout() {
  const layout = { scrolled: 0, boxHeight: 400 };
  const rect = (top: number, height: number) =>
    ({ top, bottom: top + height, height, left: 0, right: 0, width: 0 }) as DOMRect;
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
    this: HTMLElement,
  ) {
    if (this.dataset.box !== undefined) return rect(0, layout.boxHeight);
    if (this.tagName !== 'TBODY') return rect(0, 0);
    let height = 0;
    for (const row of this.children) {
      const room = row.querySelector<HTMLElement>('[style]');
      height += row.hasAttribute('data-virtual-room') ? parseFloat(room!.style.height) : 50;
    }
    return rect(-layout.scrolled, height);
  });
  return layout;
}

describe('a long list drawn through a window', () => {
  it('draws the first rows where nothing is laid out, and stands in for the others', () => {
    render(<List count={1000} />);
    // A window of 768 px over rows of 40 px, and 8 more rows.
    expect(drawnIndexes()).toEqual(Array.from({ length: 28 }, (_, i) => tableRowIndex(i)));
    expect(roomHeights()).toEqual([(1000 - 28) * 40]);
  });

  it('follows the scrolling of its box with the row height measured on the first rows', () => {
    const layout = fakeLayout();
    render(<List count={1000} boxed />);
    // 400 px of rows of 50 px in sight, and 8 more.
    expect(drawnIndexes()).toEqual(Array.from({ length: 16 }, (_, i) => tableRowIndex(i)));
    expect(roomHeights()).toEqual([(1000 - 16) * 50]);

    layout.scrolled = 10_000;
    act(() => {
      document.querySelector('[data-box]')!.dispatchEvent(new Event('scroll'));
    });
    expect(drawnIndexes()[0]).toBe(tableRowIndex(200 - 8));
    expect(drawnIndexes().at(-1)).toBe(tableRowIndex(208 + 8 - 1));
    expect(roomHeights()).toEqual([192 * 50, (1000 - 216) * 50]);

    layout.scrolled = 1000 * 50 - 400;
    act(() => {
      document.querySelector('[data-box]')!.dispatchEvent(new Event('scroll'));
    });
    expect(drawnIndexes().at(-1)).toBe(tableRowIndex(999));
    expect(roomHeights()).toHaveLength(1);
  });

  it('draws the first rows of a list that fills while laid out hidden, ready to be shown', () => {
    const layout = fakeLayout();
    layout.boxHeight = 0;
    const { rerender } = render(<List count={0} boxed />);
    rerender(<List count={1000} boxed />);
    // As in a window of 768 px, rows of 50 px.
    expect(drawnIndexes()).toEqual(Array.from({ length: 24 }, (_, i) => tableRowIndex(i)));
    layout.boxHeight = 400;
    act(() => {
      document.querySelector('[data-box]')!.dispatchEvent(new Event('scroll'));
    });
    expect(drawnIndexes()).toHaveLength(16);
  });

  it('shows what stands for an empty list, and only then', () => {
    const { rerender } = render(<List count={0} />);
    expect(document.body).toHaveTextContent('Aucune ligne.');
    rerender(<List count={3} />);
    expect(document.body).not.toHaveTextContent('Aucune ligne.');
    expect(drawnIndexes()).toEqual([2, 3, 4]);
    expect(roomHeights()).toEqual([]);
  });
});
