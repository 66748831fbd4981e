import { useLayoutEffect, useRef, type RefObject } from 'react';

/**
 * Scrolls the least that shows the element whole, each time `reason` takes a new value other
 * than undefined, false or empty text, before that drawing is shown: a result that appears
 * below the window's edge would look as if nothing had happened. `ref` goes on the element.
 */
export function useBringIntoView<T extends HTMLElement>(
  reason: unknown,
  behavior: ScrollBehavior = 'auto',
): RefObject<T | null> {
  const ref = useRef<T>(null);
  useLayoutEffect(() => {
    if (reason === undefined || reason === false || reason === '') return;
    ref.current?.scrollIntoView?.({ block: 'nearest', inline: 'nearest', behavior });
  }, [reason, behavior]);
  return ref;
}
