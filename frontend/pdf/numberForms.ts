// Number forms printed inside PDF documents: the French form with full stops between the
// groups of thousands, since the writer's standard font lacks the narrow no-break space.
import { formatNumber } from '../database/format';

export function formatPdfNumber(value: unknown, maxDecimals = 2): string {
  return formatNumber(value, maxDecimals).replace(/[ \u00a0\u202f]/g, '.');
}

export function formatPdfMoney(value: unknown): string {
  return `${formatPdfNumber(value, 2)} Ar`;
}

export function invoiceNumber(saleId: number): string {
  return `FAC-${String(saleId).padStart(6, '0')}`;
}
