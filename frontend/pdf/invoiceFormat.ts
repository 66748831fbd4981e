export type InvoiceFormat = 'A4' | 'THERMAL_58' | 'THERMAL_80';

export const defaultInvoiceFormatKey = 'grossiste-default-invoice-format';

/** The format used when a caller names none; read at every call, never written here. */
export function defaultInvoiceFormat(): InvoiceFormat {
  let stored: string | null = null;
  try {
    stored = localStorage.getItem(defaultInvoiceFormatKey);
  } catch {
    stored = null;
  }
  if (stored === 'THERMAL') return 'THERMAL_80';
  if (stored === 'A4' || stored === 'THERMAL_58' || stored === 'THERMAL_80') return stored;
  return 'A4';
}
