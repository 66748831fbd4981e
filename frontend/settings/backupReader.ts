// Reads a backup file in pieces, never whole: a three-year shop gives a file larger than one
// string may be, and far larger once parsed. A first reading checks the JSON syntax of the whole
// file, keeps its header and its accounts; a second reading, during the restore, parses the
// records a batch at a time while they are written.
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

/** Reads a file from its start, a piece at a time. */
export interface ByteReader {
  /** The next piece, or null at the end. */
  read(): Promise<Uint8Array | null>;
  close(): Promise<void>;
}

/** Opens a new reading of the same file: a backup is read twice. */
export type ByteOpener = () => Promise<ByteReader>;

/** Size of the pieces asked of a file. */
export const pieceBytes = 8 * 1024 * 1024;

/** Bytes already in memory, handed out in pieces. */
export function memoryBytes(bytes: Uint8Array, size = pieceBytes): ByteOpener {
  return async () => {
    let at = 0;
    return {
      async read() {
        if (at >= bytes.length) return null;
        const piece = bytes.subarray(at, at + size);
        at += piece.length;
        return piece;
      },
      async close() {},
    };
  };
}

function sliceBytes(slice: Blob): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error ?? new Error('Lecture du fichier impossible.'));
    reader.readAsArrayBuffer(slice);
  });
}

/** A file chosen in the browser, read a slice at a time. */
export function blobBytes(blob: Blob, size = pieceBytes): ByteOpener {
  return async () => {
    let at = 0;
    return {
      async read() {
        if (at >= blob.size) return null;
        const piece = await sliceBytes(blob.slice(at, at + size));
        at += size;
        return piece;
      },
      async close() {},
    };
  };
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

/** Thrown when a token runs past the bytes read so far: it is scanned again with more. */
const needMore = Symbol('needMore');

/** Token scanning over the bytes held; `base` is the file offset of the first one. */
class Scanner {
  b = new Uint8Array(0);
  base = 0;
  final = false;

  fail(offset: number): never {
    if (offset >= this.b.length) {
      if (!this.final) throw needMore;
      throw new BackupSyntaxError(
        'Le fichier de sauvegarde est incomplet : il s’arrête avant la fin des données (fichier tronqué).',
        this.base + offset,
      );
    }
    throw new BackupSyntaxError(
      `Le fichier de sauvegarde n’est pas un texte JSON valide (erreur à l’octet ${this.base + offset}).`,
      this.base + offset,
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

  /** The byte at `i`, which must be there. */
  at(i: number): number {
    if (i >= this.b.length) this.fail(i);
    return this.b[i];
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
    // A number that reaches the end of what is held may go on in the next piece.
    if (i >= b.length && !this.final) throw needMore;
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
}

// Where the skipping of one value stands between two tokens.
const VALUE = 0;
const VALUE_OR_CLOSE = 1;
const NAME_OR_CLOSE = 2;
const NAME = 3;
const AFTER = 4;

type Mode =
  | 'start'
  | 'rootOther'
  | 'rootNameOrClose'
  | 'rootName'
  | 'rootValue'
  | 'rootAfter'
  | 'tablesNameOrClose'
  | 'tablesName'
  | 'tablesSkip'
  | 'tablesAfter'
  | 'listFirst'
  | 'listNext'
  | 'element'
  | 'listAfter'
  | 'end';

/** What a reading of the file reports, in file order. */
interface ScanEvents {
  /** Whether the top-level value is an object. */
  root(object: boolean): void;
  header(name: string, value: unknown): void;
  /** A `tables` member begins: an object, or another value counted as empty or given. */
  tables(kind: 'object' | 'empty-valued' | 'given'): void;
  /** A member of `tables`, numbered from 0; `list` when a known store's value is a list. */
  member(store: string, index: number, list: boolean): void;
  /**
   * Consecutive elements of the list of the current member (separators between them kept), at
   * file offsets [start, end); `bytes` copies them out.
   */
  batch(store: StoreName, index: number, start: number, end: number, bytes: () => Uint8Array): void;
}

const stores = new Set<string>(storeNames);
const headerKeys = new Set(['appCode', 'backupVersion', 'exportedAt']);

function emptyValued(value: unknown): boolean {
  return value === undefined || value === null || value === false || value === 0 || value === '';
}

const decoder = new TextDecoder();

/**
 * Checks the JSON of a backup fed in pieces and reports its parts. Each step scans one token or
 * resumes the value being skipped; a step that runs out of bytes waits for the next piece.
 * Containers are tracked on an explicit stack: a deeply nested file cannot exhaust the call stack.
 */
class BackupScan {
  private readonly s = new Scanner();
  private pos = 0;
  private mode: Mode = 'start';
  private state = VALUE;
  private readonly stack: number[] = [];
  /** Start of bytes still needed: a header value or the current batch. */
  private holdFrom: number | null = null;
  private memberName = '';
  private store: StoreName | null = null;
  private memberIndex = -1;
  private batchEnd = 0;
  private batchCount = 0;
  private fed = 0;

  constructor(private readonly events: ScanEvents) {}

  /** Bytes fed so far. */
  get length(): number {
    return this.fed;
  }

  push(piece: Uint8Array): void {
    const s = this.s;
    const keep = Math.min(this.pos, this.holdFrom ?? this.pos);
    const rest = s.b.subarray(keep);
    const joined = new Uint8Array(rest.length + piece.length);
    joined.set(rest);
    joined.set(piece, rest.length);
    s.b = joined;
    s.base += keep;
    this.pos -= keep;
    this.batchEnd -= keep;
    if (this.holdFrom !== null) this.holdFrom -= keep;
    this.fed += piece.length;
    this.run();
  }

  /** The file has ended: fails unless its value is whole. */
  finish(): void {
    this.s.final = true;
    this.run();
    if (this.mode !== 'end') this.s.fail(this.s.b.length);
  }

  private run(): void {
    try {
      while (this.step());
    } catch (error) {
      if (error !== needMore) throw error;
    }
  }

  private text(from: number, to: number): string {
    return decoder.decode(this.s.b.subarray(from, to));
  }

  /** A member's name and colon at `pos`; returns where its value starts (a byte is there). */
  private memberAt(): number {
    const s = this.s;
    const start = s.ws(this.pos);
    const end = s.string(start);
    const i = s.ws(s.expect(s.ws(end), COLON));
    s.at(i);
    this.memberName = JSON.parse(this.text(start, end)) as string;
    return i;
  }

  /** Resumes skipping the value at `pos`; returns once it is whole. */
  private skipValue(): void {
    const s = this.s;
    const b = s.b;
    const stack = this.stack;
    let i = this.pos;
    let state = this.state;
    for (;;) {
      if (state === VALUE) {
        i = s.ws(i);
        const c = b[i];
        if (c === OPEN_BRACE) {
          stack.push(CLOSE_BRACE);
          i++;
          state = NAME_OR_CLOSE;
        } else if (c === OPEN_BRACKET) {
          stack.push(CLOSE_BRACKET);
          i++;
          state = VALUE_OR_CLOSE;
        } else {
          i = s.scalar(i);
          state = AFTER;
        }
      } else if (state === AFTER) {
        if (stack.length === 0) {
          this.pos = i;
          this.state = VALUE;
          return;
        }
        i = s.ws(i);
        const top = stack[stack.length - 1];
        const c = b[i];
        if (c === COMMA) {
          i++;
          state = top === CLOSE_BRACE ? NAME : VALUE;
        } else if (c === top) {
          stack.pop();
          i++;
        } else s.fail(i);
      } else if (state === NAME) {
        i = s.ws(s.expect(s.ws(s.string(s.ws(i))), COLON));
        state = VALUE;
      } else {
        i = s.ws(i);
        const close = state === NAME_OR_CLOSE ? CLOSE_BRACE : CLOSE_BRACKET;
        if (b[i] === close) {
          stack.pop();
          i++;
          state = AFTER;
        } else {
          s.at(i);
          state = state === NAME_OR_CLOSE ? NAME : VALUE;
        }
      }
      // Between two tokens: where a scan with more bytes resumes.
      this.pos = i;
      this.state = state;
    }
  }

  private closeBatch(): void {
    if (this.holdFrom === null || this.store === null) return;
    const { holdFrom, batchEnd } = this;
    const b = this.s.b;
    const base = this.s.base;
    this.events.batch(this.store, this.memberIndex, base + holdFrom, base + batchEnd, () =>
      b.slice(holdFrom, batchEnd),
    );
    this.holdFrom = null;
    this.batchCount = 0;
  }

  /** One step; false once nothing is left to do. */
  private step(): boolean {
    const s = this.s;
    const b = s.b;
    switch (this.mode) {
      case 'start': {
        let i = this.pos;
        if (s.base === 0 && i === 0) {
          if (b.length < 3 && !s.final) throw needMore;
          if (b[0] === 0xef && b[1] === 0xbb && b[2] === 0xbf) i = 3;
        }
        i = s.ws(i);
        const c = s.at(i);
        this.pos = i;
        this.events.root(c === OPEN_BRACE);
        if (c === OPEN_BRACE) {
          this.pos = i + 1;
          this.mode = 'rootNameOrClose';
        } else {
          // Not an object: checked as JSON, and no backup whatever it holds.
          this.mode = 'rootOther';
        }
        return true;
      }
      case 'rootOther':
        this.skipValue();
        this.mode = 'end';
        return true;
      case 'rootNameOrClose':
      case 'tablesNameOrClose': {
        const i = s.ws(this.pos);
        const root = this.mode === 'rootNameOrClose';
        if (s.at(i) === CLOSE_BRACE) {
          this.pos = i + 1;
          this.mode = root ? 'end' : 'rootAfter';
        } else this.mode = root ? 'rootName' : 'tablesName';
        return true;
      }
      case 'rootName': {
        const i = this.memberAt();
        this.pos = i;
        if (this.memberName === 'tables' && b[i] === OPEN_BRACE) {
          this.events.tables('object');
          this.memberIndex = -1;
          this.pos = i + 1;
          this.mode = 'tablesNameOrClose';
        } else {
          this.holdFrom = i;
          this.mode = 'rootValue';
        }
        return true;
      }
      case 'rootValue': {
        this.skipValue();
        const start = this.holdFrom!;
        const name = this.memberName;
        if (headerKeys.has(name)) this.events.header(name, JSON.parse(this.text(start, this.pos)));
        if (name === 'tables') {
          const scalar = b[start] !== OPEN_BRACKET;
          const empty = scalar && emptyValued(JSON.parse(this.text(start, this.pos)));
          this.events.tables(empty ? 'empty-valued' : 'given');
        }
        this.holdFrom = null;
        this.mode = 'rootAfter';
        return true;
      }
      case 'rootAfter':
      case 'tablesAfter': {
        const i = s.ws(this.pos);
        const root = this.mode === 'rootAfter';
        const c = s.at(i);
        if (c === COMMA) this.mode = root ? 'rootName' : 'tablesName';
        else if (c === CLOSE_BRACE) this.mode = root ? 'end' : 'rootAfter';
        else s.fail(i);
        this.pos = i + 1;
        return true;
      }
      case 'tablesName': {
        const i = this.memberAt();
        const name = this.memberName;
        this.memberIndex++;
        this.pos = i;
        if (stores.has(name) && b[i] === OPEN_BRACKET) {
          this.store = name as StoreName;
          this.events.member(name, this.memberIndex, true);
          this.pos = i + 1;
          this.mode = 'listFirst';
        } else {
          this.store = null;
          this.events.member(name, this.memberIndex, false);
          this.mode = 'tablesSkip';
        }
        return true;
      }
      case 'tablesSkip':
        this.skipValue();
        this.mode = 'tablesAfter';
        return true;
      case 'listFirst':
      case 'listNext': {
        const i = s.ws(this.pos);
        if (this.mode === 'listFirst' && s.at(i) === CLOSE_BRACKET) {
          this.pos = i + 1;
          this.mode = 'tablesAfter';
          return true;
        }
        this.pos = i;
        if (this.holdFrom === null) this.holdFrom = i;
        this.mode = 'element';
        return true;
      }
      case 'element':
        this.skipValue();
        this.batchEnd = this.pos;
        this.batchCount++;
        if (this.batchCount >= batchElements || this.batchEnd - this.holdFrom! >= batchBytes) {
          this.closeBatch();
        }
        this.mode = 'listAfter';
        return true;
      case 'listAfter': {
        const i = s.ws(this.pos);
        const c = s.at(i);
        if (c === COMMA) this.mode = 'listNext';
        else if (c === CLOSE_BRACKET) {
          this.closeBatch();
          this.mode = 'tablesAfter';
        } else s.fail(i);
        this.pos = i + 1;
        return true;
      }
      case 'end': {
        const i = s.ws(this.pos);
        this.pos = i;
        if (i < b.length) s.fail(i);
        return false;
      }
    }
  }
}

/** The records of one batch: a piece of a list, read as the list it is part of. */
export function parseBatch(bytes: Uint8Array): unknown[] {
  return JSON.parse(`[${decoder.decode(bytes)}]`) as unknown[];
}

/** Which member of the last `tables` gives each store, as JSON.parse would keep it: the last. */
interface Plan {
  root: boolean;
  tables: 'absent' | 'empty-valued' | 'given';
  /** How many `tables` members came before and with the last one. */
  tablesCount: number;
  members: Map<string, { index: number; list: boolean }>;
  users: Uint8Array[];
  /** File offsets of the batches of each store's kept member (the accounts' apart). */
  ranges: Map<StoreName, [number, number][]>;
}

/** Events of the first reading: the header, the plan, the accounts' batches. */
function planEvents(header: Record<string, unknown>, plan: Plan): ScanEvents {
  let usersIndex = -1;
  return {
    root(object) {
      plan.root = object;
    },
    header(name, value) {
      header[name] = value;
    },
    tables(kind) {
      plan.tables = kind === 'object' ? 'given' : kind;
      plan.tablesCount++;
      plan.members = new Map();
      plan.users = [];
      plan.ranges = new Map();
      usersIndex = -1;
    },
    member(store, index, list) {
      plan.members.set(store, { index, list });
      plan.ranges.delete(store as StoreName);
      if (store === 'users') {
        plan.users = [];
        usersIndex = index;
      }
    },
    batch(store, index, start, end, bytes) {
      if (store === 'users') {
        if (index === usersIndex) plan.users.push(bytes());
        return;
      }
      let ranges = plan.ranges.get(store);
      if (ranges === undefined) plan.ranges.set(store, (ranges = []));
      ranges.push([start, end]);
    },
  };
}

const changedMessage =
  'Le fichier de sauvegarde a changé pendant sa lecture : recommencez la restauration.';

/** A backup file checked and mapped, not yet parsed past its header and accounts. */
export class BackupSource {
  /** The top-level value's members other than `tables`; null when it is no object. */
  readonly header: Readonly<Record<string, unknown>> | null;
  /** `tables` as far as validation needs it: absent, or whether its value counts as given. */
  readonly tables: Plan['tables'];

  constructor(
    private readonly open: ByteOpener,
    header: Record<string, unknown>,
    private readonly plan: Plan,
    readonly byteLength: number,
  ) {
    this.header = plan.root ? header : null;
    this.tables = plan.tables;
  }

  /** The records of the accounts store, in file order. */
  users(): unknown[] {
    if (!this.plan.members.get('users')?.list) return [];
    return this.plan.users.flatMap(parseBatch);
  }

  /** The bytes of every batch `eachBatch` hands over: the measure of its progress. */
  batchBytes(): number {
    let total = 0;
    for (const ranges of this.plan.ranges.values()) {
      for (const [start, end] of ranges) total += end - start;
    }
    return total;
  }

  /**
   * Reads the file again and hands over the records of every store but the accounts, a batch at
   * a time in file order, with the bytes the batch took in the file. `wait` is given every read
   * of the file to wait on (a transaction must be kept busy meanwhile). Fails when the file no
   * longer reads as it did.
   */
  async eachBatch(
    onBatch: (store: StoreName, records: unknown[], bytes: number) => Promise<void> | void,
    wait: <T>(read: Promise<T>) => Promise<T> = (read) => read,
  ): Promise<void> {
    if (this.header === null || this.tables !== 'given') return;
    // The syntax was checked by the first reading: the batches are only sliced out and parsed.
    const batches: [StoreName, number, number][] = [];
    for (const [store, ranges] of this.plan.ranges) {
      for (const [start, end] of ranges) batches.push([store, start, end]);
    }
    batches.sort((a, b) => a[1] - b[1]);
    const reader = await wait(this.open());
    let closed = false;
    try {
      let held = new Uint8Array(0);
      let heldFrom = 0;
      let read = 0;
      const more = async (keepFrom: number): Promise<boolean> => {
        const piece = await wait(reader.read());
        if (piece === null) return false;
        read += piece.length;
        const rest = held.subarray(Math.max(0, keepFrom - heldFrom));
        const joined = new Uint8Array(rest.length + piece.length);
        joined.set(rest);
        joined.set(piece, rest.length);
        held = joined;
        heldFrom = read - joined.length;
        return true;
      };
      for (const [store, start, end] of batches) {
        while (heldFrom + held.length < end) {
          if (!(await more(start))) throw new BackupSyntaxError(changedMessage, read);
        }
        await onBatch(
          store,
          parseBatch(held.subarray(start - heldFrom, end - heldFrom)),
          end - start,
        );
      }
      while (read <= this.byteLength && (await more(read)));
      if (read !== this.byteLength) throw new BackupSyntaxError(changedMessage, read);
      closed = true;
      await wait(reader.close().catch(() => undefined));
    } finally {
      // Not waited for: the caller must abort its transaction before anything else is awaited,
      // or a transaction left without requests would commit half a restore.
      if (!closed) void reader.close().catch(() => undefined);
    }
  }
}

function newPlan(): Plan {
  return {
    root: false,
    tables: 'absent',
    tablesCount: 0,
    members: new Map(),
    users: [],
    ranges: new Map(),
  };
}

/**
 * Checks and maps a file read in pieces; fails with `BackupSyntaxError` on bad JSON. `onRead` is
 * told the bytes read so far after each piece.
 */
export async function readBackup(
  open: ByteOpener,
  onRead?: (bytes: number) => void,
): Promise<BackupSource> {
  const header: Record<string, unknown> = {};
  const plan = newPlan();
  const scan = new BackupScan(planEvents(header, plan));
  const reader = await open();
  let read = 0;
  try {
    for (let piece = await reader.read(); piece !== null; piece = await reader.read()) {
      scan.push(piece);
      read += piece.length;
      onRead?.(read);
    }
  } finally {
    await reader.close().catch(() => undefined);
  }
  scan.finish();
  return new BackupSource(open, header, plan, scan.length);
}

/** The same for bytes in memory, at once. */
export function readBackupBytes(bytes: Uint8Array): BackupSource {
  const header: Record<string, unknown> = {};
  const plan = newPlan();
  const scan = new BackupScan(planEvents(header, plan));
  scan.push(bytes);
  scan.finish();
  return new BackupSource(memoryBytes(bytes), header, plan, scan.length);
}
