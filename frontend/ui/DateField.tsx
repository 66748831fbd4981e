import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type RefObject,
} from 'react';
import { createPortal } from 'react-dom';
import { CalendarDays, ChevronLeft, ChevronRight } from 'lucide-react';
import { fieldInputClass, fieldInvalidClass, fieldLabelClass } from './fieldStyle';
import { mergeClassNames } from './mergeClassNames';
import {
  dayFieldText,
  dayFieldValue,
  dayTextOf,
  frenchMonthNames,
  frenchWeekDays,
  monthGrid,
  parseDayText,
} from './dayText';
import { dayOf, dayParts, localToday } from '../database/days';

interface DateFieldProps {
  label?: string;
  /** 'YYYY-MM-DD', '' or a typed text that is not a day, as `dayFieldValue` gives them. */
  value: string;
  /**
   * Gets the day, '' for an empty field, or the text as typed while it is not a day: the form
   * reads it with `readDayField` when it saves, which refuses such a text by name.
   */
  onChange: (value: string) => void;
  min?: string;
  max?: string;
  id?: string;
  disabled?: boolean;
  required?: boolean;
  /** Marks the field as wrong even when its own text is a day (a reversed range). */
  invalid?: boolean;
  className?: string;
  /** The field's name for assistive technology and tests when it has no visible label. */
  'aria-label'?: string;
}

function outOfRange(value: string, min?: string, max?: string): boolean {
  return (
    (min !== undefined && min !== '' && value < min) ||
    (max !== undefined && max !== '' && value > max)
  );
}

/**
 * The one date field: typed as jj/mm/aaaa or picked from the application's own French
 * calendar (Monday first), so that it reads and looks the same in every web engine. The
 * engines' own date inputs differ: one shows an English calendar that swallows typed digits.
 */
export function DateField({
  label,
  value,
  onChange,
  min,
  max,
  id,
  disabled,
  required,
  invalid: markedInvalid,
  className,
  'aria-label': ariaLabel,
}: DateFieldProps) {
  const ownId = useId();
  const inputId = id ?? ownId;
  const [text, setText] = useState(() => dayFieldText(value));
  // A value set from outside (a reset form, two swapped dates) replaces the text; a text being
  // typed stays while it means the value the form holds.
  const [shownValue, setShownValue] = useState(value);
  if (value !== shownValue) {
    setShownValue(value);
    if (dayFieldValue(text) !== value) setText(dayFieldText(value));
  }
  const [open, setOpen] = useState(false);
  const anchor = useRef<HTMLDivElement>(null);

  const parsed = parseDayText(text);
  const invalid =
    markedInvalid === true ||
    (text.trim() !== '' && parsed === undefined) ||
    (parsed !== undefined && outOfRange(parsed, min, max));

  const emit = (next: string) => {
    setShownValue(next);
    onChange(next);
  };

  const input = (
    <div ref={anchor} className="relative">
      <input
        id={inputId}
        type="text"
        inputMode="numeric"
        autoComplete="off"
        placeholder="jj/mm/aaaa"
        aria-label={ariaLabel}
        value={text}
        disabled={disabled}
        required={required}
        aria-invalid={invalid || undefined}
        onChange={(event) => {
          setText(event.target.value);
          emit(dayFieldValue(event.target.value));
        }}
        onBlur={() => {
          if (parsed !== undefined) setText(dayTextOf(parsed));
        }}
        onKeyDown={(event) => {
          if (event.key === 'Escape') setOpen(false);
        }}
        className={mergeClassNames(
          fieldInputClass,
          className,
          invalid && fieldInvalidClass,
          // Room for the calendar button, whatever padding the page gives.
          'pr-10',
        )}
      />
      <button
        type="button"
        aria-label="Choisir une date"
        aria-expanded={open}
        disabled={disabled}
        onClick={() => setOpen((shown) => !shown)}
        className="absolute top-1/2 right-1.5 z-10 -translate-y-1/2 rounded-lg p-1.5 text-slate-500 hover:bg-slate-100 hover:text-slate-900 disabled:opacity-50"
      >
        <CalendarDays size={16} />
      </button>
      {open &&
        createPortal(
          <FrenchCalendar
            anchor={anchor}
            selected={parsed ?? ''}
            min={min}
            max={max}
            onPick={(day) => {
              setText(dayTextOf(day));
              emit(day);
              setOpen(false);
            }}
            onClose={() => setOpen(false)}
          />,
          document.body,
        )}
    </div>
  );
  if (label === undefined) return input;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={inputId} className={fieldLabelClass}>
        {label}
      </label>
      {input}
    </div>
  );
}

const calendarHeight = 320;

/** Below the field, or above it when the window has no room below; fixed so that no scrolling panel clips it. */
function placeUnder(field: HTMLElement): CSSProperties {
  const box = field.getBoundingClientRect();
  const below = window.innerHeight - box.bottom;
  const top =
    below >= calendarHeight || box.top < calendarHeight
      ? box.bottom + 4
      : box.top - calendarHeight - 4;
  const left = Math.max(4, Math.min(box.left, window.innerWidth - 284));
  return { position: 'fixed', top: Math.max(4, top), left };
}

function FrenchCalendar({
  anchor,
  selected,
  min,
  max,
  onPick,
  onClose,
}: {
  anchor: RefObject<HTMLDivElement | null>;
  selected: string;
  min?: string;
  max?: string;
  onPick: (value: string) => void;
  onClose: () => void;
}) {
  const start = dayParts(selected) ?? dayParts(localToday())!;
  const [shown, setShown] = useState({ year: start.year, month: start.month });
  const [style, setStyle] = useState<CSSProperties>({ position: 'fixed', visibility: 'hidden' });
  const panel = useRef<HTMLDivElement>(null);
  const today = localToday();

  useLayoutEffect(() => {
    if (anchor.current) setStyle(placeUnder(anchor.current));
  }, [anchor]);

  useEffect(() => {
    panel.current
      ?.querySelector<HTMLButtonElement>('[data-day-selected], [data-day-today]')
      ?.focus();
  }, []);

  useEffect(() => {
    const inside = (target: EventTarget | null) =>
      target instanceof Node &&
      (panel.current?.contains(target) || anchor.current?.contains(target));
    const onPointer = (event: MouseEvent) => {
      if (!inside(event.target)) onClose();
    };
    // The calendar is placed once; when what is under it moves, it closes instead of floating away.
    const onScroll = (event: Event) => {
      if (!inside(event.target)) onClose();
    };
    document.addEventListener('mousedown', onPointer);
    window.addEventListener('scroll', onScroll, true);
    window.addEventListener('resize', onClose);
    return () => {
      document.removeEventListener('mousedown', onPointer);
      window.removeEventListener('scroll', onScroll, true);
      window.removeEventListener('resize', onClose);
    };
  }, [anchor, onClose]);

  const step = (months: number) =>
    setShown(({ year, month }) => {
      const index = year * 12 + (month - 1) + months;
      return { year: Math.floor(index / 12), month: (index % 12) + 1 };
    });

  const monthTitle = `${frenchMonthNames[shown.month - 1]} ${shown.year}`;
  return (
    <div
      ref={panel}
      role="dialog"
      aria-label="Calendrier"
      style={style}
      onKeyDown={(event) => {
        if (event.key === 'Escape') {
          event.stopPropagation();
          onClose();
        }
      }}
      className="z-[2000] w-[280px] rounded-2xl border border-slate-200 bg-white p-3 text-slate-900 shadow-2xl"
    >
      <div className="mb-2 flex items-center justify-between">
        <button
          type="button"
          aria-label="Mois précédent"
          onClick={() => step(-1)}
          className="rounded-lg p-1.5 hover:bg-slate-100"
        >
          <ChevronLeft size={16} />
        </button>
        <p className="text-sm font-bold capitalize" aria-live="polite">
          {monthTitle}
        </p>
        <button
          type="button"
          aria-label="Mois suivant"
          onClick={() => step(1)}
          className="rounded-lg p-1.5 hover:bg-slate-100"
        >
          <ChevronRight size={16} />
        </button>
      </div>
      <table className="w-full table-fixed border-collapse text-center text-xs">
        <thead>
          <tr>
            {frenchWeekDays.map((name) => (
              <th key={name} scope="col" className="pb-1 font-semibold text-slate-500">
                {name}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {monthGrid(shown.year, shown.month).map((week, row) => (
            <tr key={row}>
              {week.map((day, column) => {
                if (day === null) return <td key={column} />;
                const value = dayOf({ year: shown.year, month: shown.month, day });
                const isSelected = value === selected;
                const isToday = value === today;
                return (
                  <td key={column} className="p-0.5">
                    <button
                      type="button"
                      aria-label={`${day} ${frenchMonthNames[shown.month - 1]} ${shown.year}`}
                      aria-pressed={isSelected}
                      data-day-selected={isSelected || undefined}
                      data-day-today={isToday || undefined}
                      disabled={outOfRange(value, min, max)}
                      onClick={() => onPick(value)}
                      className={mergeClassNames(
                        'h-8 w-full rounded-lg text-sm hover:bg-blue-50 disabled:cursor-not-allowed disabled:text-slate-300 disabled:hover:bg-transparent',
                        isToday && 'font-bold text-blue-700',
                        isSelected && 'bg-blue-600 text-white hover:bg-blue-700',
                      )}
                    >
                      {day}
                    </button>
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
      <div className="mt-2 flex justify-end">
        <button
          type="button"
          disabled={outOfRange(today, min, max)}
          onClick={() => onPick(today)}
          className="rounded-lg px-2 py-1 text-xs font-bold text-blue-700 hover:bg-blue-50 disabled:text-slate-300"
        >
          Aujourd’hui
        </button>
      </div>
    </div>
  );
}
