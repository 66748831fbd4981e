// French (France) number, money and date texts shared by every screen and document.
import { readMoment } from './days';

const groupSeparator = '\u202f';

function toFiniteNumber(value: unknown): number {
  let number: number;
  try {
    number = Number(value);
  } catch {
    return 0; // symbols and objects whose conversion throws
  }
  return Number.isFinite(number) ? number : 0;
}

/**
 * Rounds the shortest decimal text of a non-negative number to `decimals` places,
 * an exact half going up. Returns the integer digits and the fraction digits
 * (without trailing zeros).
 */
function roundDecimalText(
  magnitude: number,
  decimals: number,
): { whole: string; fraction: string } {
  // toExponential() without an argument gives the shortest digits that stand for the number.
  const [mantissa, exponentText] = magnitude.toExponential().split('e');
  const digits = mantissa.replace('.', '');
  const exponent = Number(exponentText);
  // Place the digits so that index `pointAt` is the first fraction digit.
  let padded = digits;
  let pointAt = exponent + 1;
  if (pointAt <= 0) {
    padded = '0'.repeat(1 - pointAt) + padded;
    pointAt = 1;
  }
  if (padded.length < pointAt) padded += '0'.repeat(pointAt - padded.length);

  const keep = pointAt + decimals;
  let kept = padded.slice(0, keep).padEnd(keep, '0');
  if (padded.length > keep && padded.charCodeAt(keep) >= 53 /* '5' */) {
    kept = incrementDigits(kept);
    if (kept.length > keep) pointAt += 1;
  }
  const whole = kept.slice(0, pointAt).replace(/^0+(?=\d)/, '');
  const fraction = kept.slice(pointAt).replace(/0+$/, '');
  return { whole, fraction };
}

function incrementDigits(digits: string): string {
  const chars = digits.split('');
  let i = chars.length - 1;
  while (i >= 0 && chars[i] === '9') {
    chars[i] = '0';
    i--;
  }
  if (i < 0) return '1' + chars.join('');
  chars[i] = String(Number(chars[i]) + 1);
  return chars.join('');
}

function groupThousands(whole: string): string {
  if (whole.length < 4) return whole;
  const groups: string[] = [];
  for (let end = whole.length; end > 0; end -= 3)
    groups.unshift(whole.slice(Math.max(0, end - 3), end));
  return groups.join(groupSeparator);
}

/** The number in French style with at most `maxDecimals` decimals; never fails. */
export function formatNumber(value: unknown, maxDecimals = 2): string {
  const number = toFiniteNumber(value);
  const decimals = Math.min(100, Math.max(0, Math.trunc(toFiniteNumber(maxDecimals))));
  const negative = number < 0 || Object.is(number, -0);
  const { whole, fraction } = roundDecimalText(Math.abs(number), decimals);
  const text = groupThousands(whole) + (fraction ? ',' + fraction : '');
  return negative ? '-' + text : text;
}

/** An amount of Ariary: the number with 2 decimals, then " Ar". */
export function formatMoney(value: unknown): string {
  return formatNumber(value, 2) + ' Ar';
}

const two = (n: number) => String(n).padStart(2, '0');

/** "dd/mm/yyyy hh:mm" in the local time zone, or "-" for no value or an invalid date. */
export function formatDateTime(value: unknown): string {
  if (value === undefined || value === null || value === '' || value === false || value === 0) {
    return '-';
  }
  const date = readMoment(value);
  if (!date) return '-';
  const year = String(date.getFullYear()).padStart(4, '0');
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${year} ${two(date.getHours())}:${two(date.getMinutes())}`;
}
