// Amounts and quantities as a French user types them, read by the one number-text reading of
// the database layer; a refusal names the field.
import { atFieldPrecision, readNumberText } from '../database/numberText';
import { refused, succeeded, type Outcome } from '../database/outcome';
import { plainLabel } from './fieldLabel';

export { parseNumberText } from '../database/numberText';

/** The refusal of a figure such as "150.000", which may mean 150 000 or 150. */
export function ambiguousNumberMessage(fieldLabel: string): string {
  return `« ${plainLabel(fieldLabel)} » : le point est ambigu, écrivez 150 000 ou 150,5.`;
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
  const reading = readNumberText(text);
  if (reading.kind === 'ambiguous') return refused(ambiguousNumberMessage(label));
  return reading.kind === 'number'
    ? succeeded(reading.value)
    : refused(`« ${label} » n’est pas un nombre valide.`);
}

/** A stored number as a field shows it for editing: no grouping, a decimal comma. */
export function numberFieldText(value: number): string {
  if (!Number.isFinite(value)) return '';
  return String(atFieldPrecision(value)).replace('.', ',');
}
