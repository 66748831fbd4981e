import { createElement, useCallback, useId, useLayoutEffect, useRef, useState } from 'react';

/** The column that opens onto the hidden part, and how far it is pushed to the box's edge. */
interface Gap {
  column: number;
  width: number;
  basePadding: number;
}

const noGap: Gap = { column: -1, width: 0, basePadding: 0 };

/**
 * Where a table's columns would stand without the gap: the right edge of each header cell,
 * measured from the start of the box's content.
 */
function naturalRights(box: HTMLElement, heads: HTMLElement[], gap: Gap): number[] {
  const start = box.getBoundingClientRect().left + box.clientLeft - box.scrollLeft;
  return heads.map((head, index) => {
    const right = head.getBoundingClientRect().right - start;
    return gap.column >= 0 && index >= gap.column ? right - gap.width : right;
  });
}

/**
 * The gap that keeps every column either whole beside the actions pinned at the right or wholly
 * past the box's edge, when the table is wider than its box: the first column that does not
 * fit whole before the actions starts at the box's right edge at rest, and comes out from
 * under the actions as the table is scrolled.
 */
function gapFor(box: HTMLElement, gap: Gap): Gap {
  const heads = Array.from(box.querySelectorAll<HTMLElement>('thead tr:first-child > th'));
  if (heads.length < 2) return noGap;
  const rights = naturalRights(box, heads, gap);
  const pinned = heads[heads.length - 1].getBoundingClientRect().width;
  // Not from the pinned header, whose place follows the scrolling.
  const table = heads[0].closest('table')!;
  if (table.offsetWidth - Math.max(gap.width, 0) <= box.clientWidth) return noGap;
  const room = box.clientWidth - pinned;
  let column = 0;
  while (column < heads.length - 1 && rights[column] <= room) column++;
  if (column >= heads.length - 1) return noGap;
  const before = column === 0 ? 0 : rights[column - 1];
  const head = heads[column];
  const padding = parseFloat(getComputedStyle(head).paddingLeft) || 0;
  return {
    column,
    width: Math.max(0, Math.ceil(box.clientWidth - before)),
    basePadding: gap.column === column ? padding - gap.width : padding,
  };
}

const sameGap = (a: Gap, b: Gap) =>
  a.column === b.column && a.width === b.width && a.basePadding === b.basePadding;

/**
 * Whether a box that scrolls sideways holds more than its width, followed as the box and its
 * content change size; and, for a table whose last column stays pinned at the right, the style
 * that keeps any column from standing under that column at rest. `ref` goes on the box, `gap`
 * inside it and `boxProps` on it.
 */
export function useSidewaysOverflow(): {
  ref: (node: HTMLElement | null) => void;
  overflowing: boolean;
  gap: ReturnType<typeof createElement> | null;
  boxProps: { 'data-sideways': string };
} {
  const key = useId().replace(/[^a-zA-Z0-9_-]/g, '');
  const [box, setBox] = useState<HTMLElement | null>(null);
  const [overflowing, setOverflowing] = useState(false);
  const [gap, setGap] = useState<Gap>(noGap);
  const applied = useRef<Gap>(noGap);
  const ref = useCallback((node: HTMLElement | null) => setBox(node), []);
  useLayoutEffect(() => {
    applied.current = gap;
  }, [gap]);
  useLayoutEffect(() => {
    if (!box) return;
    const update = () => {
      const next = gapFor(box, applied.current);
      setGap((current) => (sameGap(current, next) ? current : next));
      setOverflowing(box.scrollWidth - applied.current.width > box.clientWidth);
    };
    update();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(update);
    observer.observe(box);
    for (const child of box.children) observer.observe(child);
    return () => observer.disconnect();
  }, [box]);
  const rule =
    gap.column < 0
      ? null
      : createElement(
          'style',
          null,
          `[data-sideways="${key}"] tr > :nth-child(${gap.column + 1}):not([colspan]) {` +
            ` padding-left: ${gap.basePadding + gap.width}px; }`,
        );
  return { ref, overflowing, gap: rule, boxProps: { 'data-sideways': key } };
}
