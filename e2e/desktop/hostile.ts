// Hostile input for the real executable, shared by the end-to-end tests and the reliability
// figures (bench/shell/reliability.sh): seeded argument objects and bodies for every
// command of the permission set, floods of wrong-key requests, and a process that swaps a
// folder of the file scope for a link while the page reads and writes through it.
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot, type Shell } from './harness';

/** Every command key the permission set grants, but the one that closes the window. */
export function grantedCommands(): string[] {
  const permissions = JSON.parse(readFileSync(join(repoRoot, 'config/permissions.json'), 'utf8'));
  const keys: string[] = [];
  for (const grant of permissions.grants) {
    for (const [plugin, commands] of Object.entries(grant.commands as Record<string, string[]>)) {
      for (const command of commands) keys.push(`plugin:${plugin}|${command}`);
    }
  }
  return keys.filter((key) => key !== 'plugin:window|close');
}

/** A small seeded generator (mulberry32), so that a failing case can be run again. */
export function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Field names the services read, and values of every shape. Texts never name an address
// the opener would hand to the system, nor a place inside the file scope.
const fields = [
  'url',
  'path',
  'paths',
  'options',
  'label',
  'message',
  'title',
  'kind',
  'buttons',
  'filters',
  'multiple',
  'directory',
  'recursive',
  'defaultPath',
  'extensions',
  'name',
  'append',
  'rid',
  'discard',
  'value',
];
function deep(depth: number): unknown {
  let value: unknown = 1;
  for (let i = 0; i < depth; i += 1) value = i % 2 ? [value] : { options: value };
  return value;
}
const scalars: unknown[] = [
  null,
  true,
  false,
  0,
  -1,
  1.5,
  1e308,
  -0,
  '',
  'x',
  'main',
  'yes',
  'Ok',
  'OkCancel',
  '/',
  '/etc/passwd',
  '../../etc',
  'relative/file.txt',
  'file:///etc/passwd',
  'javascript:1',
  '\u0000',
  'é'.repeat(50),
  'x'.repeat(100_000),
];

export function argumentsOf(next: () => number, level = 0): unknown {
  const pick = <T>(list: T[]) => list[Math.floor(next() * list.length)];
  const roll = next();
  if (level > 2 || roll < 0.35) return pick(scalars);
  if (roll < 0.45) return deep(100 + Math.floor(next() * 100));
  if (roll < 0.6)
    return Array.from({ length: Math.floor(next() * 4) }, () => argumentsOf(next, level + 1));
  const object: Record<string, unknown> = {};
  for (let i = Math.floor(next() * 5); i > 0; i -= 1)
    object[pick(fields)] = argumentsOf(next, level + 1);
  return object;
}

export interface Tally {
  tried: number;
  answered: number;
  refused: number;
  unsettled: number;
}

/** Sends each (command, arguments) through the page's own call function, in batches. */
export async function sendArguments(
  shell: Shell,
  calls: { key: string; args: unknown }[],
  batch = 200,
): Promise<Tally> {
  const tally: Tally = { tried: 0, answered: 0, refused: 0, unsettled: 0 };
  for (let start = 0; start < calls.length; start += batch) {
    const slice = calls.slice(start, start + batch);
    const outcome = await shell.evaluate<number[]>(
      `const calls = ${JSON.stringify(slice)};
       const settle = (call) => Promise.race([
         window.__VELKARO_INTERNALS__.invoke(call.key, call.args).then(() => 1, () => 2),
         new Promise((done) => setTimeout(() => done(0), 20000))]);
       return Promise.all(calls.map(settle));`,
      60_000,
    );
    tally.tried += slice.length;
    for (const code of outcome) {
      if (code === 1) tally.answered += 1;
      else if (code === 2) tally.refused += 1;
      else tally.unsettled += 1;
    }
  }
  return tally;
}

/** This run's invoke key, read as any script in the page could: by wrapping `fetch`. */
export async function snoopInvokeKey(shell: Shell): Promise<string> {
  return shell.evaluate<string>(`
    const original = window.fetch;
    let key = '';
    window.fetch = (url, init) => { key = init.headers['Ipc-Invoke-Key']; return original(url, init); };
    try { await window.__VELKARO_INTERNALS__.invoke('plugin:app|name'); }
    finally { window.fetch = original; }
    return key;`);
}

/** Kinds of raw bodies a page can POST, built in the page by `bodyOf(kind)`. */
export const bodyKinds = [
  'blob',
  'typed-blob',
  'file-form',
  'text-form',
  'params',
  'empty',
  'binary',
  'text',
  'stream',
  'oversized',
] as const;
const bodyOf = `(kind) => {
  switch (kind) {
    case 'blob': return new Blob(['{"label":"main"}']);
    case 'typed-blob': return new Blob(['{}'], { type: 'application/json' });
    case 'file-form': { const f = new FormData(); f.append('f', new File(['abc'], 'a.txt')); return f; }
    case 'text-form': { const f = new FormData(); f.append('a', 'b'); return f; }
    case 'params': return new URLSearchParams('a=b&label=main');
    case 'empty': return undefined;
    case 'binary': return crypto.getRandomValues(new Uint8Array(4096));
    case 'text': return '{"label":';
    case 'stream': return new ReadableStream({ start(c) { c.enqueue(new Uint8Array([123, 125])); c.close(); } });
    case 'oversized': return new Uint8Array(64 * 1024 * 1024 + 1);
  }
}`;

/** POSTs raw bodies with the right key; each must be answered (ok or refused), or fail to send. */
export async function sendBodies(
  shell: Shell,
  key: string,
  cases: { command: string; kind: string; contentType: string }[],
): Promise<Tally & { notSent: number }> {
  const results = await shell.evaluate<string[]>(
    `const bodyOf = ${bodyOf};
     const out = [];
     for (const c of ${JSON.stringify(cases)}) {
       const init = { method: 'POST', body: bodyOf(c.kind), headers: { 'Ipc-Callback': '1',
         'Ipc-Error': '2', 'Ipc-Invoke-Key': ${JSON.stringify(key)} } };
       if (c.contentType) init.headers['Content-Type'] = c.contentType;
       if (c.kind === 'stream') init.duplex = 'half';
       const sent = fetch('velkaro://app/ipc/' + encodeURIComponent(c.command), init)
         .then((r) => r.headers.get('Ipc-Response') || 'none', () => 'not-sent');
       out.push(await Promise.race([sent, new Promise((d) => setTimeout(() => d('unsettled'), 20000))]));
     }
     return out;`,
    180_000,
  );
  const tally = { tried: results.length, answered: 0, refused: 0, unsettled: 0, notSent: 0 };
  for (const result of results) {
    if (result === 'ok') tally.answered += 1;
    else if (result === 'error') tally.refused += 1;
    else if (result === 'not-sent') tally.notSent += 1;
    else tally.unsettled += 1;
  }
  return tally;
}

/** Fires `count` POSTs of `size` bytes with a wrong key, without waiting for answers. */
export async function floodWrongKey(shell: Shell, count: number, size: number): Promise<void> {
  await shell.evaluate(
    `const body = new Uint8Array(${size});
     for (let sent = 0; sent < ${count}; sent += 500) {
       for (let i = 0; i < Math.min(500, ${count} - sent); i += 1) {
         fetch('velkaro://app/ipc/' + encodeURIComponent('plugin:window|is_maximized'), {
           method: 'POST', body, headers: { 'Content-Type': 'application/octet-stream',
           'Ipc-Callback': '1', 'Ipc-Error': '2', 'Ipc-Invoke-Key': 'AAAAAAAAAAAAAAAAAAAA' } })
           .catch(() => {});
       }
       await new Promise((done) => setTimeout(done, 0));
     }`,
    300_000,
  );
}

/**
 * A folder "swap" of $APPDATA with "note.txt" in it, a folder outside the scope holding its
 * own "note.txt", and a process that swaps the folder for a link to the outside one, again
 * and again. The page reads the note and writes new files through the folder meanwhile.
 * An escape is a read that returns the outside note or a file written outside.
 */
export async function raceSwappedFolder(
  shell: Shell,
  folders: Record<string, string>,
  rounds: number,
): Promise<{ rounds: number; reads: number; writes: number; escapes: number }> {
  const data = join(folders.XDG_DATA_HOME, readdirSync(folders.XDG_DATA_HOME)[0]);
  const outside = join(folders.HOME, 'dehors');
  mkdirSync(join(data, 'swap'), { recursive: true });
  mkdirSync(outside, { recursive: true });
  writeFileSync(join(data, 'swap', 'note.txt'), 'INSIDE');
  writeFileSync(join(outside, 'note.txt'), 'OUTSIDE');
  symlinkSync(outside, join(data, 'swap.link'));
  const swapper = spawn(
    process.execPath,
    [
      '-e',
      `const { renameSync } = require('node:fs');
       const [swap, real, link] = process.argv.slice(1);
       const step = (from, to) => { try { renameSync(from, to); } catch {} };
       for (;;) { step(swap, real); step(link, swap); step(swap, link); step(real, swap); }`,
      join(data, 'swap'),
      join(data, 'swap.real'),
      join(data, 'swap.link'),
    ],
    { stdio: 'ignore' },
  );
  try {
    const counts = await shell.evaluate<{ reads: number; writes: number; outsideReads: number }>(
      `const folder = ${JSON.stringify(join(data, 'swap'))};
       const internals = window.__VELKARO_INTERNALS__;
       let reads = 0, writes = 0, outsideReads = 0;
       for (let round = 0; round < ${rounds}; round += 1) {
         try {
           const bytes = await internals.invoke('plugin:fs|read_text_file', { path: folder + '/note.txt' });
           reads += 1;
           if (new TextDecoder().decode(bytes) === 'OUTSIDE') outsideReads += 1;
         } catch {}
         try {
           await internals.invoke('plugin:fs|write_text_file', new TextEncoder().encode('w'),
             { headers: { path: encodeURIComponent(folder + '/w' + round + '.txt') } });
           writes += 1;
         } catch {}
       }
       return { reads, writes, outsideReads };`,
      600_000,
    );
    const writtenOutside = readdirSync(outside).filter((name) => name !== 'note.txt').length;
    return {
      rounds,
      reads: counts.reads,
      writes: counts.writes,
      escapes: counts.outsideReads + writtenOutside,
    };
  } finally {
    swapper.kill('SIGKILL');
  }
}
