// The backup file: what it holds and its exact text form. The text is made in pieces, because
// a three-year shop gives a text larger than a browser engine lets one string be.
import { storeNames, type StoreName } from '../database/schema';

export const backupAppCode = 'TIRASO';
export const backupFormatVersion = 1;
export const productName = 'VELKARO';

/** The 14 stores in backup order, which is also the order of clearing and refilling. */
export const backupStores: readonly StoreName[] = storeNames;

export type BackupTables = Record<StoreName, unknown[]>;

/** A backup as an object: what `validateBackup` gives back. */
export interface BackupFile {
  appCode: typeof backupAppCode;
  backupVersion: typeof backupFormatVersion;
  /** ISO-8601 text in UTC with milliseconds; absent when the file had none. */
  exportedAt?: string;
  tables: BackupTables;
}

/**
 * A backup made from the database: the header, and the value of `tables` already written in
 * its text form as UTF-8 pieces (so the export time can still be renewed before writing).
 */
export interface BuiltBackup {
  appCode: typeof backupAppCode;
  backupVersion: typeof backupFormatVersion;
  exportedAt: string;
  tablesText: readonly Uint8Array[];
}

/** "VELKARO_sauvegarde_2026-07-15.rqbackup.json": the UTC date of `now`. */
export function backupFileName(now: Date = new Date(), product: string = productName): string {
  return `${product}_sauvegarde_${now.toISOString().slice(0, 10)}.rqbackup.json`;
}

const encoder = new TextEncoder();

// Records of one store serialised per call: big enough that the native serialiser does the
// work, small enough that one piece stays a few megabytes.
export const recordsPerPiece = 5_000;

/**
 * Writes `tables` store by store. `readStore` hands over the records of a store in key order,
 * a batch at a time; each batch becomes one piece of text at the indentation of the file.
 */
export class TablesTextWriter {
  private readonly pieces: Uint8Array[] = [];
  private storeCount = 0;
  private recordsInStore = 0;

  constructor() {
    this.pieces.push(encoder.encode('{'));
  }

  beginStore(store: StoreName): void {
    const separator = this.storeCount === 0 ? '\n' : ',\n';
    this.pieces.push(encoder.encode(`${separator}    ${JSON.stringify(store)}: [`));
    this.storeCount++;
    this.recordsInStore = 0;
  }

  addRecords(records: readonly unknown[]): void {
    if (records.length === 0) return;
    // The native serialiser writes undefined as nothing, non-finite numbers as null, dates
    // through their ISO form (null when invalid) and non-ASCII characters as themselves. Its
    // lines are re-indented to the records' depth; a JSON text holds no raw line feed inside
    // a string, so every line feed is a line of the layout.
    const text = JSON.stringify(records, null, 2);
    const body = text.slice(2, -2).replaceAll('\n', '\n    ');
    const separator = this.recordsInStore === 0 ? '\n    ' : ',\n    ';
    this.pieces.push(encoder.encode(separator + body));
    this.recordsInStore += records.length;
  }

  endStore(): void {
    this.pieces.push(encoder.encode(this.recordsInStore === 0 ? ']' : '\n    ]'));
  }

  finish(): Uint8Array[] {
    this.pieces.push(encoder.encode(this.storeCount === 0 ? '}' : '\n  }'));
    return this.pieces;
  }
}

/** The text of `tables` for records already in memory (small backups, tests). */
export function tablesText(tables: Partial<Record<StoreName, readonly unknown[]>>): Uint8Array[] {
  const writer = new TablesTextWriter();
  for (const store of backupStores) {
    writer.beginStore(store);
    const records = tables[store] ?? [];
    for (let start = 0; start < records.length; start += recordsPerPiece) {
      writer.addRecords(records.slice(start, start + recordsPerPiece));
    }
    writer.endStore();
  }
  return writer.finish();
}

/** The whole file as UTF-8 pieces: no byte-order mark, no line break after the last brace. */
export function backupTextPieces(backup: BuiltBackup): Uint8Array[] {
  const head =
    '{\n' +
    `  "appCode": ${JSON.stringify(backup.appCode)},\n` +
    `  "backupVersion": ${JSON.stringify(backup.backupVersion)},\n` +
    `  "exportedAt": ${JSON.stringify(backup.exportedAt)},\n` +
    '  "tables": ';
  return [encoder.encode(head), ...backup.tablesText, encoder.encode('\n}')];
}

/** Joins pieces into one text: only for backups known to be small (tests, short files). */
export function piecesText(pieces: readonly Uint8Array[]): string {
  const decoder = new TextDecoder();
  let text = '';
  for (const piece of pieces) text += decoder.decode(piece, { stream: true });
  return text + decoder.decode();
}
