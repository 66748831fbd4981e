// Everything an invoice of a recorded sale shows, read from the database as it is now.
import type { Contact, Sale, SaleItem, ShopConfig } from '../../database/records';
import { db } from '../../database/db';
import { readDate, readNumber } from '../../database/readRecord';
import { invoiceNumber } from '../../pdf/numberForms';

export interface InvoiceCustomer {
  name: string;
  phone?: string;
  address?: string;
}

export interface InvoiceItem extends SaleItem {
  productName: string;
}

export interface InvoiceData {
  sale: Sale & { id: number };
  invoiceCustomer?: InvoiceCustomer;
  itemsWithProduct: InvoiceItem[];
  config?: ShopConfig;
  invoiceNum: string;
  tvaPercent: number;
  creditDueDate?: Date;
}

/** The description that links a credit sale to its debt. */
export function creditSaleDescription(saleId: number): string {
  return `Vente à crédit #${saleId}`;
}

function walkInCustomer(sale: Sale): InvoiceCustomer | undefined {
  if (!sale.walkInCustomerName && !sale.walkInCustomerPhone && !sale.walkInCustomerAddress) {
    return undefined;
  }
  return {
    name: sale.walkInCustomerName || 'Client de passage',
    phone: sale.walkInCustomerPhone,
    address: sale.walkInCustomerAddress,
  };
}

function contactCustomer(contact: Contact): InvoiceCustomer {
  return { name: contact.name, phone: contact.phone, address: contact.address };
}

export async function buildInvoiceData(saleId: number): Promise<InvoiceData | undefined> {
  const sale = await db.sales.get(saleId);
  if (!sale) return undefined;
  const items = await db.saleItems.where('saleId').equals(saleId).sortBy('id');

  const contact =
    sale.customerId !== undefined ? await db.contacts.get(sale.customerId) : undefined;
  const invoiceCustomer = contact ? contactCustomer(contact) : walkInCustomer(sale);

  const products = await db.products.bulkGet(items.map((item) => item.productId));
  const itemsWithProduct = items.map((item, index) => ({
    ...item,
    productName: products[index]?.name ?? 'Produit inconnu',
  }));

  const config = await db.config.toCollection().first();

  let creditDueDate: Date | undefined;
  if (sale.isCredit) {
    const description = creditSaleDescription(saleId);
    const credit = await db.credits.filter((entry) => entry.description === description).first();
    // A debt restored or written by an older build may hold its due date as text.
    creditDueDate = readDate(credit?.dueDate);
  }

  return {
    sale: { ...sale, id: saleId },
    invoiceCustomer,
    itemsWithProduct,
    config,
    invoiceNum: invoiceNumber(saleId),
    tvaPercent: readNumber(config?.tvaPercentage),
    creditDueDate,
  };
}

/** Price before tax and VAT of a total that includes VAT. */
export function splitVat(total: number, tvaPercent: number): { beforeTax: number; vat: number } {
  const beforeTax = total / (1 + tvaPercent / 100);
  return { beforeTax, vat: total - beforeTax };
}

/** A French calendar date, dd/mm/yyyy in local time. */
export function frenchDay(date: Date): string {
  const day = String(date.getDate()).padStart(2, '0');
  const month = String(date.getMonth() + 1).padStart(2, '0');
  return `${day}/${month}/${date.getFullYear()}`;
}
