// The configuration page's two saves and what its fields show, apart from the screen.
import { parseNumberText, numberFieldText } from '../ui/numberText';
import {
  backgroundPreviewEvent,
  defaultBackgroundColor,
  isValidColorCode,
  writeShopConfig,
} from './shopConfig';
import type { ShopConfig } from '../database/records';

/** Announces a complete colour code to the frame, which applies it at once (not stored). */
export function announceBackgroundColor(code: string): void {
  if (isValidColorCode(code)) {
    window.dispatchEvent(new CustomEvent(backgroundPreviewEvent, { detail: code }));
  }
}

/** The colour-code field takes "#" followed by up to six hexadecimal digits, nothing else. */
export function isColorCodeEdit(text: string): boolean {
  return /^#[0-9a-fA-F]{0,6}$/.test(text);
}

export interface ShopForm {
  shopName: string;
  shopAddress: string;
  shopPhone: string;
  shopNIF: string;
  shopSTAT: string;
  vat: string;
  logo: string;
  color: string;
}

export const emptyShopForm: ShopForm = {
  shopName: '',
  shopAddress: '',
  shopPhone: '',
  shopNIF: '',
  shopSTAT: '',
  vat: '',
  logo: '',
  color: defaultBackgroundColor,
};

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The form filled from a stored record (odd stored values read as empty). */
export function formOfConfig(config: ShopConfig): ShopForm {
  const vat = config.tvaPercentage;
  return {
    shopName: text(config.shopName),
    shopAddress: text(config.shopAddress),
    shopPhone: text(config.shopPhone),
    shopNIF: text(config.shopNIF),
    shopSTAT: text(config.shopSTAT),
    vat: typeof vat === 'number' ? numberFieldText(vat) : '',
    logo: text(config.logo),
    color: text(config.appBackgroundColor) || defaultBackgroundColor,
  };
}

/** The VAT field: empty (no rate), or a number in hundredths; else why it is refused. */
export function readVat(
  vat: string,
): { ok: true; value?: number } | { ok: false; message: string } {
  if (vat.trim() === '') return { ok: true };
  const value = parseNumberText(vat);
  if (value === undefined) {
    return { ok: false, message: 'Saisissez un nombre, par exemple 20 ou 12,5.' };
  }
  const hundredths = value * 100;
  if (Math.abs(hundredths - Math.round(hundredths)) > 1e-6) {
    return { ok: false, message: 'Saisissez un nombre au centième près, par exemple 12,5.' };
  }
  return { ok: true, value };
}

/** The whole record the owner's form writes: every field as typed, the colour even incomplete. */
export function configOfForm(form: ShopForm, vat: number | undefined): ShopConfig {
  const config: ShopConfig = {
    shopName: form.shopName,
    shopAddress: form.shopAddress,
    shopPhone: form.shopPhone,
    shopNIF: form.shopNIF,
    shopSTAT: form.shopSTAT,
    currency: 'Ar',
    logo: form.logo,
    appBackgroundColor: form.color,
  };
  if (vat !== undefined) config.tvaPercentage = vat;
  return config;
}

/** The stored record with a new colour; without one, a record named "VELKARO". */
export function configWithColor(stored: ShopConfig | undefined, color: string): ShopConfig {
  const config: ShopConfig = {
    shopName: text(stored?.shopName) || 'VELKARO',
    shopAddress: text(stored?.shopAddress),
    shopPhone: text(stored?.shopPhone),
    shopNIF: text(stored?.shopNIF),
    shopSTAT: text(stored?.shopSTAT),
    currency: text(stored?.currency) || 'Ar',
    logo: text(stored?.logo),
    appBackgroundColor: color,
  };
  if (stored?.tvaPercentage !== undefined) config.tvaPercentage = stored.tvaPercentage;
  return config;
}

export function saveBackgroundColor(
  stored: ShopConfig | undefined,
  color: string,
): Promise<number> {
  return writeShopConfig(configWithColor(stored, color));
}

/** What the document-header preview shows for the form as typed. */
export function headerPreview(form: ShopForm) {
  return {
    name: form.shopName ? form.shopName.toUpperCase() : 'NOM DE VOTRE ETABLISSEMENT',
    address: form.shopAddress || 'Adresse non configurée',
    phone: `Tél: ${form.shopPhone || '---'}`,
    nif: `NIF: ${form.shopNIF || '---'}`,
    stat: `STAT: ${form.shopSTAT || '---'}`,
  };
}
