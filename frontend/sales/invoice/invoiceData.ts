// Everything an invoice of a recorded sale shows, read from the database as it is now.
import type { Contact, Sale, SaleItem, ShopConfig } from '../../database/records';
import { db } from '../../database/db';
import {
  readDate,
  readKey,
  readNumber,
  readSale,
  readSaleItem,
  readText,
} from '../../database/readRecord';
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

export const unnamedCustomer = 'Client de passage';

/**
 * The customer as every document shows it, read from stored fields that may be anything: a name
 * that is not text is shown as text, an empty one as "Client de passage"; empty details are none.
 */
function invoiceCustomerOf(name: unknown, phone: unknown, address: unknown): InvoiceCustomer {
  return {
    name: readText(name).trim() || unnamedCustomer,
    phone: readText(phone).trim() || undefined,
    address: readText(address).trim() || undefined,
  };
}

function walkInCustomer(sale: Sale): InvoiceCustomer | undefined {
  const customer = invoiceCustomerOf(
    sale.walkInCustomerName,
    sale.walkInCustomerPhone,
    sale.walkInCustomerAddress,
  );
  const given = readText(sale.walkInCustomerName).trim() !== '';
  return given || customer.phone || customer.address ? customer : undefined;
}

function contactCustomer(contact: Contact): InvoiceCustomer {
  return invoiceCustomerOf(contact.name, contact.phone, contact.address);
}

export async function buildInvoiceData(saleId: number): Promise<InvoiceData | undefined> {
  const stored = await db.sales.get(saleId);
  if (!stored) return undefined;
  // Figures as every other screen reads them, so a total stored as "12 000" prints 12 000.
  const sale = readSale(stored);
  const items = (await db.saleItems.where('saleId').equals(saleId).sortBy('id')).map(readSaleItem);

  // A sale restored with a null or odd customer is a walk-in sale.
  const customerKey = readKey(sale.customerId);
  const contact = customerKey === undefined ? undefined : await db.contacts.get(customerKey);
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
