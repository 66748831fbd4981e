// Reads a backup file from its UTF-8 bytes in pieces: one pass checks the JSON syntax of the
// whole file and notes where the records of each store lie, in batches; the records are then
// parsed a batch at a time while they are written. A three-year shop gives a file larger than
// one string may be, and far larger once parsed whole.
import { storeNames, type StoreName } from '../database/schema';

/** The file is not JSON text, or it ends before its last value does. */
export class BackupSyntaxError extends Error {
  constructor(
    message: string,
    readonly offset: number,
  ) {
    super(message);
    this.name = 'BackupSyntaxError';
  }
}

/** Byte range of one batch of consecutive list elements (with the separators between them). */
interface Batch {
  start: number;
  end: number;
}

/** A backup file held as bytes, checked and mapped, not yet parsed past its header. */
export class BackupSource {
  constructor(
    private readonly bytes: Uint8Array,
    /** The top-level value's members other than `tables`; null when it is no object. */
    readonly header: Readonly<Record<string, unknown>> | null,
    /** `tables` as far as validation needs it: absent, or whether its value counts as given. */
    readonly tables: 'absent' | 'empty-valued' | 'given',
    private readonly storeBatches: ReadonlyMap<StoreName, readonly Batch[]>,
  ) {}

  /** The records of one store in file order, parsed a batch at a time. */
  *batches(store: StoreName): Generator<unknown[]> {
    const decoder = new TextDecoder();
    for (const { start, end } of this.storeBatches.get(store) ?? []) {
      yield JSON.parse(`[${decoder.decode(this.bytes.subarray(start, end))}]`) as unknown[];
    }
  }
}

// A batch closes once it holds this many elements or bytes.
const batchElements = 5_000;
const batchBytes = 4 * 1024 * 1024;

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const COMMA = 0x2c;
const COLON = 0x3a;
const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const MINUS = 0x2d;

const escapable = new Set([0x22, 0x5c, 0x2f, 0x62, 0x66, 0x6e, 0x72, 0x74]);

function isDigit(c: number): boolean {
  return c >= 0x30 && c <= 0x39;
}

function isHex(c: number): boolean {
  return isDigit(c) || (c >= 0x41 && c <= 0x46) || (c >= 0x61 && c <= 0x66);
}

class Scanner {
  constructor(readonly b: Uint8Array) {}

  fail(offset: number): never {
    if (offset >= this.b.length) {
      throw new BackupSyntaxError(
        'Le fichier de sauvegarde est incomplet : il s’arrête avant la fin des données (fichier tronqué).',
        offset,
      );
    }
    throw new BackupSyntaxError(
      `Le fichier de sauvegarde n’est pas un texte JSON valide (erreur à l’octet ${offset}).`,
      offset,
    );
  }

  ws(i: number): number {
    const b = this.b;
    for (;;) {
      const c = b[i];
      if (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) i++;
      else return i;
    }
  }

  expect(i: number, c: number): number {
    if (this.b[i] !== c) this.fail(i);
    return i + 1;
  }

  string(i: number): number {
    const b = this.b;
    i = this.expect(i, QUOTE);
    for (;;) {
      const c = b[i];
      if (c === QUOTE) return i + 1;
      if (c === undefined || c < 0x20) this.fail(i);
      if (c === BACKSLASH) {
        const e = b[i + 1];
        if (e === 0x75) {
          for (let k = 2; k < 6; k++) if (!isHex(b[i + k])) this.fail(i + k);
          i += 6;
        } else if (escapable.has(e)) i += 2;
        else this.fail(i + 1);
      } else i++;
    }
  }

  digits(i: number): number {
    if (!isDigit(this.b[i])) this.fail(i);
    while (isDigit(this.b[i])) i++;
    return i;
  }

  number(i: number): number {
    const b = this.b;
    if (b[i] === MINUS) i++;
    if (b[i] === 0x30) i++;
    else i = this.digits(i);
    if (b[i] === 0x2e) i = this.digits(i + 1);
    if (b[i] === 0x65 || b[i] === 0x45) {
      i++;
      if (b[i] === 0x2b || b[i] === MINUS) i++;
      i = this.digits(i);
    }
    return i;
  }

  literal(i: number, word: string): number {
    for (let k = 0; k < word.length; k++) {
      if (this.b[i + k] !== word.charCodeAt(k)) this.fail(i + k);
    }
    return i + word.length;
  }

  scalar(i: number): number {
    const c = this.b[i];
    if (c === QUOTE) return this.string(i);
    if (c === MINUS || isDigit(c)) return this.number(i);
    if (c === 0x74) return this.literal(i, 'true');
    if (c === 0x66) return this.literal(i, 'false');
    if (c === 0x6e) return this.literal(i, 'null');
    return this.fail(i);
  }

  /** Skips one value starting at `i` (no leading blanks) and returns where it ends. */
  value(i: number): number {
    const b = this.b;
    // Containers are tracked on an explicit stack: a deeply nested file must not exhaust
    // the call stack.
    const stack: number[] = [];
    for (;;) {
      // A value is expected at i.
      const c = b[i];
      if (c === OPEN_BRACE || c === OPEN_BRACKET) {
        const close = c === OPEN_BRACE ? CLOSE_BRACE : CLOSE_BRACKET;
        i = this.ws(i + 1);
        if (b[i] === close) {
          i++;
        } else {
          stack.push(close);
          if (close === CLOSE_BRACE) i = this.memberName(i);
          continue;
        }
      } else {
        i = this.scalar(i);
      }
      // After a value: separators and closings until the next value or the end.
      for (;;) {
        if (stack.length === 0) return i;
        i = this.ws(i);
        const top = stack[stack.length - 1];
        if (b[i] === COMMA) {
          i = this.ws(i + 1);
          if (top === CLOSE_BRACE) i = this.memberName(i);
          break;
        }
        if (b[i] !== top) this.fail(i);
        stack.pop();
        i++;
      }
    }
  }

  /** A member's name and colon; returns where its value starts. */
  memberName(i: number): number {
    i = this.string(i);
    i = this.expect(this.ws(i), COLON);
    return this.ws(i);
  }
}

const decoder = new TextDecoder();

function parseRange(bytes: Uint8Array, start: number, end: number): unknown {
  return JSON.parse(decoder.decode(bytes.subarray(start, end)));
}

/** Walks an object's members from `{`; `onMember` gets each name and value start, returns value end. */
function members(
  s: Scanner,
  i: number,
  onMember: (name: string, valueStart: number) => number,
): number {
  i = s.ws(s.expect(i, OPEN_BRACE));
  if (s.b[i] === CLOSE_BRACE) return i + 1;
  for (;;) {
    const nameStart = i;
    const nameEnd = s.string(i);
    const name = parseRange(s.b, nameStart, nameEnd) as string;
    i = s.ws(s.expect(s.ws(nameEnd), COLON));
    i = s.ws(onMember(name, i));
    if (s.b[i] === COMMA) {
      i = s.ws(i + 1);
      continue;
    }
    return s.expect(i, CLOSE_BRACE);
  }
}

/** The elements of a list from `[`, grouped into batches. */
function listBatches(s: Scanner, i: number, batches: Batch[]): number {
  i = s.ws(s.expect(i, OPEN_BRACKET));
  if (s.b[i] === CLOSE_BRACKET) return i + 1;
  let batch: Batch | null = null;
  let count = 0;
  for (;;) {
    const start = i;
    const end = s.value(i);
    if (batch === null) {
      batch = { start, end };
      count = 0;
    }
    batch.end = end;
    count++;
    if (count >= batchElements || batch.end - batch.start >= batchBytes) {
      batches.push(batch);
      batch = null;
    }
    i = s.ws(end);
    if (s.b[i] === COMMA) {
      i = s.ws(i + 1);
      continue;
    }
    if (batch) batches.push(batch);
    return s.expect(i, CLOSE_BRACKET);
  }
}

const stores = new Set<string>(storeNames);
const headerKeys = new Set(['appCode', 'backupVersion', 'exportedAt']);

function emptyValued(value: unknown): boolean {
  return value === undefined || value === null || value === false || value === 0 || value === '';
}

/** Checks and maps the bytes of a backup file; fails with `BackupSyntaxError` on bad JSON. */
export function readBackupBytes(bytes: Uint8Array): BackupSource {
  const s = new Scanner(bytes);
  let i = 0;
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) i = 3;
  i = s.ws(i);
  if (bytes[i] !== OPEN_BRACE) {
    // Not an object: checked as JSON, and no backup whatever it holds.
    const end = s.ws(s.value(i));
    if (end !== bytes.length) s.fail(end);
    return new BackupSource(bytes, null, 'absent', new Map());
  }
  const header: Record<string, unknown> = {};
  // Set from the member callbacks; a repeated member counts as JSON.parse counts it: the last.
  const found: { tables: BackupSource['tables']; batchesOf: Map<StoreName, Batch[]> } = {
    tables: 'absent',
    batchesOf: new Map(),
  };
  i = members(s, i, (name, start) => {
    if (name === 'tables') {
      const batchesOf = new Map<StoreName, Batch[]>();
      found.batchesOf = batchesOf;
      if (bytes[start] !== OPEN_BRACE) {
        const end = s.value(start);
        const scalar = bytes[start] !== OPEN_BRACKET;
        found.tables =
          scalar && emptyValued(parseRange(bytes, start, end)) ? 'empty-valued' : 'given';
        return end;
      }
      found.tables = 'given';
      return members(s, start, (store, valueStart) => {
        if (!stores.has(store) || bytes[valueStart] !== OPEN_BRACKET) {
          batchesOf.delete(store as StoreName);
          return s.value(valueStart);
        }
        const batches: Batch[] = [];
        batchesOf.set(store as StoreName, batches);
        return listBatches(s, valueStart, batches);
      });
    }
    const end = s.value(start);
    if (headerKeys.has(name)) header[name] = parseRange(bytes, start, end);
    return end;
  });
  i = s.ws(i);
  if (i !== bytes.length) s.fail(i);
  return new BackupSource(bytes, header, found.tables, found.batchesOf);
}
