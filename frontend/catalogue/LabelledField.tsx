import { useId } from 'react';

/** A label over an input; a label with an asterisk makes the input required. */
export function LabelledField({
  label,
  value,
  set,
  type = 'text',
  readOnly = false,
  step,
}: {
  label: string;
  value: string;
  set?: (text: string) => void;
  type?: string;
  readOnly?: boolean;
  step?: string;
}) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-xs font-bold tracking-wide text-slate-600">
        {label}
      </label>
      <input
        id={id}
        type={type}
        value={value}
        readOnly={readOnly}
        required={label.includes('*')}
        step={type === 'number' ? (step ?? 'any') : undefined}
        onChange={(event) => set?.(event.target.value)}
        className="rounded-xl border border-slate-300 px-3 py-2 text-sm text-slate-900 outline-none focus:border-blue-500 focus:ring-2 focus:ring-blue-100 read-only:bg-slate-100"
      />
    </div>
  );
}
