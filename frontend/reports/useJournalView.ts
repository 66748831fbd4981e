// The accounting page's live journal: the totals over every entry shown, and the rows drawn
// so far, read newest first through the `date` index. The rows come as a first slice at once
// and grow as the user scrolls, so a journal of years shows without reading it all first.
import { useLiveQuery } from 'dexie-react-hooks';
import { useEffect, useState } from 'react';
import { useGrowingCount } from '../catalogue/progressiveList';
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
  const { count, endMarker } = useGrowingCount(current?.count ?? Infinity, key, 50, 150);
  // The whole journal without a search is read a slice at a time through the index.
  const sliced = period === AccountingPeriod.ALL && search.trim() === '';
  const slice = useLiveQuery(async () => {
    if (!sliced) return undefined;
    const { from, to } = periodMoments(period, new Date());
    const rows = await journalNewestFirst(from, to)
      .filter(journalFilter(withFund, search))
      .limit(count)
      .toArray();
    return { key, rows };
  }, [sliced, key, count]);

  const sliceCurrent = slice?.key === key ? slice : undefined;
  const ready =
    current !== undefined && (current.entries !== undefined || sliceCurrent !== undefined);
  // Until the new period or search is read, what was shown stays, marked as loading.
  const rows =
    current?.entries?.slice(0, count) ??
    sliceCurrent?.rows ??
    view?.entries?.slice(0, count) ??
    slice?.rows;
  return { totals: view?.totals, shownCount: view?.count, rows, ready, endMarker };
}
