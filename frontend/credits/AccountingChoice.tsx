import { mergeClassNames } from '../ui/mergeClassNames';

/** The two choice cards of a settlement: book it in the journal or only move the balance. */
export function AccountingChoice({
  withAccounting,
  onChange,
  lines,
}: {
  withAccounting: boolean;
  onChange: (withAccounting: boolean) => void;
  /** The small line under each card's title, when the dialog shows one. */
  lines?: { accounting: string; external: string };
}) {
  const cards = [
    { value: true, title: 'Ajouter à la comptabilité', line: lines?.accounting },
    { value: false, title: 'Externe seulement', line: lines?.external },
  ];
  return (
    <div role="radiogroup" aria-label="Impact comptable" className="grid grid-cols-2 gap-3">
      {cards.map((card) => {
        const chosen = card.value === withAccounting;
        return (
          <button
            key={card.title}
            type="button"
            role="radio"
            aria-checked={chosen}
            onClick={() => onChange(card.value)}
            className={mergeClassNames(
              'rounded-xl border-2 border-slate-200 bg-white p-3 text-left text-sm font-bold text-slate-700',
              chosen && 'border-blue-600 bg-blue-50 text-blue-800',
            )}
          >
            {card.title}
            {card.line && (
              <span className="block text-xs font-medium text-slate-500">{card.line}</span>
            )}
          </button>
        );
      })}
    </div>
  );
}
