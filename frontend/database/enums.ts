// Fixed texts stored in records. Each enumeration is a value (key → stored text)
// and a type (the union of its stored texts); records store the text, never the key.

export const PaymentMethod = {
  CASH: 'ESPECE',
  MOBILE_MONEY: 'MOBILE_MONEY',
} as const;
export type PaymentMethod = (typeof PaymentMethod)[keyof typeof PaymentMethod];

export const ContactType = {
  SUPPLIER: 'FOURNISSEUR',
  CUSTOMER: 'CLIENT',
} as const;
export type ContactType = (typeof ContactType)[keyof typeof ContactType];

export const CreditType = {
  SUPPLIER_CREDIT: 'CREDIT_FOURNISSEUR',
  CUSTOMER_CREDIT: 'CREDIT_CLIENT',
} as const;
export type CreditType = (typeof CreditType)[keyof typeof CreditType];

export const TransactionType = {
  INCOME: 'RECETTE',
  EXPENSE: 'DEPENSE',
} as const;
export type TransactionType = (typeof TransactionType)[keyof typeof TransactionType];

export const ShiftStatus = {
  OPEN: 'OUVERT',
  CLOSED: 'FERME',
} as const;
export type ShiftStatus = (typeof ShiftStatus)[keyof typeof ShiftStatus];

export const ProductUnit = {
  UNIT: 'BAORITRA',
  SACHET: 'SACHET',
  OTHER: 'autre',
} as const;
export type ProductUnit = (typeof ProductUnit)[keyof typeof ProductUnit];
