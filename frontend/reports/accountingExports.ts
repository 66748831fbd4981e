// The accounting page's exports: today's journal, with or without the opening funds, and the
// journal of any range of days with the mode chosen on the page.
import { refused, succeeded, type Outcome } from '../database/outcome';
import { readDayField } from '../ui/dayText';
import { exportAccountingReport } from './accountingReport';
import { dayBounds, localToday } from '../database/days';
import { entriesInRange } from '../cashbook/journalQueries';

export const OpeningFundMode = { WITHOUT: 'WITHOUT', WITH: 'WITH' } as const;
export type OpeningFundMode = (typeof OpeningFundMode)[keyof typeof OpeningFundMode];

/** The range of a period export, or the refusal the page shows. */
export function periodReportRange(start: string, end: string): Outcome<{ from: Date; to: Date }> {
  for (const [value, label] of [
    [start, 'Date de début'],
    [end, 'Date de fin'],
  ]) {
    const day = readDayField(value, label);
    if (!day.ok) return day;
  }
  const from = dayBounds(start)?.from;
  const to = dayBounds(end)?.to;
  if (!from || !to) return refused('Choisissez les deux dates du rapport.');
  if (from > to) return refused('La date de début doit être antérieure ou égale à la date de fin.');
  return succeeded({ from, to });
}

export async function exportDailyReport(includeOpeningFund: boolean): Promise<void> {
  const { from, to } = dayBounds(localToday())!;
  await exportAccountingReport({
    reportLabel: 'Comptabilité journalière',
    startDate: from,
    endDate: to,
    includeOpeningFund,
    transactions: await entriesInRange(from, to, includeOpeningFund),
  });
}

/** Exports the journal of a range of days; a refusal is given back and nothing is made. */
export async function exportPeriodReport(
  start: string,
  end: string,
  mode: OpeningFundMode,
): Promise<Outcome> {
  const range = periodReportRange(start, end);
  if (!range.ok) return range;
  const includeOpeningFund = mode === OpeningFundMode.WITH;
  await exportAccountingReport({
    reportLabel: 'Comptabilité du magasin',
    startDate: range.value.from,
    endDate: range.value.to,
    includeOpeningFund,
    transactions: await entriesInRange(range.value.from, range.value.to, includeOpeningFund),
  });
  return succeeded();
}
