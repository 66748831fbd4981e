/** A record of the legacy store `personnel`: carried by backups, read by no screen. */
export interface PersonnelRecord {
  id?: number;
  createdAt?: Date;
  [field: string]: unknown;
}

/** The shop's configuration (store `config`); the first record in key order is the one in use. */
export interface ShopConfig {
  id?: number;
  shopName: string;
  shopAddress: string;
  shopPhone: string;
  shopNIF: string;
  shopSTAT: string;
  /** VAT rate in percent; absent when left empty. */
  tvaPercentage?: number;
  currency: string;
  /** Data URL of the logo, or empty text. */
  logo: string;
  appBackgroundColor: string;
}
