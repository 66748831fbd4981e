import { useLiveQuery } from 'dexie-react-hooks';
import { useEffect, useMemo, useState } from 'react';
import { afterNextPaint } from '../ui/afterNextPaint';
import {
  dueAt,
  freshFirst,
  readOpenCredits,
  type DueCreditAlert,
  type OpenCreditReading,
} from './dueAlerts';

export const alertTickMs = 60_000;

// Enough open debts for the banners of a first screen, about half of them being due.
const firstOpenCredits = 60;

interface Reading extends OpenCreditReading {
  /** Readings are numbered as they start: the higher number saw the later stores. */
  order: number;
  readAt: number;
}

let readingsStarted = 0;

async function reading(limit?: number): Promise<Reading> {
  const order = ++readingsStarted;
  const read = await readOpenCredits(limit);
  return { ...read, order, readAt: Date.now() };
}

/**
 * The due-debt alerts: the open debts with a due moment are read again on every change of the
 * credits or contacts, and the ones already due are taken again every minute, so that a debt
 * falling due shows without any change in the stores (and without reading them again).
 *
 * Each change is read twice: the first open debts, at once, and all of them, which takes longer
 * with thousands; the first banners (those that a settlement from the top of the list changes)
 * follow the short reading, the others the long one. At start the long reading waits until the
 * first banners are drawn.
 */
export function useDueCreditAlerts(): DueCreditAlert[] {
  const [tickAt, setTickAt] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setTickAt(Date.now()), alertTickMs);
    return () => clearInterval(timer);
  }, []);
  const first = useLiveQuery(() => reading(firstOpenCredits), []);
  const [wholeWanted, setWholeWanted] = useState(false);
  const whole = useLiveQuery(() => (wholeWanted ? reading() : undefined), [wholeWanted]);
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
  const current = useMemo(() => {
    if (!first) return undefined;
    if (whole && whole.order > first.order) return whole;
    return { credits: freshFirst(first, whole?.credits ?? []), readAt: first.readAt };
  }, [first, whole]);
  return useMemo(
    () => (current ? dueAt(current.credits, new Date(Math.max(tickAt, current.readAt))) : []),
    [current, tickAt],
  );
}
