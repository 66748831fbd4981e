import { useId, useState } from 'react';
import { fieldInputClass, fieldInvalidClass, fieldLabelClass } from './fieldStyle';
import { mergeClassNames } from './mergeClassNames';
import { parseTimeText, timeFieldValue } from './timeText';

/**
 * A time of day typed in 24-hour form (hh:mm). The value is 'HH:MM', '' for an empty field, or
 * the text as typed while it is not a time: the form reads it with `readTimeField` when it saves.
 */
export function TimeField({
  label,
  value,
  onChange,
  id,
  disabled,
  required,
  className,
}: {
  label?: string;
  value: string;
  onChange: (value: string) => void;
  id?: string;
  disabled?: boolean;
  required?: boolean;
  className?: string;
}) {
  const ownId = useId();
  const inputId = id ?? ownId;
  const [text, setText] = useState(value);
  // A value set from outside (a reset form) replaces the text; the text the user is typing
  // stays while it means the same value.
  const [shownValue, setShownValue] = useState(value);
  if (value !== shownValue) {
    setShownValue(value);
    if (timeFieldValue(text) !== value) setText(value);
  }
  const invalid = text.trim() !== '' && parseTimeText(text) === undefined;

  const input = (
    <input
      id={inputId}
      type="text"
      inputMode="numeric"
      autoComplete="off"
      placeholder="hh:mm"
      value={text}
      disabled={disabled}
      required={required}
      aria-invalid={invalid || undefined}
      onChange={(event) => {
        const next = event.target.value;
        setText(next);
        const held = timeFieldValue(next);
        setShownValue(held);
        onChange(held);
      }}
      onBlur={() => {
        const parsed = parseTimeText(text);
        if (parsed) setText(parsed);
      }}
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
