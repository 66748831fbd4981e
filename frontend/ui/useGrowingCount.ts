import { useEffect, useState } from 'react';

/**
 * The nearest ancestor that scrolls its content up and down, or null when the page itself
 * scrolls. A box that only scrolls sideways (a wide table's frame) computes its vertical
 * overflow as "auto" too, but holds all its height: it is passed over.
 */
function scrollingAncestor(node: Element): Element | null {
  for (let parent = node.parentElement; parent; parent = parent.parentElement) {
    const { overflowY } = getComputedStyle(parent);
    const scrolls = overflowY === 'auto' || overflowY === 'scroll';
    if (scrolls && parent.scrollHeight > parent.clientHeight) return parent;
  }
  return null;
}

/**
 * How many items of a long list to draw: a first slice at once (more than a tall window shows),
 * then another slice each time the end of what is drawn comes near the visible part of its
 * scrolling area. Drawing thousands of table rows up front keeps the page busy with their
 * layout for seconds; the rows below the fold are only needed once the user scrolls to them.
 *
 * Put the returned `endMarker` ref on an element placed after the last drawn item. Starts again
 * from the first slice when `resetKey` (the search) changes; a change of the items alone (a stock
 * update) keeps what is drawn, so the page does not jump. Without IntersectionObserver the list
 * grows a slice per turn of the event loop until it is whole.
 */
export function useGrowingCount(
  itemCount: number,
  resetKey: string,
  first = 40,
  step = 120,
): { count: number; endMarker: (node: Element | null) => void } {
  const [state, setState] = useState({ resetKey, count: first });
  const [marker, setMarker] = useState<Element | null>(null);
  const count = state.resetKey === resetKey ? state.count : first;
  if (state.resetKey !== resetKey) setState({ resetKey, count: first });

  useEffect(() => {
    if (count >= itemCount) return;
    const grow = () =>
      setState((s) => (s.resetKey === resetKey ? { resetKey, count: s.count + step } : s));
    if (typeof IntersectionObserver === 'undefined') {
      const timer = setTimeout(grow, 0);
      return () => clearTimeout(timer);
    }
    if (!marker) return;
    // A new observer per slice: its first report tells whether the marker is still near.
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) grow();
      },
      { root: scrollingAncestor(marker), rootMargin: '0px 0px 1200px 0px' },
    );
    observer.observe(marker);
    return () => observer.disconnect();
  }, [itemCount, resetKey, count, step, marker]);

  return { count: Math.min(count, itemCount), endMarker: setMarker };
}
