/** A field's label as a refusal message names it: without the "*" that marks it required. */
export function plainLabel(label: string): string {
  return label.replace(/\s*\*\s*$/, '').trim();
}
