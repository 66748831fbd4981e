import type { PaymentMethod, ShiftStatus } from '../enums';

/** A recorded counter sale (store `sales`). */
export interface Sale {
  id?: number;
  date: Date;
  customerId?: number;
  totalAmount: number;
  totalProfit: number;
  paymentMethod: PaymentMethod;
  paymentRef?: string;
  paymentDate: Date;
  walkInCustomerName?: string;
  walkInCustomerPhone?: string;
  walkInCustomerAddress?: string;
  isCredit: boolean;
  isSpecialCustomerProfit: boolean;
  shiftId: number;
  createdByUserId?: number;
}

/** One line of a sale (store `saleItems`). */
export interface SaleItem {
  id?: number;
  saleId: number;
  productId: number;
  quantity: number;
  priceAtSale: number;
  costAtSale: number;
  profitAtSale: number;
}

/** A cash-register shift (store `shifts`). */
export interface Shift {
  id?: number;
  openDate: Date;
  openBalance: number;
  status: ShiftStatus;
  closeDate?: Date;
  closeBalance?: number;
}
