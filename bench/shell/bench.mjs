// Shell benchmark: start-up to first paint, memory once the first screen shows, executable
// size, embedded against plain bytes, and command round trips per second; start-up is
// compared, in the same run, with a plain WebKitGTK window loading the same front end from
// disk. Prints figures only.
// Usage: node bench/shell/bench.mjs [runs]   (needs build/velkaro and build/velkaro-test;
// VELKARO_BUILD_DIR names another build folder)
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import {
  buildPlainWebView,
  processTree,
  programEnv,
  residentBytes,
  sleep,
  startDisplay,
  startTestVariant,
  testVariant,
  userFolders,
} from './window.mjs';

const root = resolve(import.meta.dirname, '../..');
const runs = Number(process.argv[2] ?? 3);
const product = join(dirname(testVariant), 'velkaro');
const dist = join(root, 'frontend/dist');
for (const file of [product, testVariant, join(dist, 'index.html')]) {
  if (!existsSync(file)) throw new Error(`${file} is missing: run scripts/build.sh test first`);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mib = (bytes) => (bytes / 1024 / 1024).toFixed(1) + ' MiB';
const kib = (bytes) => (bytes / 1024).toFixed(0) + ' KiB';

// Same first-paint probe in both programs.
const firstPaintProbe = `
  const deadline = Date.now() + 60000;
  while (Date.now() < deadline) {
    const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
    if (paint) return performance.timeOrigin + paint.startTime;
    await new Promise((done) => setTimeout(done, 20));
  }
  return -1;`;

// Resident memory of a process and everything it started (the web view's processes).
function treeRss(pid) {
  const total = processTree(pid).reduce((sum, member) => sum + residentBytes(member), 0);
  return { own: residentBytes(pid), total };
}

async function runShell(display, folders, measureCommands) {
  const { child, control, started } = await startTestVariant(display, folders);
  let firstPaint = -1;
  for (let tries = 0; firstPaint < 0 && tries < 600; tries++) {
    firstPaint = await control.evaluate(firstPaintProbe).catch(() => -1);
    if (firstPaint < 0) await sleep(20);
  }
  await sleep(1500);
  const memory = treeRss(child.pid);
  let commands;
  if (measureCommands) {
    const sequential = await control.evaluate(`
      const internals = window.__VELKARO_INTERNALS__;
      const start = performance.now();
      for (let i = 0; i < 2000; i++) await internals.invoke('plugin:app|version');
      return 2000 / ((performance.now() - start) / 1000);`);
    const concurrent = await control.evaluate(`
      const internals = window.__VELKARO_INTERNALS__;
      const start = performance.now();
      for (let round = 0; round < 20; round++) {
        await Promise.all(Array.from({ length: 100 }, () => internals.invoke('plugin:app|version')));
      }
      return 2000 / ((performance.now() - start) / 1000);`);
    commands = { sequential, concurrent };
  }
  control
    .evaluate("window.__VELKARO_INTERNALS__.invoke('plugin:window|close', { label: 'main' })")
    .catch(() => {});
  await new Promise((done) => child.once('exit', done));
  control.close();
  return { firstPaint: firstPaint - started, memory, commands };
}

async function runPlain(display, folders, plainBinary) {
  const started = Date.now();
  const child = spawn(plainBinary, [join(dist, 'index.html')], {
    env: programEnv(display, folders),
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  let memory = { own: 0, total: 0 };
  while (!/pid \d+/.test(output) && child.exitCode === null) await sleep(20);
  await sleep(1000);
  memory = treeRss(child.pid);
  await new Promise((done) => child.once('exit', done));
  const paint = /first-paint ([\d.]+)/.exec(output);
  return { firstPaint: paint ? Number(paint[1]) - started : -1, memory };
}

function embeddedBytes() {
  let plain = 0;
  let compressed = 0;
  let files = 0;
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else {
        const bytes = readFileSync(path);
        plain += bytes.length;
        compressed += brotliCompressSync(bytes, {
          params: {
            [constants.BROTLI_PARAM_QUALITY]: 11,
            [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
          },
        }).length;
        files++;
      }
    }
  };
  walk(dist);
  return { files, plain, compressed };
}

const display = await startDisplay('1600x1000', { windowManager: false });
try {
  const plainBinary = buildPlainWebView();
  const results = { shellCold: [], shellWarm: [], plainCold: [], plainWarm: [] };
  let commands;
  for (let run = 0; run < runs; run++) {
    const shellFolders = userFolders('velkaro-bench-');
    results.shellCold.push(await runShell(display, shellFolders, false));
    const warm = await runShell(display, shellFolders, run === 0);
    commands ??= warm.commands;
    results.shellWarm.push(warm);
    const plainFolders = userFolders('velkaro-bench-');
    results.plainCold.push(await runPlain(display, plainFolders, plainBinary));
    results.plainWarm.push(await runPlain(display, plainFolders, plainBinary));
  }

  const assets = embeddedBytes();
  console.log(`VELKARO shell benchmark (${runs} runs each, medians; Xvfb, software rendering)`);
  console.log('');
  console.log('start to first paint                 cold profile   known profile');
  const row = (label, cold, warm) =>
    console.log(
      `${label.padEnd(36)} ${String(Math.round(median(cold.map((r) => r.firstPaint)))).padStart(9)} ms ${String(
        Math.round(median(warm.map((r) => r.firstPaint))),
      ).padStart(12)} ms`,
    );
  row('velkaro (embedded front end)', results.shellCold, results.shellWarm);
  row('plain WebKitGTK page from disk', results.plainCold, results.plainWarm);
  console.log('');
  const memoryRow = (label, list) =>
    console.log(
      `${label.padEnd(36)} ${mib(median(list.map((r) => r.memory.own))).padStart(10)} own, ${mib(
        median(list.map((r) => r.memory.total)),
      )} with the web view's processes`,
    );
  console.log('resident memory after the first screen');
  memoryRow('velkaro', results.shellWarm);
  memoryRow('plain WebKitGTK page', results.plainWarm);
  console.log('');
  console.log(
    `executable size                      ${kib(statSync(product).size)} (velkaro), ${kib(statSync(testVariant).size)} (test variant)`,
  );
  console.log(
    `embedded front end                   ${assets.files} files, ${kib(assets.compressed)} Brotli for ${kib(
      assets.plain,
    )} plain (${((assets.compressed / assets.plain) * 100).toFixed(0)} %)`,
  );
  console.log(
    `command round trips (plugin:app|version)  ${Math.round(commands.sequential)}/s one after another, ${Math.round(
      commands.concurrent,
    )}/s 100 at a time`,
  );
} finally {
  display.stop();
}
