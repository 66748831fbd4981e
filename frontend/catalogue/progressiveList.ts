import { useEffect, useState } from 'react';

/**
 * How many items of a long list to draw: a first slice at once, then the rest a slice per
 * turn of the event loop, so that the first rows show without waiting for thousands of them.
 * Starts again from the first slice when `resetKey` (the search) changes; a change of the
 * items alone (a stock update) keeps what is drawn, so the page does not jump.
 */
export function useProgressiveCount(
  itemCount: number,
  resetKey: string,
  first = 150,
  step = 500,
): number {
  const [state, setState] = useState({ resetKey, count: first });
  const count = state.resetKey === resetKey ? state.count : first;
  if (state.resetKey !== resetKey) setState({ resetKey, count: first });
  useEffect(() => {
    if (count >= itemCount) return;
    const timer = setTimeout(() => setState({ resetKey, count: count + step }), 0);
    return () => clearTimeout(timer);
  }, [itemCount, resetKey, count, step]);
  return Math.min(count, itemCount);
}
