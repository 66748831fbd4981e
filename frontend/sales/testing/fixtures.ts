// Sale fixtures for the tests of the sales and of what reads them.
import { PaymentMethod } from '../../database/enums';
import type { Basket } from '../basket';
import type { SaleForm } from '../recordSale';

export function saleForm(basket: Basket, fields: Partial<SaleForm> = {}): SaleForm {
  return {
    basket,
    walkInName: '',
    walkInPhone: '',
    walkInAddress: '',
    paymentMethod: PaymentMethod.CASH,
    paymentRef: '',
    isCredit: false,
    dueDay: '',
    ...fields,
  };
}
