// Due moments of debts are typed as a calendar day (and a time) and read as local time.

const dayPattern = /^(\d{4})-(\d{2})-(\d{2})$/;
const timePattern = /^(\d{2}):(\d{2})$/;

/** The local moment of a 'YYYY-MM-DD' day at 'HH:MM' (and seconds); undefined for a malformed day or time. */
export function localMoment(day: string, time: string, seconds = 0): Date | undefined {
  const d = dayPattern.exec(day);
  const t = timePattern.exec(time);
  if (!d || !t) return undefined;
  const [year, month, date] = [Number(d[1]), Number(d[2]), Number(d[3])];
  const [hours, minutes] = [Number(t[1]), Number(t[2])];
  if (hours > 23 || minutes > 59) return undefined;
  const moment = new Date(year, month - 1, date, hours, minutes, seconds);
  // 2026-02-30 would roll over into March.
  if (moment.getFullYear() !== year || moment.getMonth() !== month - 1 || moment.getDate() !== date)
    return undefined;
  return moment;
}

/** The last second of a local day: when a payment promised for that day falls due. */
export function endOfLocalDay(day: string): Date | undefined {
  return localMoment(day, '23:59', 59);
}

const twoDigits = (n: number) => String(n).padStart(2, '0');

/** The local calendar day of a moment, as 'YYYY-MM-DD'. */
export function localDayOf(moment: Date): string {
  return `${moment.getFullYear()}-${twoDigits(moment.getMonth() + 1)}-${twoDigits(moment.getDate())}`;
}

/** The local time of a moment, as 'HH:MM'. */
export function localTimeOf(moment: Date): string {
  return `${twoDigits(moment.getHours())}:${twoDigits(moment.getMinutes())}`;
}
