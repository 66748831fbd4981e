/**
 * Rounds to `decimals` places from the exact binary value the number holds, an exact half going
 * away from zero: 1.005 gives 1 (its double lies just below 1.005), 0.125 gives 0.13.
 * toFixed works on that exact value and breaks ties upward in magnitude, which is this rule.
 */
export function roundTo(value: number, decimals: number): number {
  if (!Number.isFinite(value)) return value;
  return Number(value.toFixed(decimals));
}

export const roundPrice = (value: number): number => roundTo(value, 2);
export const roundStock = (value: number): number => roundTo(value, 6);
