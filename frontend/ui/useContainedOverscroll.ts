import { useEffect, type RefObject } from 'react';

/**
 * Keeps the wheel inside a scrolling box, so that reaching its end does not scroll the page,
 * only while the box has something to scroll. The desktop web view stops the wheel at a box
 * with contained overscroll even when that box cannot scroll, and the page behind it could
 * then not be scrolled from anywhere over it. The box's content may grow or shrink without
 * the box changing size: each child is watched too.
 */
export function useContainedOverscroll(box: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const element = box.current;
    if (!element || typeof ResizeObserver !== 'function') return;
    const follow = () => {
      const wanted = element.scrollHeight > element.clientHeight ? 'contain' : 'auto';
      if (element.style.overscrollBehavior !== wanted) element.style.overscrollBehavior = wanted;
    };
    const sizes = new ResizeObserver(follow);
    const watch = () => {
      sizes.disconnect();
      sizes.observe(element);
      for (const child of element.children) sizes.observe(child);
    };
    const children = new MutationObserver(watch);
    children.observe(element, { childList: true });
    watch();
    return () => {
      sizes.disconnect();
      children.disconnect();
    };
  }, [box]);
}
