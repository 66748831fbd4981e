import { useId, type InputHTMLAttributes } from 'react';
import { fieldInputClass, fieldInvalidClass, fieldLabelClass } from './fieldStyle';
import { mergeClassNames } from './mergeClassNames';
import { parseNumberText } from './numberText';

type InputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'>;

/**
 * The field of every amount and quantity: a text input that keeps the text as typed (so
 * "10 000" and "1,5" reach the form whole, in every engine); the form reads it with
 * `readNumberField` when it saves. A text that does not read as a number is marked.
 */
export function NumberField({
  label,
  value,
  onChange,
  id,
  className,
  ...inputProps
}: InputProps & {
  label?: string;
  value: string;
  onChange: (text: string) => void;
}) {
  const ownId = useId();
  const inputId = id ?? ownId;
  const invalid = value.trim() !== '' && parseNumberText(value) === undefined;
  const input = (
    <input
      {...inputProps}
      id={inputId}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      value={value}
      aria-invalid={invalid || inputProps['aria-invalid'] || undefined}
      required={inputProps.required ?? (label?.includes('*') || undefined)}
      onChange={(event) => onChange(event.target.value)}
      className={mergeClassNames(fieldInputClass, className, invalid && fieldInvalidClass)}
    />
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
