// One figure over a range of days that the user sets on the card itself.
import { formatMoney } from '../database/format';
import { Button } from '../ui/Button';
import { Card } from '../ui/Card';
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
    <Card
      aria-label={label}
      data-range-card
      className={mergeClassNames(
        'flex flex-col gap-3 border border-white/60 p-4',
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
              <Button
                colour="red"
                size="sm"
                onClick={() => {
                  onStart(end);
                  onEnd(start);
                }}
              >
                Inverser les dates
              </Button>
            )}
            <Button
              colour="outline"
              size="sm"
              className="border-red-300 text-red-700 hover:bg-red-100"
              onClick={() => {
                const today = localToday();
                onStart(today);
                onEnd(today);
              }}
            >
              Rétablir aujourd’hui
            </Button>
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
    </Card>
  );
}
