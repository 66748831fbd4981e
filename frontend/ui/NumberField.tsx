import { useId, useRef, type InputHTMLAttributes } from 'react';
import { fieldInputClass, fieldInvalidClass, fieldLabelClass } from './fieldStyle';
import { mergeClassNames } from './mergeClassNames';
import { parseNumberText } from './numberText';

type InputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'>;

/**
 * The field of every amount and quantity: a text input that keeps the text as typed (so
 * "10 000" and "1,5" reach the form whole, in every engine); the form reads it with
 * `readNumberField` when it saves. A text that does not read as a number is marked.
 *
 * The field selects its whole text when it takes focus, so that typing replaces an amount it
 * starts with ("0" typed over gives "10 000", not "010 000").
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
  // Set by the press that gives the field focus, until that press is released.
  const focusingPress = useRef(false);
  const input = (
    <input
      {...inputProps}
      onMouseDown={(event) => {
        focusingPress.current = document.activeElement !== event.currentTarget;
        inputProps.onMouseDown?.(event);
      }}
      onFocus={(event) => {
        event.currentTarget.select();
        inputProps.onFocus?.(event);
      }}
      onMouseUp={(event) => {
        const field = event.currentTarget;
        // Some engines move the caret to where the press landed once the field has focus, or
        // on the release: the whole text stays selected unless the press dragged out a part.
        const selected = (field.selectionEnd ?? 0) - (field.selectionStart ?? 0);
        const dragged = selected > 0 && selected < field.value.length;
        if (focusingPress.current && !dragged) {
          event.preventDefault();
          field.select();
        }
        focusingPress.current = false;
        inputProps.onMouseUp?.(event);
      }}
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
