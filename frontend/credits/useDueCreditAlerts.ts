import { useLiveQuery } from 'dexie-react-hooks';
import { useEffect, useMemo, useState } from 'react';
import { afterNextPaint } from '../ui/afterNextPaint';
import { datedOpenCredits, dueAt, type DatedOpenCredit, type DueCreditAlert } from './dueAlerts';

export const alertTickMs = 60_000;

// Enough open debts for the banners of a first screen, about half of them being due.
const firstOpenCredits = 60;

interface Reading {
  credits: DatedOpenCredit[];
  readAt: number;
}

async function readDatedOpenCredits(limit?: number): Promise<Reading> {
  const credits = await datedOpenCredits(limit);
  return { credits, readAt: Date.now() };
}

/**
 * The due-debt alerts: the open debts with a due moment are read again on every change of the
 * credits or contacts, and the ones already due are taken again every minute, so that a debt
 * falling due shows without any change in the stores (and without reading them again). The
 * first banners come from a short read of the first open debts; all of them are read once those
 * are drawn, and from then on.
 */
export function useDueCreditAlerts(): DueCreditAlert[] {
  const [tickAt, setTickAt] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setTickAt(Date.now()), alertTickMs);
    return () => clearInterval(timer);
  }, []);
  const [wholeWanted, setWholeWanted] = useState(false);
  const first = useLiveQuery(
    () => (wholeWanted ? undefined : readDatedOpenCredits(firstOpenCredits)),
    [wholeWanted],
  );
  const whole = useLiveQuery(
    () => (wholeWanted ? readDatedOpenCredits() : undefined),
    [wholeWanted],
  );
  useEffect(() => {
    if (first === undefined || wholeWanted) return;
    let live = true;
    void afterNextPaint().then(() => {
      if (live) setWholeWanted(true);
    });
    return () => {
      live = false;
    };
  }, [first, wholeWanted]);
  // The first banners stay while the whole list is read.
  const [read, setRead] = useState<Reading>();
  const latest = whole ?? (wholeWanted ? undefined : first);
  if (latest !== undefined && latest !== read) setRead(latest);
  const reading = latest ?? read;
  return useMemo(
    () => (reading ? dueAt(reading.credits, new Date(Math.max(tickAt, reading.readAt))) : []),
    [reading, tickAt],
  );
}
