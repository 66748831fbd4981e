import { useEffect, useState } from 'react';

/**
 * How many items of a long list to draw: a first slice at once, then the rest a slice per
 * turn of the event loop, so that the first rows show without waiting for thousands of them.
 * Starts again from the first slice whenever the list changes.
 */
export function useProgressiveCount<T>(items: readonly T[], first = 150, step = 500): number {
  const [state, setState] = useState({ items, count: first });
  const count = state.items === items ? state.count : first;
  if (state.items !== items) setState({ items, count: first });
  useEffect(() => {
    if (count >= items.length) return;
    const timer = setTimeout(() => setState({ items, count: count + step }), 0);
    return () => clearTimeout(timer);
  }, [items, count, step]);
  return Math.min(count, items.length);
}
