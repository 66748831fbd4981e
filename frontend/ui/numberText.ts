// Amounts and quantities as a French user types them: "10 000", "10 000,50", "1,5" or "1.5".
// A text that does not read as a whole number is refused rather than cut short, so that
// "12abc" never becomes 12 and "1,5" never becomes 15.
import { refused, succeeded, type Outcome } from '../database/outcome';
import { plainLabel } from './fieldLabel';

// Ordinary, no-break, narrow no-break and thin spaces all separate groups of thousands.
const groupSpace = /[ \u00a0\u202f\u2009]/g;
const numberShape = /^([+-]?)(\d{1,3}(?: \d{3})+|\d*)(?:[.,](\d+))?$/;

/** The number a text means, or undefined when the whole text is not one number. */
export function parseNumberText(text: string): number | undefined {
  const match = numberShape.exec(text.trim().replace(groupSpace, ' '));
  if (!match) return undefined;
  const [, sign, whole, decimals] = match;
  if (whole === '' && decimals === undefined) return undefined;
  const value = Number(`${sign}${whole.replaceAll(' ', '') || '0'}.${decimals ?? '0'}`);
  if (!Number.isFinite(value)) return undefined;
  return value === 0 ? 0 : value;
}

/**
 * Reads a form field as a number, or refuses with a message that names the field. An empty
 * field is refused too unless the form says what it counts as.
 */
export function readNumberField(
  text: string,
  fieldLabel: string,
  emptyValue?: number,
): Outcome<number> {
  const label = plainLabel(fieldLabel);
  if (text.trim() === '') {
    return emptyValue === undefined
      ? refused(`« ${label} » doit être renseigné.`)
      : succeeded(emptyValue);
  }
  const value = parseNumberText(text);
  return value === undefined
    ? refused(`« ${label} » n’est pas un nombre valide.`)
    : succeeded(value);
}

/** A stored number as a field shows it for editing: no grouping, a decimal comma. */
export function numberFieldText(value: number): string {
  if (!Number.isFinite(value)) return '';
  return String(Math.round(value * 1e6) / 1e6).replace('.', ',');
}
