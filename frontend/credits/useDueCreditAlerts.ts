import { useLiveQuery } from 'dexie-react-hooks';
import { useEffect, useMemo, useState } from 'react';
import { datedOpenCredits, dueAt, type DueCreditAlert } from './dueAlerts';

export const alertTickMs = 60_000;

async function readDatedOpenCredits() {
  const credits = await datedOpenCredits();
  return { credits, readAt: Date.now() };
}

/**
 * The due-debt alerts: the open debts with a due moment are read again on every change of the
 * credits or contacts, and the ones already due are taken again every minute, so that a debt
 * falling due shows without any change in the stores (and without reading them again).
 */
export function useDueCreditAlerts(): DueCreditAlert[] {
  const [tickAt, setTickAt] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setTickAt(Date.now()), alertTickMs);
    return () => clearInterval(timer);
  }, []);
  const read = useLiveQuery(readDatedOpenCredits, []);
  return useMemo(
    () => (read ? dueAt(read.credits, new Date(Math.max(tickAt, read.readAt))) : []),
    [read, tickAt],
  );
}
