// The configuration page's two saves and what its fields show, apart from the screen.
import { readNumberText } from '../database/numberText';
import { readFigure, readText } from '../database/readRecord';
import { numberFieldText } from '../ui/numberText';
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

// A text field: a number stored there (a NIF written by another tool) is shown, and so kept by
// the next save, rather than dropped; anything else that is no text reads as empty.
const text = (value: unknown): string =>
  typeof value === 'string' ? value : typeof value === 'number' ? readText(value) : '';

/**
 * The VAT field filled from the stored rate, read as the documents read it ("20" is 20). A
 * rate that reads as no number is shown as stored, so that saving the form refuses it by the
 * field's hint rather than dropping it.
 */
function vatText(value: unknown): string {
  const figure = readFigure(value);
  if (figure.kind === 'number') return numberFieldText(figure.value);
  return figure.kind === 'absent' ? '' : readText(value);
}

/** The form filled from a stored record (odd stored values read as empty). */
export function formOfConfig(config: ShopConfig): ShopForm {
  return {
    shopName: text(config.shopName),
    shopAddress: text(config.shopAddress),
    shopPhone: text(config.shopPhone),
    shopNIF: text(config.shopNIF),
    shopSTAT: text(config.shopSTAT),
    vat: vatText(config.tvaPercentage),
    logo: text(config.logo),
    color: text(config.appBackgroundColor) || defaultBackgroundColor,
  };
}

/** The VAT field: empty (no rate), or a number in hundredths; else why it is refused. */
export function readVat(
  vat: string,
): { ok: true; value?: number } | { ok: false; message: string } {
  if (vat.trim() === '') return { ok: true };
  const reading = readNumberText(vat);
  if (reading.kind === 'ambiguous') {
    return { ok: false, message: 'Le point est ambigu : écrivez 20 ou 12,5.' };
  }
  if (reading.kind === 'none') {
    return { ok: false, message: 'Saisissez un nombre, par exemple 20 ou 12,5.' };
  }
  const value = reading.value;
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

/**
 * The stored record with a new colour; without one, a record named "VELKARO". The colour save
 * computes nothing from the VAT rate: one stored as numeric text is written as its number, one
 * that reads as no number is kept as stored.
 */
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
  const vat = readFigure(stored?.tvaPercentage);
  if (vat.kind === 'number') config.tvaPercentage = vat.value;
  else if (vat.kind === 'unreadable') config.tvaPercentage = stored?.tvaPercentage;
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
