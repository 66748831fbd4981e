// The real window for the shell benchmarks: a private X server with a window manager, the
// test variant of the executable driven through its control socket, its screen watched through
// the X server's pixels (screen_watch.c), and the page-side steps shared by the benchmarks.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const root = resolve(import.meta.dirname, '../..');
export const outDir = join(root, 'bench/out/shell');
mkdirSync(outDir, { recursive: true });
export const testVariant = join(
  process.env.VELKARO_BUILD_DIR ?? join(root, 'build'),
  'velkaro-test',
);
export const databaseName = 'MorveloDbClean202607V2';
export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** Builds one of the benchmarks' small C programs (bench/shell/<name>.c) into bench/out/shell. */
export function buildTool(name, libraries) {
  const binary = join(outDir, name);
  execFileSync('cc', ['-O2', '-o', binary, join(import.meta.dirname, `${name}.c`), ...libraries]);
  return binary;
}

/** The plain WebKitGTK window the benchmarks compare the shell with (plain_webview.c). */
export function buildPlainWebView() {
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1'], {
    encoding: 'utf8',
  });
  return buildTool('plain_webview', flags.trim().split(/\s+/));
}

/** A process and every process it started, directly or not (the web view's processes). */
export function processTree(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // the process ended meanwhile
    }
  }
  const tree = [pid];
  for (let i = 0; i < tree.length; i++) {
    for (const [child, parent] of parents) if (parent === tree[i]) tree.push(child);
  }
  return tree;
}

/** Resident memory of a process, in bytes (0 once it has ended). */
export function residentBytes(pid) {
  try {
    const match = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
    return match ? Number(match[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

/** Five products sold by the piece, in stock for a long day of sales. */
export const shopProducts = [
  'Riz makalioka',
  'Huile Tsiky',
  'Savon Nosy',
  'Sucre roux',
  'Farine',
].map((name, i) => ({
  name,
  unit: 'autre',
  otherUnit: 'PIÈCE',
  buyPrice: 400 + i * 100,
  sellPrice: 500 + i * 100,
  currentStock: 100000,
  allowFractionSale: false,
  productType: '',
}));

// ---------------------------------------------------------------- page-side steps
// Function bodies run the same way in both engines.
export const helpers = `
  const clock = () => Date.now();
  const frames = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const byText = (selector, text) =>
    [...document.querySelectorAll(selector)].find((element) => element.textContent.includes(text));
  const setValue = (input, text) => {
    const proto = Object.getPrototypeOf(input);
    Object.getOwnPropertyDescriptor(proto, 'value').set.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
    input.dispatchEvent(new Event('change', { bubbles: true }));
  };
  const until = (check, ms = 120000) => new Promise((done, fail) => {
    let finished = false;
    const finish = (value, error) => {
      if (finished) return;
      finished = true;
      observer.disconnect(); clearInterval(poll); clearTimeout(limit);
      error ? fail(error) : done(value);
    };
    const test = () => { try { const value = check(); if (value) finish(value); } catch (e) { finish(undefined, e); } };
    const observer = new MutationObserver(test);
    const poll = setInterval(test, 15);
    const limit = setTimeout(() => finish(undefined, new Error('timed out: ' + check)), ms);
    observer.observe(document.documentElement, { childList: true, subtree: true, characterData: true, attributes: true });
    test();
  });
  const pageReady = (id) => {
    const shown = document.querySelectorAll('[data-frame-page]');
    if (shown.length !== 1 || shown[0].getAttribute('data-frame-page') !== id) return false;
    if (!shown[0].querySelector('h1') || getComputedStyle(shown[0]).opacity !== '1') return false;
    return !shown[0].textContent.includes('Chargement');
  };
`;

export const signInBuilt = `${helpers}
  await until(() => document.querySelector('[data-frame="signed-out"] form'));
  await frames();
  const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  return { fcp: paint ? performance.timeOrigin + paint.startTime : -1 };`;

/** Enters as the shop's owner with `products` added to the shop (records without id). */
export const enterAsOwner = (products) => `${helpers}
  await until(() => localStorage.getItem('tiraso-clean-database-2026-07-v2') === 'done');
  // The page makes its database and seeds its accounts after the first screen: open it only
  // once it exists (an open of a missing database would make an empty one), and wait for the
  // owner's account.
  let db;
  let users = [];
  const started = clock();
  while (!users.some((user) => user.username === 'gerant')) {
    if (clock() - started > 120000) throw new Error('the accounts were not seeded');
    db?.close();
    db = undefined;
    const known = await indexedDB.databases();
    if (known.some((base) => base.name === ${JSON.stringify(databaseName)})) {
      db = await new Promise((done, fail) => {
        const request = indexedDB.open(${JSON.stringify(databaseName)});
        request.onsuccess = () => done(request.result);
        request.onerror = () => fail(request.error);
      });
      if (db.objectStoreNames.contains('users')) {
        users = await new Promise((done) => {
          const request = db.transaction('users').objectStore('users').getAll();
          request.onsuccess = () => done(request.result);
        });
      }
    }
    if (!users.some((user) => user.username === 'gerant')) await new Promise((done) => setTimeout(done, 200));
  }
  const day = new Date();
  const products = ${JSON.stringify(products)}.map((product) => ({
    ...product, entryDate: day, lastUpdated: day,
  }));
  await new Promise((done, fail) => {
    const tx = db.transaction('products', 'readwrite');
    for (const product of products) tx.objectStore('products').add(product);
    tx.oncomplete = done;
    tx.onerror = () => fail(tx.error);
  });
  db.close();
  const { password, recoveryAnswer, ...owner } = users.find((user) => user.username === 'gerant');
  localStorage.setItem('grossiste-current-user', JSON.stringify(owner));
  setTimeout(() => location.reload(), 0);
  return true;`;

export const signedIn = `${helpers}
  await until(() => document.querySelector('[data-frame="signed-in"]') && pageReady('dashboard'));
  await frames();
  return true;`;

export const changePage = (id, label) => `${helpers}
  const button = byText('[data-sidebar-nav] button', ${JSON.stringify(label)});
  if (pageReady(${JSON.stringify(id)})) return { pressed: clock(), built: clock(), painted: clock() };
  const pressed = clock();
  button.click();
  await until(() => pageReady(${JSON.stringify(id)}));
  const built = clock();
  await frames();
  return { pressed, built, painted: clock() };`;

// ---------------------------------------------------------------- the real window
/** A private X server of `size` pixels, with a window manager unless told otherwise. */
export function startDisplay(size = '1920x1080', { windowManager = true } = {}) {
  const server = spawn(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', `${size}x24`, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] },
  );
  return new Promise((done) => {
    let text = '';
    server.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        const name = `:${text.trim()}`;
        const manager =
          windowManager &&
          spawn('openbox', ['--sm-disable'], {
            env: { ...process.env, DISPLAY: name },
            stdio: 'ignore',
          });
        done({ name, stop: () => (manager && manager.kill(), server.kill()) });
      }
    });
  });
}

/** A fresh profile for the program: its home and XDG folders under one new folder, `base`. */
export function userFolders(prefix = 'velkaro-day-') {
  const base = mkdtempSync(join(tmpdir(), prefix));
  const folders = { base };
  for (const [name, sub] of [
    ['HOME', 'home'],
    ['XDG_DATA_HOME', 'data'],
    ['XDG_CONFIG_HOME', 'config'],
    ['XDG_CACHE_HOME', 'cache'],
    ['XDG_RUNTIME_DIR', 'runtime'],
  ]) {
    folders[name] = join(base, sub);
    mkdirSync(folders[name], { recursive: true, mode: 0o700 });
  }
  return folders;
}

/** Frames seen by screen_watch: [{at, hash}]. */
export function watchScreen(display, watcher) {
  const child = spawn(watcher, ['VELKARO'], {
    env: { ...process.env, DISPLAY: display.name },
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const seen = { shown: NaN, frames: [], child };
  let buffer = '';
  child.stdout.on('data', (chunk) => {
    buffer += chunk;
    let end;
    while ((end = buffer.indexOf('\n')) >= 0) {
      const [kind, at, hash] = buffer.slice(0, end).split(' ');
      buffer = buffer.slice(end + 1);
      if (kind === 'shown') seen.shown = Number(at);
      else seen.frames.push({ at: Number(at), hash });
    }
  });
  return seen;
}

/**
 * When the screen first showed what it settled on after `from`: the settled look is every
 * frame of the last second (a blinking caret gives two), and the frame on screen then.
 */
export async function settledAt(seen, from) {
  await sleep(1200);
  const end = seen.frames.at(-1)?.at ?? 0;
  const last = seen.frames.filter((frame) => frame.at <= end - 1000).at(-1);
  const settled = new Set(seen.frames.filter((frame) => frame.at > end - 1000).map((f) => f.hash));
  if (last) settled.add(last.hash);
  return seen.frames.find((frame) => frame.at >= from && settled.has(frame.hash))?.at ?? NaN;
}

export function controlClient(socketPath) {
  const socket = connect(socketPath);
  let buffer = '';
  let nextId = 1;
  const waiting = new Map();
  socket.on('data', (chunk) => {
    buffer += chunk;
    let end;
    while ((end = buffer.indexOf('\n')) >= 0) {
      const reply = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      waiting.get(reply.id)?.(reply);
      waiting.delete(reply.id);
    }
  });
  return {
    ready: new Promise((done, fail) => {
      socket.once('connect', done);
      socket.once('error', fail);
    }),
    evaluate(script) {
      const id = nextId++;
      return new Promise((done, fail) => {
        waiting.set(id, (reply) => (reply.ok ? done(reply.value) : fail(new Error(reply.error))));
        socket.write(JSON.stringify({ id, script }) + '\n');
      });
    },
    close: () => socket.destroy(),
  };
}

/** The environment of a program started on `display` with the profile `folders`, and `env`. */
export function programEnv(display, { base: _base, ...folders }, env = {}) {
  return { PATH: process.env.PATH, ...folders, DISPLAY: display.name, ...env };
}

/**
 * Starts the test variant of the executable on `display` with the profile `folders` and `env`
 * added, and connects to its control socket. `started` is the moment just before the start.
 */
export async function startTestVariant(display, folders, env = {}) {
  const socketPath = join(mkdtempSync(join(tmpdir(), 'velkaro-control-')), 'control.sock');
  const started = Date.now();
  const child = spawn(testVariant, [], {
    env: programEnv(display, folders, { VELKARO_TEST_SOCKET: socketPath, ...env }),
    stdio: 'ignore',
  });
  let control;
  while (!control) {
    await sleep(5);
    if (!existsSync(socketPath)) continue;
    control = controlClient(socketPath);
    // The socket file can show before the program listens on it.
    if (
      !(await control.ready.then(
        () => true,
        () => false,
      ))
    )
      control = undefined;
  }
  return { child, control, started };
}

/**
 * Starts the test variant of the executable on `display` with a fresh or known profile, its
 * screen watched from before the start, and waits for its sign-in screen. `env` is added to
 * the web view's environment.
 */
export async function launchWindow(display, folders, watcher, env = {}) {
  const seen = watchScreen(display, watcher);
  await sleep(300); // the watcher is ready before the program starts
  const { child, control, started } = await startTestVariant(display, folders, {
    NO_AT_BRIDGE: '1',
    ...env,
  });
  // The page may still be loading: ask again until it answers.
  let built;
  for (let tries = 0; !built && tries < 600; tries++) {
    built = await control.evaluate(signInBuilt).catch(() => undefined);
    if (!built) await sleep(50);
  }
  const painted = await settledAt(seen, started);
  return {
    child,
    control,
    seen,
    figures: {
      shown: seen.shown - started,
      fcp: built.fcp > 0 ? built.fcp - started : NaN,
      painted: painted - started,
    },
    async close() {
      control
        .evaluate("window.__VELKARO_INTERNALS__.invoke('plugin:window|close', { label: 'main' })")
        .catch(() => {});
      await new Promise((done) => (child.exitCode !== null ? done() : child.once('exit', done)));
      control.close();
      seen.child.kill();
    },
  };
}

/**
 * Enters as the shop's owner with `products` added (the page reloads) and waits for the
 * dashboard.
 */
export async function enter(evaluate, products = shopProducts) {
  await evaluate(enterAsOwner(products));
  await sleep(500);
  for (let tries = 0; tries < 600; tries++) {
    if (await evaluate(signedIn).catch(() => false)) return;
    await sleep(50);
  }
  throw new Error('the dashboard did not show');
}
