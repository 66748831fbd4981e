import { useCallback, useEffect, useMemo, useRef } from 'react';
import { afterFrameShown } from './afterNextPaint';

/**
 * Holds what a keystroke changes beyond its own field until the frame that shows the key is on
 * screen: the field draws alone, and the rest (a line's amount, the totals) follows in a later
 * frame. Keys typed faster than a frame run only the last action. `flush` runs a waiting
 * action at once, for when the field is left: what is done next must see it.
 */
export function useAfterPaint(): { run: (action: () => void) => void; flush: () => void } {
  const waiting = useRef<(() => void) | null>(null);
  useEffect(
    () => () => {
      waiting.current = null;
    },
    [],
  );
  const flush = useCallback(() => {
    const action = waiting.current;
    waiting.current = null;
    action?.();
  }, []);
  const run = useCallback((action: () => void) => {
    const alreadyWaiting = waiting.current !== null;
    waiting.current = action;
    if (alreadyWaiting) return;
    void afterFrameShown().then(() => {
      const latest = waiting.current;
      waiting.current = null;
      latest?.();
    });
  }, []);
  return useMemo(() => ({ run, flush }), [run, flush]);
}
