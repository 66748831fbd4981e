// File commands of the shell; every path must lie in the shell's file scope (for instance a path
// just chosen in a save or open dialog).
import { invoke } from './core';

export interface FileWriteOptions {
  append?: boolean;
  create?: boolean;
  createNew?: boolean;
  mode?: number;
  baseDir?: number;
}

function writeHeaders(path: string, options?: FileWriteOptions): Record<string, string> {
  const headers: Record<string, string> = { path: encodeURIComponent(path) };
  // Without the header the shell creates the file if needed and replaces its contents.
  if (options) headers.options = JSON.stringify(options);
  return headers;
}

export async function writeFile(
  path: string,
  data: Uint8Array,
  options?: FileWriteOptions,
): Promise<void> {
  await invoke<unknown>('plugin:fs|write_file', data, { headers: writeHeaders(path, options) });
}

/** Writes UTF-8 text; text already encoded may be given as its bytes. */
export async function writeTextFile(
  path: string,
  text: string | Uint8Array,
  options?: FileWriteOptions,
): Promise<void> {
  const bytes = typeof text === 'string' ? new TextEncoder().encode(text) : text;
  await invoke<unknown>('plugin:fs|write_text_file', bytes, {
    headers: writeHeaders(path, options),
  });
}

/** The answer is the file's bytes (an array of numbers through the fallback transport). */
function decodeText(answer: unknown): string {
  if (typeof answer === 'string') return answer;
  if (answer instanceof ArrayBuffer || ArrayBuffer.isView(answer)) {
    return new TextDecoder().decode(answer);
  }
  if (Array.isArray(answer)) return new TextDecoder().decode(new Uint8Array(answer));
  throw new Error('Réponse inattendue du shell pour la lecture du fichier.');
}

export async function readTextFile(path: string): Promise<string> {
  return decodeText(await invoke<unknown>('plugin:fs|read_text_file', { path }));
}

/** The file's bytes as the shell answers them, undecoded (a large file stays one byte per byte). */
export async function readTextFileBytes(path: string): Promise<Uint8Array> {
  const answer = await invoke<unknown>('plugin:fs|read_text_file', { path });
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (ArrayBuffer.isView(answer)) {
    return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
  }
  if (Array.isArray(answer)) return Uint8Array.from(answer as number[]);
  if (typeof answer === 'string') return new TextEncoder().encode(answer);
  throw new Error('Réponse inattendue du shell pour la lecture du fichier.');
}

/** Opens a file of the scope for reading; the answer is the number of the shell's handle. */
export async function open(path: string): Promise<number> {
  const rid = await invoke<unknown>('plugin:fs|open', { path, options: { read: true } });
  if (typeof rid !== 'number') throw new Error('Réponse inattendue du shell pour l’ouverture.');
  return rid;
}

/**
 * Opens a file of the scope for writing it whole: the shell writes beside it and gives it its
 * name when the handle is closed, replacing what was there. The answer is the handle's number.
 */
export async function create(path: string): Promise<number> {
  const rid = await invoke<unknown>('plugin:fs|open', {
    path,
    options: { write: true, create: true, truncate: true },
  });
  if (typeof rid !== 'number') throw new Error('Réponse inattendue du shell pour l’ouverture.');
  return rid;
}

/** Adds bytes at the end of a file opened by `create`; the answer is the number written. */
export async function write(rid: number, data: Uint8Array): Promise<number> {
  const written = await invoke<unknown>('plugin:fs|write', data, {
    headers: { rid: String(rid) },
  });
  if (typeof written !== 'number') throw new Error('Réponse inattendue du shell pour l’écriture.');
  return written;
}

/** The next bytes of an open file, at most `length`; none at its end. */
export async function read(rid: number, length: number): Promise<Uint8Array> {
  const answer = await invoke<unknown>('plugin:fs|read', { rid, len: length });
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (ArrayBuffer.isView(answer)) {
    return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
  }
  if (Array.isArray(answer)) return Uint8Array.from(answer as number[]);
  throw new Error('Réponse inattendue du shell pour la lecture du fichier.');
}

/**
 * Gives the handle back to the shell. A file opened by `create` then takes its name, or, with
 * `discard`, is dropped and the name left as it was.
 */
export async function close(rid: number, options?: { discard?: boolean }): Promise<void> {
  await invoke<unknown>(
    'plugin:resources|close',
    options?.discard ? { rid, discard: true } : { rid },
  );
}
