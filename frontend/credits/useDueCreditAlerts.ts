import { useLiveQuery } from 'dexie-react-hooks';
import { useEffect, useState } from 'react';
import { dueCreditAlerts, type DueCreditAlert } from './dueAlerts';

export const alertTickMs = 60_000;

/**
 * The due-debt alerts, computed again on every change of the credits or contacts and every
 * minute, so that a debt falling due shows without any change in the stores.
 */
export function useDueCreditAlerts(): DueCreditAlert[] {
  const [tick, setTick] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setTick((n) => n + 1), alertTickMs);
    return () => clearInterval(timer);
  }, []);
  return useLiveQuery(() => dueCreditAlerts(new Date()), [tick]) ?? [];
}
