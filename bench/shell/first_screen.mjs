// Time to the window shown and to the sign-in screen painted on it, for the real window
// (fresh profile, then a restart on the same profile), as the X server sees it: the window
// mapped, then its pixels showing the screen's text. Optionally under WebKit's own drawing
// variables, to compare drawing paths on this machine. Prints figures only.
// Usage: node bench/shell/first_screen.mjs [runs] [label=VAR=value,VAR=value ...]
//   e.g. node bench/shell/first_screen.mjs 5 as-built gpu:WEBKIT_SKIA_ENABLE_CPU_RENDERING=0
import { execFile, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';
import { programEnv, sleep, startDisplay, testVariant, userFolders } from './window.mjs';

const run = promisify(execFile);
const product = join(dirname(testVariant), 'velkaro');
if (!existsSync(product)) throw new Error(`${product} is missing: run scripts/build.sh first`);
const runs = Number(process.argv[2] ?? 3);
// "label" or "label:VAR=value,VAR=value".
const variants = (process.argv.length > 3 ? process.argv.slice(3) : ['as-built']).map((spec) => {
  const [label, settings = ''] = spec.split(':');
  const env = Object.fromEntries(
    settings
      .split(',')
      .filter(Boolean)
      .map((s) => s.split('=')),
  );
  return { label, env };
});

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Distinct colours among sampled pixels of a raw RGB capture: a blank or single-colour
// window has a few, a drawn screen with text many.
function distinctColours(rgb) {
  const seen = new Set();
  for (let offset = 0; offset + 3 <= rgb.length; offset += 3 * 31)
    seen.add(rgb.readUIntBE(offset, 3));
  return seen.size;
}

async function startOnce(display, folders, env) {
  const x = (command, ...args) =>
    run(command, args, {
      env: { ...process.env, DISPLAY: display.name },
      encoding: 'buffer',
      maxBuffer: 64 << 20,
    });
  const started = performance.now();
  const child = spawn(product, [], {
    env: programEnv(display, folders, { NO_AT_BRIDGE: '1', ...env }),
    stdio: 'ignore',
  });
  let shown = -1;
  let window = '';
  while (performance.now() - started < 60_000) {
    try {
      window = (await x('xdotool', 'search', '--onlyvisible', '--name', '^VELKARO$')).stdout
        .toString()
        .trim()
        .split('\n')[0];
      if (window) {
        shown = performance.now() - started;
        break;
      }
    } catch {
      // not mapped yet
    }
    await sleep(10);
  }
  let painted = -1;
  while (shown >= 0 && performance.now() - started < 60_000) {
    try {
      const dump = (await x('import', '-silent', '-window', window, '-depth', '8', 'rgb:-')).stdout;
      if (distinctColours(dump) >= 24) {
        painted = performance.now() - started;
        break;
      }
    } catch {
      // the window is being mapped
    }
    await sleep(20);
  }
  const exited = new Promise((done) => child.once('exit', done));
  child.kill('SIGTERM');
  await exited;
  return { shown, painted };
}

const display = await startDisplay();
await sleep(1000); // the window manager manages the screen
try {
  console.log(`First screen of the real window (${runs} runs, medians; 1920x1080 Xvfb, openbox)`);
  console.log(
    'variant              window shown   sign-in painted (fresh)   sign-in painted (restart)',
  );
  for (const variant of variants) {
    const fresh = [];
    const restart = [];
    for (let i = 0; i < runs; i++) {
      const folders = userFolders('velkaro-first-screen-');
      fresh.push(await startOnce(display, folders, variant.env));
      restart.push(await startOnce(display, folders, variant.env));
    }
    const ms = (list, key) => `${Math.round(median(list.map((r) => r[key])))} ms`;
    console.log(
      `${variant.label.padEnd(20)} ${ms(fresh, 'shown').padStart(12)}   ${ms(fresh, 'painted').padStart(23)}   ${ms(
        restart,
        'painted',
      ).padStart(25)}`,
    );
  }
} finally {
  display.stop();
}
