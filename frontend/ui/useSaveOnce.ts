import { useCallback, useRef, useState } from 'react';

/**
 * Runs a write at most once at a time: a second activation while the first is still running
 * does nothing. The guard is a ref, set before any await, so that two clicks within one frame
 * (before React re-renders the button as inactive) still give one write.
 */
export function useSaveOnce(): {
  busy: boolean;
  run(action: () => Promise<unknown>): Promise<void>;
} {
  const running = useRef(false);
  const [busy, setBusy] = useState(false);

  const run = useCallback(async (action: () => Promise<unknown>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await action();
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);

  return { busy, run };
}
