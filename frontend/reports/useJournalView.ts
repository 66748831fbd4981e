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
  const resetKey = `${period}|${withFund}|${search}`;
  const view = useLiveQuery(() => periodView(period, withFund, search), [period, withFund, search]);
  const { count, endMarker } = useGrowingCount(view?.count ?? Infinity, resetKey, 50, 150);
  const sliced = view?.entries !== undefined;
  const slice = useLiveQuery(async () => {
    if (sliced) return undefined;
    const { from, to } = periodMoments(period, new Date());
    return journalNewestFirst(from, to)
      .filter(journalFilter(withFund, search))
      .limit(count)
      .toArray();
  }, [sliced, period, withFund, search, count]);
  const rows = view?.entries ? view.entries.slice(0, count) : slice;
  return { totals: view?.totals, shownCount: view?.count, rows, endMarker };
}
