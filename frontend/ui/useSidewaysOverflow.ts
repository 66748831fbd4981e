import { useCallback, useLayoutEffect, useState } from 'react';

/**
 * Whether a box that scrolls sideways holds more than its width, followed as the box and its
 * content change size. `ref` goes on the box.
 */
export function useSidewaysOverflow(): {
  ref: (node: HTMLElement | null) => void;
  overflowing: boolean;
} {
  const [box, setBox] = useState<HTMLElement | null>(null);
  const [overflowing, setOverflowing] = useState(false);
  const ref = useCallback((node: HTMLElement | null) => setBox(node), []);
  useLayoutEffect(() => {
    if (!box) return;
    const update = () => setOverflowing(box.scrollWidth > box.clientWidth);
    update();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(update);
    observer.observe(box);
    for (const child of box.children) observer.observe(child);
    return () => observer.disconnect();
  }, [box]);
  return { ref, overflowing };
}
