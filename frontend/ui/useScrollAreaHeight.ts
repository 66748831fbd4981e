import { useLayoutEffect, useState, type RefObject } from 'react';

/** The nearest box around the element that scrolls vertically (the page area), if any. */
export function scrollingAncestor(element: HTMLElement): HTMLElement | null {
  for (let parent = element.parentElement; parent; parent = parent.parentElement) {
    if (/(auto|scroll)/.test(getComputedStyle(parent).overflowY)) return parent;
  }
  return null;
}

/**
 * The visible height of the panel that scrolls an element (the page area), followed as the
 * window is resized; a column given this height as its largest keeps its foot on screen.
 * Undefined until measured, or where the engine cannot observe sizes.
 */
export function useScrollAreaHeight(element: RefObject<HTMLElement | null>): number | undefined {
  const [height, setHeight] = useState<number>();
  useLayoutEffect(() => {
    const node = element.current;
    const area = node && scrollingAncestor(node);
    if (!area || typeof ResizeObserver === 'undefined') return;
    const update = () => setHeight(area.clientHeight);
    update();
    const observer = new ResizeObserver(update);
    observer.observe(area);
    return () => observer.disconnect();
  }, [element]);
  return height;
}
