// One figure over a range of days that the user sets on the card itself.
import { formatMoney } from '../database/format';
import { DateField } from '../ui/DateField';
import { mergeClassNames } from '../ui/mergeClassNames';
import { isReversedRange, isValidRange, localToday } from '../database/days';

export interface FigureColours {
  /** Panel classes of the figure (background and text). */
  panel: string;
  value: string;
}

export function RangeCard(props: {
  label: string;
  value: number | undefined;
  start: string;
  end: string;
  onStart: (text: string) => void;
  onEnd: (text: string) => void;
  color: FigureColours;
}) {
  const { label, value, start, end, onStart, onEnd, color } = props;
  const valid = isValidRange(start, end);
  return (
    <section
      aria-label={label}
      data-range-card
      className={mergeClassNames(
        'flex flex-col gap-3 rounded-2xl border border-white/60 bg-white/90 p-4 shadow-sm',
        !valid && 'border-2 border-red-500',
      )}
    >
      <div className="grid grid-cols-2 gap-2">
        <DateField label="Date début" value={start} onChange={onStart} invalid={!valid} />
        <DateField label="Date fin" value={end} onChange={onEnd} invalid={!valid} />
      </div>
      {!valid && (
        <div role="alert" className="rounded-xl bg-red-50 p-3 text-xs font-semibold text-red-700">
          <p>Saisissez deux dates valides, avec la date de début avant la date de fin.</p>
          <div className="mt-2 flex flex-wrap gap-2">
            {isReversedRange(start, end) && (
              <button
                type="button"
                onClick={() => {
                  onStart(end);
                  onEnd(start);
                }}
                className="rounded-lg bg-red-600 px-3 py-1 font-bold text-white hover:bg-red-700"
              >
                Inverser les dates
              </button>
            )}
            <button
              type="button"
              onClick={() => {
                const today = localToday();
                onStart(today);
                onEnd(today);
              }}
              className="rounded-lg border border-red-300 bg-white px-3 py-1 font-bold text-red-700 hover:bg-red-100"
            >
              Rétablir aujourd’hui
            </button>
          </div>
        </div>
      )}
      <div className={mergeClassNames('rounded-xl p-4', valid ? color.panel : 'bg-slate-100')}>
        <p className="text-xs font-bold tracking-wide text-slate-600 uppercase">{label}</p>
        {valid ? (
          <p
            className={mergeClassNames('mt-1 text-2xl font-black whitespace-nowrap', color.value)}
            data-figure={value === undefined ? 'loading' : 'ready'}
          >
            {formatMoney(value ?? 0)}
          </p>
        ) : (
          <p className="mt-1 text-lg font-bold text-slate-500">Période à corriger</p>
        )}
      </div>
    </section>
  );
}
