// Stored values that a write computes from. They are read exactly as the screens read them
// (`readFigure`, `readKey`), so a figure stored as text such as "1 000" counts as the number
// the screen shows. A value that the screens can only show as 0 is not guessed at: the write
// is refused with a French message naming it, inside its transaction, so nothing is stored.
import { Refusal } from './outcome';
import { readFigure, readKey, readText } from './readRecord';

const shownLength = 40;

/** A stored value as a message quotes it: its text, cut short when long. */
export function quotedStoredValue(value: unknown): string {
  const text = readText(value);
  return `« ${text.length > shownLength ? `${text.slice(0, shownLength)}…` : text} »`;
}

/** The refusal of a stored value that cannot be read; `what` names it and its record. */
export function unreadableValueMessage(what: string, value: unknown): string {
  return `Valeur enregistrée illisible pour ${what} : ${quotedStoredValue(value)}. Rien n’a été enregistré.`;
}

/** A stored figure as a number; `absent` when there is none; unreadable refuses the write. */
export function figureForWrite(value: unknown, what: string, absent = 0): number {
  const figure = readFigure(value);
  if (figure.kind === 'number') return figure.value;
  if (figure.kind === 'absent') return absent;
  throw new Refusal(unreadableValueMessage(what, value));
}

/** An optional stored figure: undefined when there is none; unreadable refuses the write. */
export function optionalFigureForWrite(value: unknown, what: string): number | undefined {
  return readFigure(value).kind === 'absent' ? undefined : figureForWrite(value, what);
}

/** A stored reference to another record: undefined when there is none; unreadable refuses. */
export function keyForWrite(value: unknown, what: string): number | undefined {
  if (readFigure(value).kind === 'absent') return undefined;
  const key = readKey(value);
  if (key === undefined) throw new Refusal(unreadableValueMessage(what, value));
  return key;
}

/** A stored list: empty when there is none; anything else that is no list refuses the write. */
export function listForWrite<T>(value: unknown, what: string): T[] {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value)) throw new Refusal(unreadableValueMessage(what, value));
  return value as T[];
}
