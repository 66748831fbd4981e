// Produces the invoice of a recorded sale in the chosen format and hands it to savePdf.
import { defaultInvoiceFormat, type InvoiceFormat } from '../../pdf/invoiceFormat';
import { oneAtATime } from '../../pdf/oneAtATime';
import { printA4Invoice } from './a4Invoice';
import { printThermalTicket } from './thermalTicket';

export const printInvoice = oneAtATime(
  async (saleId: number, format: InvoiceFormat = defaultInvoiceFormat()): Promise<void> => {
    if (format === 'THERMAL_58') return printThermalTicket(saleId, 58);
    if (format === 'THERMAL_80') return printThermalTicket(saleId, 80);
    return printA4Invoice(saleId);
  },
);
