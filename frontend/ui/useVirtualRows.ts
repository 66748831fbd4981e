import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';

/** The rows of a long list to draw, and the room left for the rows above and below them. */
export interface VirtualRows {
  /** Put on the element that holds the rows (the table body). */
  bodyRef: (node: HTMLElement | null) => void;
  /** How many rows the list has. */
  count: number;
  /** The first row drawn. */
  start: number;
  /** One past the last row drawn. */
  end: number;
  /** Heights in pixels of the rows left out above and below the drawn ones. */
  before: number;
  after: number;
}

// Until the list is seen (and where the engine lays nothing out: tests), the rows drawn are
// those that fill a window of this height from the top.
const unmeasuredViewport = 768;

const clipping = /auto|scroll|hidden|clip/;

/** The ancestors that cut off what overflows them: the list is seen through all of them. */
function clippingAncestors(node: Element): Element[] {
  const clips: Element[] = [];
  for (let parent = node.parentElement; parent; parent = parent.parentElement) {
    const { overflowX, overflowY } = getComputedStyle(parent);
    if (clipping.test(overflowX) || clipping.test(overflowY)) clips.push(parent);
  }
  return clips;
}

/**
 * A window over a long list of rows of one height: only the rows in sight, and `overscan` more
 * on each side, are drawn; the others are stood in for by two blank heights, so that the
 * scroll bar and the positions stay those of the whole list. Thousands of rows would otherwise
 * keep the page busy with their layout for seconds.
 *
 * The part of the list in sight is worked out from where it lies under every box that clips it
 * and under the window, so it works in the page's scrolling area as in a box of its own. The
 * row height starts at `rowHeight` and is then measured on the first rows drawn, once.
 */
export function useVirtualRows(count: number, rowHeight: number, overscan = 8): VirtualRows {
  const [body, setBody] = useState<HTMLElement | null>(null);
  const [height, setHeight] = useState(rowHeight);
  // Kept unbounded by the count: the list may grow while nothing of it is in sight.
  const [range, setRange] = useState(() => ({
    start: 0,
    end: Math.ceil(unmeasuredViewport / rowHeight) + overscan,
  }));
  const measuredHeight = useRef(false);
  const latest = useRef({ count, height, overscan });
  latest.current = { count, height, overscan };
  const clips = useRef<Element[]>([]);

  const measure = useCallback(() => {
    if (!body) return;
    const list = body.getBoundingClientRect();
    let top = 0;
    let bottom = window.innerHeight;
    for (const clip of clips.current) {
      const box = clip.getBoundingClientRect();
      // A box of no height hides a page laid out before it is shown: the list is drawn as it
      // will be seen then.
      if (box.height === 0) continue;
      top = Math.max(top, box.top);
      bottom = Math.min(bottom, box.bottom);
    }
    const { count, height, overscan } = latest.current;
    const first = Math.floor((top - list.top) / height) - overscan;
    const last = Math.ceil((bottom - list.top) / height) + overscan;
    const start = Math.min(Math.max(0, first), count);
    const end = Math.max(start, Math.min(count, last));
    setRange((now) => (now.start === start && now.end === end ? now : { start, end }));
  }, [body]);

  useLayoutEffect(() => {
    if (!body) return;
    clips.current = clippingAncestors(body);
    // Scroll and resize reports come inside the frame that is about to be drawn (a field typed
    // into out of sight is scrolled to at the next frame): the rows they bring in are drawn
    // before it, not in a task after it.
    const measureNow = () => flushSync(measure);
    // Scroll events do not bubble: caught on their way down, they come from any box.
    document.addEventListener('scroll', measureNow, { capture: true, passive: true });
    window.addEventListener('resize', measureNow);
    // A box that clips the list changes its size when the page is shown or laid out again.
    const resized =
      typeof ResizeObserver === 'undefined' ? undefined : new ResizeObserver(measureNow);
    for (const clip of clips.current) resized?.observe(clip);
    return () => {
      document.removeEventListener('scroll', measureNow, { capture: true });
      window.removeEventListener('resize', measureNow);
      resized?.disconnect();
    };
  }, [body, measure]);

  const start = Math.min(range.start, count);
  const end = Math.min(range.end, count);

  // After every drawing: the list may have moved or changed its length without a scroll.
  useLayoutEffect(() => measure());

  useLayoutEffect(() => {
    // The height of the first rows, measured once while the top of the list is drawn, so
    // that the rows in sight never move under the user's eyes.
    if (!body || measuredHeight.current || start !== 0 || end === 0) return;
    const drawn = body.getBoundingClientRect().height - (count - end) * height;
    if (drawn <= 0) return;
    measuredHeight.current = true;
    const measured = drawn / end;
    if (Math.abs(measured - height) > 0.5) setHeight(measured);
  }, [body, start, end, count, height]);

  return {
    bodyRef: setBody,
    count,
    start,
    end,
    before: start * height,
    after: (count - end) * height,
  };
}
