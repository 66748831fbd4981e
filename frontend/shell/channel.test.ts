// The injected internals script's call function, run against a fake command endpoint, and the
// page modules on top of it.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { invoke } from './core';
import { isInShell } from './internals';
import { readTextFile, writeFile, writeTextFile } from './fs';
import { currentWindow } from './window';
import { save } from './dialog';

const internalsSource = readFileSync(
  resolve(import.meta.dirname, '../../src/scripts/internals.js'),
  'utf8',
);
const key = 'abcdefghij0123456789';
const base = 'velkaro://app/ipc/';

interface Sent {
  url: string;
  headers: Record<string, string>;
  body: BodyInit;
}
type Reply = { ok: boolean; type?: string; body: BodyInit | null } | 'network-error' | 'hold';

let sent: Sent[];
let replies: Reply[];
let messages: Record<string, unknown>[];
let shellWindow: Record<string, unknown>;

async function fakeFetch(url: string, init: RequestInit): Promise<Response> {
  sent.push({ url, headers: init.headers as Record<string, string>, body: init.body! });
  const reply = replies.shift() ?? { ok: true, type: 'application/json', body: 'null' };
  if (reply === 'network-error') throw new TypeError('Load failed');
  if (reply === 'hold') return new Promise<Response>(() => {});
  const headers: Record<string, string> = { 'Ipc-Response': reply.ok ? 'ok' : 'error' };
  if (reply.type) headers['Content-Type'] = reply.type;
  return new Response(reply.body, { status: reply.ok ? 200 : 400, headers });
}

beforeEach(() => {
  sent = [];
  replies = [];
  messages = [];
  // A fresh window object per test: the script freezes what it defines.
  shellWindow = {
    crypto: globalThis.crypto,
    // The fallback transport: an event on the page's document that the shell relays.
    CustomEvent: globalThis.CustomEvent,
    document: {
      dispatchEvent: (event: CustomEvent<string>) => {
        if (event.type === 'velkaro-ipc-message') messages.push(JSON.parse(event.detail));
        return true;
      },
    },
  };
  const source = internalsSource
    .replace('@INVOKE_KEY@', key)
    .replace('@COMMAND_BASE@', base)
    .replace('@WINDOW_LABEL@', 'main');
  new Function('window', 'fetch', source)(shellWindow, fakeFetch);
  Object.defineProperty(window, '__VELKARO_INTERNALS__', {
    value: shellWindow.__VELKARO_INTERNALS__,
    configurable: true,
  });
});

afterEach(() => {
  Reflect.deleteProperty(window, '__VELKARO_INTERNALS__');
});

const bodyText = (body: BodyInit) =>
  typeof body === 'string' ? body : new TextDecoder().decode(body as Uint8Array);

describe('request', () => {
  test('a command is a POST to its percent-encoded key with the channel headers', async () => {
    replies.push({ ok: true, type: 'application/json', body: 'true' });
    await expect(invoke('plugin:window|is_maximized', { label: 'main' })).resolves.toBe(true);
    const [request] = sent;
    expect(request.url).toBe(base + 'plugin%3Awindow%7Cis_maximized');
    expect(request.headers['Content-Type']).toBe('application/json');
    expect(request.headers['Ipc-Invoke-Key']).toBe(key);
    const callback = Number(request.headers['Ipc-Callback']);
    const error = Number(request.headers['Ipc-Error']);
    for (const id of [callback, error]) {
      expect(Number.isInteger(id) && id >= 0 && id < 2 ** 32).toBe(true);
    }
    expect(callback).not.toBe(error);
    expect(JSON.parse(bodyText(request.body))).toEqual({ label: 'main' });
  });

  test.each([
    ['Uint8Array', new Uint8Array([1, 2, 255])],
    ['ArrayBuffer', new Uint8Array([1, 2, 255]).buffer],
    ['plain array', [1, 2, 255]],
    ['view into a larger buffer', new Uint8Array([9, 1, 2, 255, 9]).subarray(1, 4)],
  ])('%s is sent as raw bytes', async (_name, args) => {
    await invoke('plugin:fs|write_file', args);
    expect(sent[0].headers['Content-Type']).toBe('application/octet-stream');
    expect(Array.from(sent[0].body as Uint8Array)).toEqual([1, 2, 255]);
  });

  test('JSON bodies turn maps into objects, bytes into numbers, and use the serialise key', async () => {
    const serializeKey = window.__VELKARO_INTERNALS__!.serializeKey;
    await invoke('plugin:test|json', {
      map: new Map([['a', 1]]),
      bytes: new Uint8Array([3, 4]),
      custom: { [serializeKey]: () => 'replaced' },
    });
    expect(JSON.parse(bodyText(sent[0].body))).toEqual({
      map: { a: 1 },
      bytes: [3, 4],
      custom: 'replaced',
    });
    await invoke('plugin:test|none');
    expect(bodyText(sent[1].body)).toBe('{}');
  });

  test('extra headers travel, but cannot replace the channel headers', async () => {
    await invoke('plugin:fs|write_file', new Uint8Array([1]), {
      headers: { path: '%2Ftmp%2Fa.pdf', 'Ipc-Invoke-Key': 'forged' },
    });
    expect(sent[0].headers.path).toBe('%2Ftmp%2Fa.pdf');
    expect(sent[0].headers['Ipc-Invoke-Key']).toBe(key);
  });
});

describe('answer', () => {
  test.each([
    ['JSON', 'application/json', '{"a":[1,2]}', { a: [1, 2] }],
    ['text', 'text/plain; charset=utf-8', 'bonjour', 'bonjour'],
  ])('a %s answer is decoded by its content type', async (_name, type, body, expected) => {
    replies.push({ ok: true, type, body });
    await expect(invoke('plugin:test|x')).resolves.toEqual(expected);
  });

  test('any other content type gives the bytes', async () => {
    replies.push({ ok: true, type: 'application/octet-stream', body: new Uint8Array([7, 8]) });
    const answer = await invoke<ArrayBuffer>('plugin:fs|read_file', { path: '/x' });
    expect(Array.from(new Uint8Array(answer))).toEqual([7, 8]);
  });

  test('a refusal rejects with the shell text as an Error message', async () => {
    const text = 'Command plugin:dialog|confirm not allowed by ACL';
    replies.push({ ok: false, type: 'text/plain', body: text });
    await expect(invoke('plugin:dialog|confirm', { message: 'x' })).rejects.toThrow(text);
  });

  test('two calls at once are answered independently', async () => {
    replies.push('hold', 'hold');
    const first = invoke('plugin:test|a');
    const second = invoke('plugin:test|b');
    const internals = window.__VELKARO_INTERNALS__!;
    // Answered out of order through the callbacks themselves.
    internals.runCallback(Number(sent[1].headers['Ipc-Callback']), 'b');
    internals.runCallback(Number(sent[0].headers['Ipc-Callback']), 'a');
    await expect(Promise.all([first, second])).resolves.toEqual(['a', 'b']);
  });
});

test('a refused POST switches to the message handler for good', async () => {
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  replies.push('network-error');
  const pending = invoke('plugin:window|minimize', { label: 'main' });
  await new Promise((done) => setTimeout(done, 0));
  expect(messages).toHaveLength(1);
  expect(warn).toHaveBeenCalledOnce();
  const message = messages[0] as {
    cmd: string;
    callback: number;
    error: number;
    payload: unknown;
    options: { customProtocolIpcBlocked: boolean };
    invokeKey: string;
  };
  expect(message).toMatchObject({
    cmd: 'plugin:window|minimize',
    payload: { label: 'main' },
    options: { customProtocolIpcBlocked: true },
    invokeKey: key,
  });
  window.__VELKARO_INTERNALS__!.runCallback(message.callback, null);
  await expect(pending).resolves.toBeNull();

  // The next call goes straight to the message handler; bytes become numbers there.
  void writeFile('/tmp/a', new Uint8Array([5, 6]));
  expect(sent).toHaveLength(1);
  expect(messages[1]).toMatchObject({ cmd: 'plugin:fs|write_file', payload: [5, 6] });
});

describe('page modules', () => {
  test('isInShell sees the injected object; the window commands carry its label', async () => {
    expect(isInShell()).toBe(true);
    const win = currentWindow();
    expect(win.label).toBe('main');
    replies.push({ ok: true, type: 'application/json', body: 'null' });
    replies.push({ ok: true, type: 'application/json', body: 'false' });
    await win.toggleMaximize();
    await expect(win.isMaximized()).resolves.toBe(false);
    expect(sent.map((r) => r.url.slice(base.length))).toEqual([
      'plugin%3Awindow%7Ctoggle_maximize',
      'plugin%3Awindow%7Cis_maximized',
    ]);
  });

  test('file writes send the bytes with the encoded path; options only when given', async () => {
    await writeFile('/tmp/Facture n°1.pdf', new Uint8Array([37, 80]));
    await writeTextFile('/tmp/b.json', 'é', { append: true });
    expect(sent[0].headers.path).toBe(encodeURIComponent('/tmp/Facture n°1.pdf'));
    expect(sent[0].headers.options).toBeUndefined();
    expect(Array.from(sent[1].body as Uint8Array)).toEqual([0xc3, 0xa9]);
    expect(JSON.parse(sent[1].headers.options)).toEqual({ append: true });
  });

  test('readTextFile decodes the answered bytes as UTF-8', async () => {
    replies.push({
      ok: true,
      type: 'application/octet-stream',
      body: new Uint8Array([0xc3, 0xa9]),
    });
    await expect(readTextFile('/tmp/b.json')).resolves.toBe('é');
    expect(JSON.parse(bodyText(sent[0].body))).toEqual({ path: '/tmp/b.json' });
  });

  test('a cancelled save dialog answers null', async () => {
    await expect(save({ defaultPath: 'a.pdf' })).resolves.toBeNull();
    expect(JSON.parse(bodyText(sent[0].body))).toEqual({ options: { defaultPath: 'a.pdf' } });
  });

  test('outside the shell the modules fail with a French text', async () => {
    Reflect.deleteProperty(window, '__VELKARO_INTERNALS__');
    expect(isInShell()).toBe(false);
    await expect(invoke('plugin:window|minimize')).rejects.toThrow(/application de bureau/);
  });
});
