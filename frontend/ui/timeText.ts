// Times of day typed in 24-hour form: "14:30", "9:05", "14h30", "1430".
import { refused, succeeded, type Outcome } from '../database/outcome';
import { plainLabel } from './fieldLabel';

/** The time a typed text means, as 'HH:MM', or undefined when it is not a time of day. */
export function parseTimeText(text: string): string | undefined {
  const trimmed = text.trim().toLowerCase();
  const match =
    /^(\d{1,2})\s*[:h]\s*(\d{2})$/.exec(trimmed) ??
    /^(\d{1,2})h$/.exec(trimmed) ??
    /^(\d{2})(\d{2})$/.exec(trimmed);
  if (!match) return undefined;
  const hours = Number(match[1]);
  const minutes = Number(match[2] ?? '0');
  if (hours > 23 || minutes > 59) return undefined;
  return `${String(hours).padStart(2, '0')}:${String(minutes).padStart(2, '0')}`;
}

/**
 * What a time field hands its form for the text in it: the time as 'HH:MM', '' for an empty
 * field, or else the text as typed, which is refused when the form saves.
 */
export function timeFieldValue(text: string): string {
  if (text.trim() === '') return '';
  return parseTimeText(text) ?? text;
}

/** Reads a time field's value for saving: 'HH:MM', or '' for an empty field; refuses any other text by name. */
export function readTimeField(value: string, fieldLabel: string): Outcome<string> {
  if (value.trim() === '') return succeeded('');
  const time = parseTimeText(value);
  return time === undefined
    ? refused(`« ${plainLabel(fieldLabel)} » n’est pas une heure valide (hh:mm).`)
    : succeeded(time);
}
