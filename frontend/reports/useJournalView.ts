// The accounting page's live journal: the totals over every entry shown, and the rows, read
// newest first through the `date` index. The whole journal comes as a first slice at once and
// grows as the user scrolls, so a journal of years shows without reading it all first.
import { useLiveQuery } from 'dexie-react-hooks';
import { useCallback, useEffect, useState } from 'react';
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
  // A period or a search is read whole; the whole journal without a search is read a slice at
  // a time through the index, the next slice once the rows drawn come near the end of the last.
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
  const more = sliceCurrent !== undefined && sliceCurrent.rows.length === limit;
  /** Says how far the table draws; reads the next slice when that comes near the end. */
  const drawnUpTo = useCallback(
    (end: number) => {
      if (!more || end + readAhead <= limit) return;
      setAsked((now) =>
        (now.key === key ? now.limit : firstSlice) === limit
          ? { key, limit: limit + sliceStep }
          : now,
      );
    },
    [more, key, limit],
  );

  const figuresReady = current !== undefined;
  const rowsReady = sliced ? slice?.key === key : current?.entries !== undefined;
  // Until the new period or search is read, what was shown stays, marked as loading.
  const rows = sliced ? slice?.rows : (current?.entries ?? view?.entries);
  return {
    totals: view?.totals,
    shownCount: view?.count,
    rows,
    figuresReady,
    rowsReady,
    drawnUpTo,
  };
}

const firstSlice = 50;
const sliceStep = 150;
// The next slice is asked when the rows drawn come this close to the end of those read.
const readAhead = 30;
