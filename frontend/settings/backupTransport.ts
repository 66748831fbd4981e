// How a backup file travels: through the shell's save and open dialogs and file commands, or,
// in a plain browser, as a download and through a file input.
import {
  backupAppCode,
  backupFileName,
  isBackupHeader,
  productName,
  writeBackupText,
  type BuiltBackup,
  type PieceSink,
} from './backupFile';
import type { ProgressListener, RestoreProgress } from './backupProgress';
import {
  BackupSource,
  BackupSyntaxError,
  blobBytes,
  pieceBytes,
  readBackup,
  type ByteOpener,
} from './backupReader';

export interface BackupSaveResult {
  ok: boolean;
  canceled?: boolean;
  filePath?: string;
  message: string;
}

export interface BackupOpenResult {
  ok: boolean;
  canceled?: boolean;
  filePath?: string;
  /** The file read and checked as JSON, its records not yet parsed nor repaired. */
  backup?: BackupSource | unknown;
  message?: string;
}

const backupFilter = { name: 'Sauvegarde VELKARO', extensions: ['rqbackup.json', 'json'] };

/** Runs of characters other than ASCII letters, digits, "_" and "-" become one "_". */
export function sanitizeFileName(text: string): string {
  const cleaned = text.replace(/[^A-Za-z0-9_-]+/g, '_').replace(/^_+|_+$/g, '');
  return cleaned || backupAppCode;
}

/** A shell command that was refused or failed: it reports plain text, not a page error. */
class ShellFailure {
  constructor(readonly reason: unknown) {}

  toString(): string {
    const reason = this.reason instanceof Error ? this.reason.message : String(this.reason);
    return `le shell n’a pas pu lire le fichier (${reason}).`;
  }
}

async function shell<T>(command: () => Promise<T>): Promise<T> {
  try {
    return await command();
  } catch (reason) {
    throw new ShellFailure(reason);
  }
}

type ShellFiles = typeof import('../shell/fs');

// Bytes sent per file command: each write is one request to the shell.
const bytesPerWrite = 4 * 1024 * 1024;

/**
 * The pieces of a text gathered into writes through a file handle of the shell. One write goes
 * while the next is gathered; the sink makes the text's maker wait while a second is ready, so
 * at most two writes' worth of text is held.
 */
class ShellFileSink {
  private group: Uint8Array[] = [];
  private size = 0;
  private sending: Promise<void> = Promise.resolve();

  constructor(
    private readonly fs: ShellFiles,
    private readonly rid: number,
  ) {}

  readonly write: PieceSink = (piece) => {
    // A piece larger than one write (a shop logo, say) goes in several.
    let waiting: Promise<void> | undefined;
    for (let at = 0; at < piece.length; at += bytesPerWrite) {
      const part = piece.subarray(at, at + bytesPerWrite);
      if (this.size > 0 && this.size + part.length > bytesPerWrite) {
        const previous = this.send();
        waiting = waiting ? waiting.then(() => previous) : previous;
      }
      this.group.push(part);
      this.size += part.length;
    }
    return waiting;
  };

  /** Writes what is left and closes the handle: the file takes its name only now. */
  async finish(): Promise<void> {
    if (this.size > 0) void this.send();
    await this.sending;
    await shell(() => this.fs.close(this.rid));
  }

  /** Gives the handle back without keeping anything: the file is never named. */
  async discard(): Promise<void> {
    await this.sending.catch(() => undefined);
    await this.fs.close(this.rid, { discard: true }).catch(() => undefined);
  }

  /** Starts sending the gathered pieces; the answer is the end of the write before it. */
  private send(): Promise<void> {
    const chunk = new Uint8Array(this.size);
    let at = 0;
    for (const part of this.group) {
      chunk.set(part, at);
      at += part.length;
    }
    this.group = [];
    this.size = 0;
    const previous = this.sending;
    const current = previous.then(async () => {
      await shell(() => this.fs.write(this.rid, chunk));
    });
    // Seen by the next write, finish or discard; never left unhandled meanwhile.
    current.catch(() => undefined);
    this.sending = current;
    return previous;
  }
}

/**
 * Asks for a path and writes the backup there as it is read, its export time renewed; never
 * fails. The shell writes beside the chosen path and moves the file into place once whole, so a
 * backup that fails midway leaves no half-written file under the chosen name.
 */
export async function saveBackupFile(backup: BuiltBackup): Promise<BackupSaveResult> {
  try {
    const [dialog, fs] = await shell(() =>
      Promise.all([import('../shell/dialog'), import('../shell/fs')]),
    );
    const defaultPath = backupFileName(new Date(), sanitizeFileName(productName));
    const path = await shell(() =>
      dialog.save({
        title: 'Enregistrer la sauvegarde VELKARO',
        defaultPath,
        filters: [backupFilter],
      }),
    );
    if (!path) return { ok: false, canceled: true, message: 'Sauvegarde annulée.' };
    const renewed: BuiltBackup = { ...backup, exportedAt: new Date().toISOString() };
    const file = new ShellFileSink(fs, await shell(() => fs.create(path)));
    try {
      await writeBackupText(renewed, file.write);
      await file.finish();
    } catch (error) {
      await file.discard();
      throw error;
    }
    return { ok: true, filePath: path, message: 'Sauvegarde enregistrée avec succès.' };
  } catch (error) {
    if (error instanceof Error) return { ok: false, message: error.message };
    return { ok: false, message: 'Erreur pendant la sauvegarde.' };
  }
}

// Below this size a file that is not JSON is parsed whole once more, for the parser's own words.
const parserMessageLimit = 16 * 1024 * 1024;

async function wholeIfSmall(open: ByteOpener): Promise<Uint8Array | null> {
  const pieces: Uint8Array[] = [];
  let size = 0;
  const reader = await open();
  try {
    for (let piece = await reader.read(); piece !== null; piece = await reader.read()) {
      size += piece.length;
      if (size > parserMessageLimit) return null;
      pieces.push(piece);
    }
  } finally {
    await reader.close().catch(() => undefined);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

/**
 * The content of a backup file, read in pieces: checked and mapped, `onRead` told the bytes read
 * so far. A small file that is not JSON fails with the JSON parser's message, a large one with a
 * French one.
 */
export async function readBackupFile(
  open: ByteOpener,
  onRead?: (bytes: number) => void,
): Promise<BackupSource | unknown> {
  try {
    return await readBackup(open, onRead);
  } catch (error) {
    if (!(error instanceof BackupSyntaxError)) throw error;
    const bytes = await wholeIfSmall(open);
    if (bytes === null) throw error;
    return JSON.parse(new TextDecoder().decode(bytes));
  }
}

/** A file read through the shell's handles, a piece per request. */
function shellFileBytes(fs: ShellFiles, path: string): ByteOpener {
  return async () => {
    const rid = await shell(() => fs.open(path));
    return {
      async read() {
        const piece = await shell(() => fs.read(rid, pieceBytes));
        return piece.length > 0 ? piece : null;
      },
      close: () => shell(() => fs.close(rid)),
    };
  };
}

/** What the open dialog's checks accept before the restore's own validation. */
function looksLikeBackup(value: unknown): boolean {
  if (value instanceof BackupSource) {
    return isBackupHeader(value.header) && value.tables !== 'absent';
  }
  if (typeof value !== 'object' || value === null) return false;
  const file = value as Record<string, unknown>;
  return isBackupHeader(file) && file.tables !== undefined;
}

/** Asks for a backup file and reads it, telling `onProgress` how far; never fails. */
export async function openBackupFile(
  onProgress?: ProgressListener<RestoreProgress>,
): Promise<BackupOpenResult> {
  try {
    const [dialog, fs] = await shell(() =>
      Promise.all([import('../shell/dialog'), import('../shell/fs')]),
    );
    const path = await shell(() =>
      dialog.open({
        title: 'Choisir une sauvegarde VELKARO',
        multiple: false,
        filters: [backupFilter],
      }),
    );
    if (typeof path !== 'string' || !path) {
      return { ok: false, canceled: true, message: 'Restauration annulée.' };
    }
    const backup = await readBackupFile(
      shellFileBytes(fs, path),
      onProgress && ((bytes) => onProgress({ step: 'reading', bytes })),
    );
    if (!looksLikeBackup(backup)) {
      return { ok: false, message: 'Fichier de sauvegarde invalide ou incompatible.' };
    }
    return { ok: true, filePath: path, backup };
  } catch (error) {
    if (error instanceof Error) return { ok: false, message: error.message };
    return { ok: false, message: 'Impossible de lire la sauvegarde.' };
  }
}

// Bytes per part of a downloaded file: the page hands each part to the browser as it is made.
const bytesPerBlobPart = 16 * 1024 * 1024;

/** The backup's text as a Blob made of parts, never one string. */
export async function backupBlob(backup: BuiltBackup): Promise<Blob> {
  const parts: Blob[] = [];
  let group: Uint8Array[] = [];
  let size = 0;
  await writeBackupText(backup, (piece) => {
    group.push(piece);
    size += piece.length;
    if (size >= bytesPerBlobPart) {
      parts.push(new Blob(group as BlobPart[]));
      group = [];
      size = 0;
    }
  });
  parts.push(new Blob(group as BlobPart[]));
  return new Blob(parts, { type: 'application/json' });
}

/** Hands the backup to the browser as a download (its export time as built). */
export async function downloadBackup(backup: BuiltBackup): Promise<void> {
  const url = URL.createObjectURL(await backupBlob(backup));
  const link = document.createElement('a');
  link.href = url;
  link.download = backupFileName(new Date());
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}

/** The content of a file chosen in the browser's file input, read a slice at a time. */
export function readChosenFile(
  file: Blob,
  onProgress?: ProgressListener<RestoreProgress>,
): Promise<BackupSource | unknown> {
  return readBackupFile(
    blobBytes(file),
    onProgress && ((bytes) => onProgress({ step: 'reading', bytes, totalBytes: file.size })),
  );
}
