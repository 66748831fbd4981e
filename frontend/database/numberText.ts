// Numbers written as French text: "10 000", "10 000,50", "1,5" or "1.5". The one reading of
// number text, for what a user types and for figures stored as text alike. A text that does
// not read as one whole number is no number, so that "12abc" never becomes 12 and "1,5" never
// becomes 15.

/** What a text says as a number. */
export type NumberTextReading =
  | { kind: 'number'; value: number }
  /**
   * A dot followed by exactly three digits, such as "150.000": the documents print 150 000 that
   * way, so it may mean 150 000 as well as 150. Neither is taken.
   */
  | { kind: 'ambiguous' }
  | { kind: 'none' };

// Ordinary, no-break, narrow no-break and thin spaces all separate groups of thousands.
const groupSpace = /[ \u00a0\u202f\u2009]/g;
const numberShape = /^([+-]?)(\d{1,3}(?: \d{3})+|\d*)(?:[.,](\d+))?$/;
// A whole part, then one or more dots each followed by three digits, and no comma.
const dottedThousands = /^[+-]?(\d{1,3}(?: \d{3})+|\d+)(?:\.\d{3})+$/;

export function readNumberText(text: string): NumberTextReading {
  const spaced = text.trim().replace(groupSpace, ' ');
  const dotted = dottedThousands.exec(spaced);
  // "0.500" cannot be a thousands grouping: only a whole part other than zero makes it doubtful.
  if (dotted && /[1-9]/.test(dotted[1])) return { kind: 'ambiguous' };
  const match = numberShape.exec(spaced);
  if (!match) return { kind: 'none' };
  const [, sign, whole, decimals] = match;
  if (whole === '' && decimals === undefined) return { kind: 'none' };
  const value = Number(`${sign}${whole.replaceAll(' ', '') || '0'}.${decimals ?? '0'}`);
  if (!Number.isFinite(value)) return { kind: 'none' };
  return { kind: 'number', value: value === 0 ? 0 : value };
}

/** The number a text means, or undefined when the whole text is not one number beyond doubt. */
export function parseNumberText(text: string): number | undefined {
  const reading = readNumberText(text);
  return reading.kind === 'number' ? reading.value : undefined;
}

/**
 * A stored figure at the precision a number field shows it (six decimals). Amounts are stored
 * unrounded, so 2,7 × 1 300 keeps 3510.0000000000005: a figure typed back from a field is
 * compared with the stored one at this precision, never exactly.
 */
export function atFieldPrecision(value: number): number {
  return Math.round(value * 1e6) / 1e6;
}
