import type { HTMLInputTypeAttribute } from 'react';

export const textInputClass =
  'w-full rounded-xl border border-slate-300 px-3 py-2 text-sm text-slate-900 outline-none focus:border-blue-500';

/** A small label over a text input, as the inventory and contact forms lay them out. */
export function TextField({
  label,
  value,
  onChange,
  placeholder,
  type = 'text',
  required = false,
  list,
}: {
  label: string;
  value: string | number;
  onChange: (text: string) => void;
  placeholder?: string;
  type?: HTMLInputTypeAttribute;
  required?: boolean;
  list?: string;
}) {
  return (
    <label className="flex flex-col gap-1 text-xs font-bold text-slate-600">
      {label}
      <input
        type={type}
        step={type === 'number' ? 'any' : undefined}
        required={required}
        list={list}
        value={value}
        placeholder={placeholder}
        onChange={(event) => onChange(event.target.value)}
        className={textInputClass}
      />
    </label>
  );
}
