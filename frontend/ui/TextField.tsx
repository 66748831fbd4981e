import { useId, type InputHTMLAttributes, type ReactNode } from 'react';
import { fieldInputClass, fieldLabelClass } from './fieldStyle';
import { mergeClassNames } from './mergeClassNames';

type InputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange'>;

/**
 * The one text input of the forms, with its label over it when one is given. A text label
 * with an asterisk makes the input required unless `required` says otherwise; a number input
 * takes any step unless one is given.
 */
export function TextField({
  label,
  value,
  onChange,
  id,
  type = 'text',
  className,
  labelClassName,
  boxClassName,
  ...inputProps
}: InputProps & {
  /** A text, or the label's content when the form marks its fields in its own way. */
  label?: ReactNode;
  value: string | number;
  /** Left out for a read-only field. */
  onChange?: (text: string) => void;
  /** Replaces the label's own look. */
  labelClassName?: string;
  /** Added to the box that holds the label and the input. */
  boxClassName?: string;
}) {
  const ownId = useId();
  const inputId = id ?? ownId;
  const input = (
    <input
      {...inputProps}
      id={inputId}
      type={type}
      step={inputProps.step ?? (type === 'number' ? 'any' : undefined)}
      required={inputProps.required ?? (typeof label === 'string' && label.includes('*'))}
      value={value}
      onChange={(event) => onChange?.(event.target.value)}
      className={mergeClassNames(fieldInputClass, className)}
    />
  );
  if (label === undefined) return input;
  return (
    <div className={mergeClassNames('flex flex-col gap-1', boxClassName)}>
      <label htmlFor={inputId} className={labelClassName ?? fieldLabelClass}>
        {label}
      </label>
      {input}
    </div>
  );
}
