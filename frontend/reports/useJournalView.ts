// The accounting page's live journal: the totals over every entry shown, and the rows drawn
// so far, read newest first through the `date` index. The rows come as a first slice at once
// and grow as the user scrolls, so a journal of years shows without reading it all first.
import { useLiveQuery } from 'dexie-react-hooks';
import { useEffect } from 'react';
import { useGrowingCount } from '../catalogue/progressiveList';
import { journalNewestFirst } from './journal';
import { prepareWholeJournalTotals } from './wholeJournalTotals';
import { journalFilter, periodTotals, periodMoments, type AccountingPeriod } from './journalView';

export function useJournalView(period: AccountingPeriod, search: string, withFund: boolean) {
  // While the day shows, read the whole journal's totals once, so that "Tout" answers at once.
  useEffect(() => {
    const timer = setTimeout(() => {
      prepareWholeJournalTotals().catch((error: unknown) =>
        console.error('Totaux du journal illisibles', error),
      );
    }, 300);
    return () => clearTimeout(timer);
  }, []);
  const resetKey = `${period}|${withFund}|${search}`;
  const summary = useLiveQuery(
    () => periodTotals(period, withFund, search),
    [period, withFund, search],
  );
  const { count, endMarker } = useGrowingCount(summary?.count ?? Infinity, resetKey, 50, 150);
  const rows = useLiveQuery(async () => {
    const { from, to } = periodMoments(period, new Date());
    return journalNewestFirst(from, to)
      .filter(journalFilter(withFund, search))
      .limit(count)
      .toArray();
  }, [period, withFund, search, count]);
  return { totals: summary?.totals, shownCount: summary?.count, rows, endMarker };
}
