// The accounting page's live journal: the totals over every entry shown, and the rows, read
// newest first through the `date` index. A period longer than a day, and the whole journal, come
// as a first slice at once that grows as the user scrolls; their totals are read once that first
// slice is drawn, so a journal of years shows without reading it all first.
import { useLiveQuery } from 'dexie-react-hooks';
import { useCallback, useEffect, useState } from 'react';
import { afterNextPaint } from '../ui/afterNextPaint';
import { journalNewestFirst } from '../cashbook/journalQueries';
import { prepareWholeJournalTotals } from './wholeJournalTotals';
import {
  AccountingPeriod,
  journalFilter,
  periodMoments,
  periodView,
  type JournalView,
} from './journalView';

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
  // The day, and any search, are read whole with their totals. Longer periods and the whole
  // journal without a search are read a slice at a time through the index, the next slice once
  // the rows drawn come near the end of the last.
  const sliced = period !== AccountingPeriod.DAILY && search.trim() === '';
  const [asked, setAsked] = useState({ key, limit: firstSlice });
  const limit = asked.key === key ? asked.limit : firstSlice;
  const slice = useLiveQuery(async () => {
    if (!sliced) return undefined;
    const { from, to } = periodMoments(period, new Date());
    const rows = await journalNewestFirst({
      from,
      to,
      keep: journalFilter(withFund, search),
      limit,
    });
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

  // A sliced view's totals read its whole period: they wait until its first rows are drawn,
  // so that their reading never holds those rows back.
  const firstRowsRead = sliced && slice?.key === key;
  const [totalsAllowed, setTotalsAllowed] = useState<string>();
  useEffect(() => {
    if (!firstRowsRead) return;
    let live = true;
    void afterNextPaint().then(() => {
      if (live) setTotalsAllowed(key);
    });
    return () => {
      live = false;
    };
  }, [firstRowsRead, key]);
  const totalsKey = !sliced || totalsAllowed === key ? key : undefined;
  const read = useLiveQuery(
    async (): Promise<(JournalView & { key: string }) | undefined> =>
      totalsKey === undefined
        ? undefined
        : { key: totalsKey, ...(await periodView(period, withFund, search)) },
    [totalsKey],
  );
  // Until the new period or search is read, what was shown stays, marked as loading.
  const [view, setView] = useState(read);
  if (read !== undefined && read !== view) setView(read);
  const shown = read ?? view;
  const current = shown?.key === key ? shown : undefined;

  const figuresReady = current !== undefined;
  const rowsReady = sliced ? slice?.key === key : current?.entries !== undefined;
  const rows = sliced ? slice?.rows : (current?.entries ?? shown?.entries);
  return {
    totals: shown?.totals,
    shownCount: shown?.count,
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
