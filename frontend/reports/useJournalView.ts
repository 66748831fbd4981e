// The accounting page's live journal: the totals over every entry shown, and the rows drawn
// so far, read newest first through the `date` index. The rows come as a first slice at once
// and grow as the user scrolls, so a journal of years shows without reading it all first.
import { useLiveQuery } from 'dexie-react-hooks';
import { useGrowingCount } from '../ui/useGrowingCount';
import { useEffect, useState } from 'react';
import { journalNewestFirst } from './journal';
import { prepareWholeJournalTotals } from './wholeJournalTotals';
import { AccountingPeriod, journalFilter, periodMoments, periodView } from './journalView';

/** The text once it has stayed the same for `delay` ms (at once when `delay` is 0). */
function useSettledText(text: string, delay: number): string {
  const [settled, setSettled] = useState(text);
  useEffect(() => {
    if (delay === 0) return;
    const timer = setTimeout(() => setSettled(text), delay);
    return () => clearTimeout(timer);
  }, [text, delay]);
  return delay === 0 ? text : settled;
}

export function useJournalView(period: AccountingPeriod, typed: string, withFund: boolean) {
  // While the day shows, read the whole journal's totals once, so that "Tout" answers at once.
  useEffect(() => {
    const timer = setTimeout(() => {
      prepareWholeJournalTotals().catch((error: unknown) =>
        console.error('Totaux du journal illisibles', error),
      );
    }, 300);
    return () => clearTimeout(timer);
  }, []);
  // Searching the whole journal reads all of it: wait for the typing to pause.
  const search = useSettledText(typed, period === AccountingPeriod.ALL ? 250 : 0);
  const key = `${period}|${withFund}|${search}`;
  const view = useLiveQuery(
    async () => ({ key, ...(await periodView(period, withFund, search)) }),
    [key],
  );
  const current = view?.key === key ? view : undefined;
  // A period or a search is read whole and drawn a slice at a time; the whole journal without
  // a search is read a slice at a time through the index.
  const drawn = useGrowingCount(current?.count ?? 0, key, 50, 150);
  const sliced = period === AccountingPeriod.ALL && search.trim() === '';
  const [asked, setAsked] = useState({ key, limit: firstSlice });
  const limit = asked.key === key ? asked.limit : firstSlice;
  const slice = useLiveQuery(async () => {
    if (!sliced) return undefined;
    const { from, to } = periodMoments(period, new Date());
    const rows = await journalNewestFirst(from, to)
      .filter(journalFilter(withFund, search))
      .limit(limit)
      .toArray();
    return { key, limit, rows };
  }, [sliced, key, limit]);
  const sliceCurrent = slice?.key === key && slice.limit === limit ? slice : undefined;
  // The next slice is asked only once the one before has been read.
  const more = sliceCurrent !== undefined && sliceCurrent.rows.length === limit;
  const sliceEnd = useNearEnd(more, () =>
    setAsked((now) =>
      (now.key === key ? now.limit : firstSlice) === limit
        ? { key, limit: limit + sliceStep }
        : now,
    ),
  );

  const figuresReady = current !== undefined;
  const rowsReady = sliced ? slice?.key === key : current?.entries !== undefined;
  // Until the new period or search is read, what was shown stays, marked as loading.
  const rows = sliced
    ? slice?.rows
    : (current?.entries?.slice(0, drawn.count) ?? view?.entries?.slice(0, drawn.count));
  return {
    totals: view?.totals,
    shownCount: view?.count,
    rows,
    figuresReady,
    rowsReady,
    endMarker: sliced ? sliceEnd : drawn.endMarker,
  };
}

const firstSlice = 50;
const sliceStep = 150;

/** Calls `onNear` when the marker comes within sight while `active`; gives the marker's ref. */
function useNearEnd(active: boolean, onNear: () => void): (node: Element | null) => void {
  const [marker, setMarker] = useState<Element | null>(null);
  useEffect(() => {
    if (!active || !marker || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) onNear();
      },
      { rootMargin: '0px 0px 600px 0px' },
    );
    observer.observe(marker);
    return () => observer.disconnect();
  }, [active, marker, onNear]);
  return setMarker;
}
