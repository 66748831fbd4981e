// The backup file: what it holds and its exact text form. The text is made in pieces, because
// a three-year shop gives a text larger than a browser engine lets one string be.
import { storeNames, type StoreName } from '../database/schema';

export const backupAppCode = 'TIRASO';
export const backupFormatVersion = 1;
export const productName = 'VELKARO';

/** Whether a file's header fields name this application's backup format. */
export function isBackupHeader(header: Readonly<Record<string, unknown>> | null): boolean {
  return (
    header !== null &&
    header.appCode === backupAppCode &&
    header.backupVersion === backupFormatVersion
  );
}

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
 * Where the text of a backup goes, piece after piece, in order. A sink that returns a promise
 * asks the maker to wait for it before handing over the next piece.
 */
export type PieceSink = (piece: Uint8Array) => void | Promise<void>;

/**
 * A backup ready to be written: its header, and the value of `tables`, which is read and written
 * out in its text form while it goes to the sink (the whole text is never held at once).
 */
export interface BuiltBackup {
  appCode: typeof backupAppCode;
  backupVersion: typeof backupFormatVersion;
  exportedAt: string;
  writeTables(sink: PieceSink): Promise<void>;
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
 * Writes `tables` store by store, each batch of records as one piece of text at the indentation
 * of the file. Every method hands its piece to the sink and gives back what the sink returned.
 */
export class TablesTextWriter {
  private storeCount = 0;
  private recordsInStore = 0;

  constructor(private readonly sink: PieceSink) {}

  begin(): void | Promise<void> {
    return this.sink(encoder.encode('{'));
  }

  beginStore(store: StoreName): void | Promise<void> {
    const separator = this.storeCount === 0 ? '\n' : ',\n';
    this.storeCount++;
    this.recordsInStore = 0;
    return this.sink(encoder.encode(`${separator}    ${JSON.stringify(store)}: [`));
  }

  addRecords(records: readonly unknown[]): void | Promise<void> {
    if (records.length === 0) return;
    // The native serialiser writes undefined as nothing, non-finite numbers as null, dates
    // through their ISO form (null when invalid) and non-ASCII characters as themselves. Its
    // lines are re-indented to the records' depth; a JSON text holds no raw line feed inside
    // a string, so every line feed is a line of the layout.
    const text = JSON.stringify(records, null, 2);
    const body = text.slice(2, -2).replaceAll('\n', '\n    ');
    const separator = this.recordsInStore === 0 ? '\n    ' : ',\n    ';
    this.recordsInStore += records.length;
    return this.sink(encoder.encode(separator + body));
  }

  endStore(): void | Promise<void> {
    return this.sink(encoder.encode(this.recordsInStore === 0 ? ']' : '\n    ]'));
  }

  finish(): void | Promise<void> {
    return this.sink(encoder.encode(this.storeCount === 0 ? '}' : '\n  }'));
  }
}

/** A backup of records already in memory (small backups, tests). */
export function backupOfTables(
  tables: Partial<Record<StoreName, readonly unknown[]>>,
  exportedAt: string = new Date().toISOString(),
): BuiltBackup {
  return {
    appCode: backupAppCode,
    backupVersion: backupFormatVersion,
    exportedAt,
    async writeTables(sink) {
      const writer = new TablesTextWriter(sink);
      await writer.begin();
      for (const store of backupStores) {
        await writer.beginStore(store);
        const records = tables[store] ?? [];
        for (let start = 0; start < records.length; start += recordsPerPiece) {
          await writer.addRecords(records.slice(start, start + recordsPerPiece));
        }
        await writer.endStore();
      }
      await writer.finish();
    },
  };
}

/**
 * Hands the whole file to `sink`: no byte-order mark, no line break after the last brace.
 * The header goes first, so `exportedAt` is written before the tables are read.
 */
export async function writeBackupText(backup: BuiltBackup, sink: PieceSink): Promise<void> {
  const head =
    '{\n' +
    `  "appCode": ${JSON.stringify(backup.appCode)},\n` +
    `  "backupVersion": ${JSON.stringify(backup.backupVersion)},\n` +
    `  "exportedAt": ${JSON.stringify(backup.exportedAt)},\n` +
    '  "tables": ';
  await sink(encoder.encode(head));
  await backup.writeTables(sink);
  await sink(encoder.encode('\n}'));
}

/** Every piece of the file at once: only for backups known to be small (tests, short files). */
export async function backupTextPieces(backup: BuiltBackup): Promise<Uint8Array[]> {
  const pieces: Uint8Array[] = [];
  await writeBackupText(backup, (piece) => {
    pieces.push(piece);
  });
  return pieces;
}

/** Joins pieces into one text: only for backups known to be small (tests, short files). */
export function piecesText(pieces: readonly Uint8Array[]): string {
  const decoder = new TextDecoder();
  let text = '';
  for (const piece of pieces) text += decoder.decode(piece, { stream: true });
  return text + decoder.decode();
}
