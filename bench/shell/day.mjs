// The real window against headless Chromium, in the same run: time to the window shown, to
// the sign-in screen painted (fresh profile and restart), to the first dialog, a sale and a
// page change on screen, and the web process's memory at the sign-in screen and over a
// scripted shop day (300 page changes and 50 sales). In the window, "on screen" is read from
// the X server's pixels (bench/shell/screen_watch.c); "in page" is the page's own clock after
// two animation frames, the only figure headless Chromium has. Prints figures only.
// Usage: node bench/shell/day.mjs [runs] [page changes] [sales]
// BENCH_WEBKIT_ENV="NAME=value ..." sets environment variables for the web view (to compare
// drawing paths, e.g. WEBKIT_SKIA_ENABLE_CPU_RENDERING=1); BENCH_ENGINES=window (or chromium)
// runs one side only; BENCH_PAGE_CSS="rule" adds a style rule to the signed-in page in both
// engines (to weigh what a rule costs, e.g. "[data-tiraso-dialog]{backdrop-filter:none
// !important}"); BENCH_SMAPS_DIR=folder keeps the web process's memory map at each memory
// checkpoint; BENCH_STATIC_COPIES=N then puts a copy of the dashboard's markup in the page and
// takes it out again N times, without the page's script, to tell the engine's own growth from
// the front end's. Every start times the first dialog, sales and page changes; the last one also
// runs the memory day.
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  buildTool,
  changePage,
  enter as enterShop,
  helpers,
  launchWindow,
  settledAt,
  sleep,
  startDisplay,
  testVariant,
  userFolders,
} from './window.mjs';

process.env.BENCH_PORT ??= '4241';
const { serveBench } = await import('../shop/server.mjs');
const require = createRequire(new URL('../../e2e/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const runs = Number(process.argv[2] ?? 3);
const pageChanges = Number(process.argv[3] ?? 300);
const salesCount = Number(process.argv[4] ?? 50);
const engines = (process.env.BENCH_ENGINES ?? 'window,chromium').split(',');
if (engines.includes('window') && !existsSync(testVariant))
  throw new Error(`${testVariant} is missing: run scripts/build.sh test`);
const webkitEnv = Object.fromEntries(
  (process.env.BENCH_WEBKIT_ENV ?? '')
    .split(/\s+/)
    .filter(Boolean)
    .map((pair) => pair.split('=')),
);

// BENCH_PAGE_CSS adds a style rule to the signed-in page, to weigh what a rule costs on screen.
const pageCss = process.env.BENCH_PAGE_CSS ?? '';
const addPageStyle = `
  const style = document.createElement('style');
  style.textContent = ${JSON.stringify(pageCss)};
  document.head.append(style);
  return true;`;

const median = (values) => {
  const known = values.filter((value) => Number.isFinite(value));
  return known.length ? [...known].sort((a, b) => a - b)[Math.floor(known.length / 2)] : NaN;
};
const pages = [
  ['dashboard', 'Tableau de Bord'],
  ['config', 'Configuration'],
  ['personnel', 'Utilisateurs'],
  ['contacts', 'Fournisseurs'],
  ['products', 'Produits'],
  ['shift', 'Recette'],
  ['pos', 'Vente Flash'],
  ['credits', 'Dettes'],
  ['accounting', 'Comptabilit'],
  ['inventory', 'Inventaire'],
  ['activity', "Journal d'activit"],
  ['profile', 'Mon profil'],
];

const openShiftDialog = `${helpers}
  const button = await until(() => byText('button', 'Ouvrir la Recette'));
  const pressed = clock();
  button.click();
  await until(() => document.querySelector('[data-tiraso-dialog="true"] button'));
  const built = clock();
  await frames();
  return { pressed, built, painted: clock() };`;

const confirmDialog = `${helpers}
  const buttons = document.querySelectorAll('[data-tiraso-dialog="true"] button');
  buttons[buttons.length - 1].click();
  await until(() => !document.querySelector('[data-tiraso-dialog="true"]') && byText('h2', 'OUVERT'));
  return true;`;

const sell = (index) => `${helpers}
  const cards = await until(() => {
    const found = document.querySelectorAll('[data-testid="product-card"]');
    return found.length > 0 && found;
  });
  cards[${index} % cards.length].click();
  await until(() => document.querySelector('[data-testid="basket-line"]'));
  const heading = () => byText('h2', 'Vente #')?.textContent;
  const before = heading();
  const record = byText('button', 'ENREGISTRER VENTE');
  await until(() => !record.disabled);
  const pressed = clock();
  record.click();
  await until(() => heading() && heading() !== before && byText('[role="status"]', 'Vente enregistrée'));
  const built = clock();
  await frames();
  return { pressed, built, painted: clock() };`;

// ---------------------------------------------------------------- memory
function processTable() {
  const table = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8').replaceAll('\0', ' ');
      table.set(Number(entry), { parent, command });
    } catch {
      // ended meanwhile
    }
  }
  return table;
}

function rollup(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name) =>
      Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? 0) * 1024;
    return { rss: field('Rss'), pss: field('Pss') };
  } catch {
    return { rss: 0, pss: 0 };
  }
}

function descendants(table, pid) {
  const found = [pid];
  for (let i = 0; i < found.length; i++) {
    for (const [child, { parent }] of table) if (parent === found[i]) found.push(child);
  }
  return found;
}

/** The web process (WebKit's web content process, Chromium's renderer) and the whole tree. */
function memoryOf(rootPid, isWebProcess) {
  const table = processTable();
  const tree = descendants(table, rootPid);
  const sum = (pids) =>
    pids.map(rollup).reduce((a, b) => ({ rss: a.rss + b.rss, pss: a.pss + b.pss }), {
      rss: 0,
      pss: 0,
    });
  const web = tree
    .filter((pid) => isWebProcess(table.get(pid)?.command ?? ''))
    .map((pid) => ({ pid, ...rollup(pid) }))
    .sort((a, b) => b.rss - a.rss)[0];
  if (web && process.env.BENCH_SMAPS_DIR) {
    mkdirSync(process.env.BENCH_SMAPS_DIR, { recursive: true });
    const name = `${web.pid}-${String(Date.now())}.smaps`;
    try {
      writeFileSync(
        join(process.env.BENCH_SMAPS_DIR, name),
        readFileSync(`/proc/${web.pid}/smaps`),
      );
    } catch {
      // ended meanwhile
    }
  }
  return { web: web ?? { rss: 0, pss: 0 }, total: sum(tree) };
}

const mib = (bytes) => (bytes / 1024 / 1024).toFixed(0);
const memoryText = (m) =>
  !m
    ? '—'
    : `web ${mib(m.web.rss)}/${mib(m.web.pss)} MiB, all ${mib(m.total.rss)}/${mib(m.total.pss)} MiB`;
const pageText = (p) =>
  p ? `; script heap ${mib(p.heap)} MiB, ${p.nodes} nodes, ${p.listeners} listeners` : '';

// ---------------------------------------------------------------- the real window
/** Enters as the shop's owner, then adds the page style asked for. */
async function enter(evaluate) {
  await enterShop(evaluate);
  if (pageCss) await evaluate(addPageStyle);
}

/** One timed step: in-page figure, and on screen when a watcher is given. */
async function timed(evaluate, script, seen) {
  const step = await evaluate(script);
  const onScreen = seen ? (await settledAt(seen, step.pressed)) - step.pressed : NaN;
  return {
    built: step.built - step.pressed,
    painted: step.painted - step.pressed,
    onScreen,
  };
}

/** The day's first steps on a signed-in page, timed: the first dialog, sales, page changes. */
async function firstSteps(evaluate, seen) {
  const figures = { dialog: [], sale: [], change: [] };
  await evaluate(changePage('shift', 'Recette'));
  figures.dialog.push(await timed(evaluate, openShiftDialog, seen));
  await evaluate(confirmDialog);
  await evaluate(changePage('pos', 'Vente Flash'));
  for (let i = 0; i < 3; i++) figures.sale.push(await timed(evaluate, sell(i), seen));
  for (const [id, label] of [
    ['products', 'Produits'],
    ['shift', 'Recette'],
    ['dashboard', 'Tableau de Bord'],
    ['pos', 'Vente Flash'],
    ['contacts', 'Fournisseurs'],
  ]) {
    figures.change.push(await timed(evaluate, changePage(id, label), seen));
  }
  return figures;
}

/** The rest of the shop day, after the first steps: memory checkpoints. */
async function shopDay(evaluate, memory, log) {
  // 300 page changes round the sidebar; a sale every few changes, on the sales screen.
  const checkpoints = new Map();
  let sales = 3;
  const saleEvery = Math.max(1, Math.floor(pageChanges / Math.max(1, salesCount - sales)));
  for (let change = 1; change <= pageChanges; change++) {
    const [id, label] = pages[change % pages.length];
    await evaluate(changePage(id, label));
    if (change % saleEvery === 0 && sales < salesCount) {
      await evaluate(changePage('pos', 'Vente Flash'));
      await evaluate(sell(sales));
      sales++;
    }
    if (change % 30 === 0 || change === pageChanges) {
      await sleep(2000);
      checkpoints.set(change, await memory());
      log(
        `  after ${String(change).padStart(3)} page changes, ${String(sales).padStart(2)} sales: ${memoryText(checkpoints.get(change))}${pageText(checkpoints.get(change).page)}`,
      );
    }
  }
  await evaluate(changePage('dashboard', 'Tableau de Bord'));
  await sleep(10_000);
  const idle = await memory();
  log(`  idle 10 s on the dashboard: ${memoryText(idle)}${pageText(idle.page)}`);
  return { checkpoints, idle, sales };
}

/**
 * The dashboard's markup put in the page and taken out again, `copies` times, with no script
 * object holding any of it: memory before and after.
 */
async function staticCopies(evaluate, memory, log, copies) {
  await evaluate(changePage('dashboard', 'Tableau de Bord'));
  await sleep(2000);
  const before = await memory();
  await evaluate(`
    const page = document.querySelector('[data-frame-page]');
    const markup = page.innerHTML;
    const box = document.createElement('div');
    page.parentElement.append(box);
    for (let i = 0; i < ${copies}; i++) {
      box.innerHTML = markup;
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
      box.innerHTML = '';
      await new Promise((done) => setTimeout(done, 50));
    }
    box.remove();
    return true;`);
  await sleep(2000);
  const after = await memory();
  log(`  dashboard markup put in and taken out ${copies} times without script:`);
  log(`    before ${memoryText(before)}`);
  log(`    after  ${memoryText(after)}`);
}

// ---------------------------------------------------------------- headless Chromium
const markSignIn = `
  (() => {
    const look = () => {
      if (!document.querySelector('[data-frame="signed-out"] form')) return false;
      observer.disconnect();
      requestAnimationFrame(() => requestAnimationFrame(() => {
        window.__signInPainted = performance.timeOrigin + performance.now();
      }));
      return true;
    };
    const observer = new MutationObserver(look);
    const start = () => look() || observer.observe(document.documentElement, { childList: true, subtree: true });
    if (document.documentElement) start(); else document.addEventListener('DOMContentLoaded', start);
  })();`;

async function launchChromium(profile, origin) {
  const started = Date.now();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 790 },
    args: [
      '--no-sandbox',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  await context.addInitScript(markSignIn);
  const page = context.pages()[0] ?? (await context.newPage());
  page.setDefaultTimeout(120_000);
  const devtools = await context.newCDPSession(page);
  const shown = Date.now();
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.__signInPainted !== undefined);
  const painted = await page.evaluate(() => window.__signInPainted);
  const fcp = await page.evaluate(() => {
    const paint = performance
      .getEntriesByType('paint')
      .find((e) => e.name === 'first-contentful-paint');
    return paint ? performance.timeOrigin + paint.startTime : -1;
  });
  return {
    context,
    page,
    evaluate: (body) => page.evaluate(`(async () => { ${body} })()`),
    figures: {
      shown: shown - started,
      fcp: fcp > 0 ? fcp - started : NaN,
      painted: painted - started,
    },
    // After a full collection, with the page's script heap and DOM counters: what the front
    // end itself keeps.
    async memory() {
      await devtools.send('HeapProfiler.collectGarbage');
      const { usedSize } = await devtools.send('Runtime.getHeapUsage');
      const counters = await devtools.send('Memory.getDOMCounters');
      const browserPid = [...processTable()].find(
        ([, p]) => p.command.includes(profile) && !p.command.includes('--type='),
      )?.[0];
      return {
        ...memoryOf(
          browserPid ?? 0,
          (command) =>
            command.includes('--type=renderer') && !command.includes('--extension-process'),
        ),
        page: {
          heap: usedSize,
          nodes: counters.nodes,
          listeners: counters.jsEventListeners,
        },
      };
    },
  };
}

// ---------------------------------------------------------------- run
const watcher = buildTool('screen_watch', ['-lX11', '-lXext']);
const display = await startDisplay();
await sleep(1500);
const server = await serveBench();
const log = (line) => console.log(line);
const results = {
  window: { fresh: [], restart: [], steps: [] },
  chromium: { fresh: [], restart: [], steps: [] },
};
let windowDay;
let chromiumDay;
try {
  for (let run = 0; run < runs; run++) {
    if (!engines.includes('window')) break;
    const folders = userFolders();
    const fresh = await launchWindow(display, folders, watcher, webkitEnv);
    results.window.fresh.push(fresh.figures);
    await fresh.close();
    const again = await launchWindow(display, folders, watcher, webkitEnv);
    results.window.restart.push(again.figures);
    const memory = () =>
      memoryOf(again.child.pid, (command) => command.includes('WebKitWebProcess'));
    const last = run === runs - 1;
    if (last) {
      log(
        `window ${Object.keys(webkitEnv).length ? JSON.stringify(webkitEnv) : '(the drawing path the shell chooses)'}${pageCss ? ` page style ${pageCss}` : ''}:`,
      );
      await sleep(2000);
    }
    const atSignIn = memory();
    if (last) log(`  sign-in screen: ${memoryText(atSignIn)}`);
    await enter(again.control.evaluate);
    results.window.steps.push(await firstSteps(again.control.evaluate, again.seen));
    if (last)
      windowDay = {
        atSignIn,
        ...(await shopDay(again.control.evaluate, memory, log)),
      };
    if (last && process.env.BENCH_STATIC_COPIES)
      await staticCopies(
        again.control.evaluate,
        memory,
        log,
        Number(process.env.BENCH_STATIC_COPIES),
      );
    await again.close();
    rmSync(folders.base, { recursive: true, force: true });
  }
  for (let run = 0; run < runs; run++) {
    if (!engines.includes('chromium')) break;
    const profile = mkdtempSync(join(tmpdir(), 'velkaro-day-chromium-'));
    const cold = await launchChromium(profile, server.origin);
    results.chromium.fresh.push(cold.figures);
    await cold.context.close();
    const warm = await launchChromium(profile, server.origin);
    results.chromium.restart.push(warm.figures);
    const last = run === runs - 1;
    if (last) {
      log('headless Chromium:');
      await sleep(2000);
    }
    const atSignIn = last ? await warm.memory() : undefined;
    if (last) log(`  sign-in screen: ${memoryText(atSignIn)}${pageText(atSignIn.page)}`);
    await enter(warm.evaluate);
    results.chromium.steps.push(await firstSteps(warm.evaluate, undefined));
    if (last)
      chromiumDay = {
        atSignIn,
        ...(await shopDay(warm.evaluate, warm.memory, log)),
      };
    if (last && process.env.BENCH_STATIC_COPIES)
      await staticCopies(warm.evaluate, warm.memory, log, Number(process.env.BENCH_STATIC_COPIES));
    await warm.context.close();
    rmSync(profile, { recursive: true, force: true });
  }
} finally {
  display.stop();
  await server.close?.();
}

// ---------------------------------------------------------------- report
const ms = (value) => (Number.isFinite(value) ? `${Math.round(value)} ms` : '—').padStart(9);
const row = (label, windowValues, chromiumValues) =>
  console.log(`${label.padEnd(44)} ${ms(median(windowValues))} ${ms(median(chromiumValues))}`);
console.log('');
console.log(
  `medians of ${runs} starts; the day's steps, in each start: first dialog 1, sales 3, page changes 5`,
);
console.log(`${''.padEnd(44)} ${'window'.padStart(9)} ${'Chromium'.padStart(9)}`);
const pick = (list, key) => list.map((figures) => figures[key]);
row(
  'window shown (Chromium: page opened)',
  pick(results.window.fresh, 'shown'),
  pick(results.chromium.fresh, 'shown'),
);
for (const kind of ['fresh', 'restart']) {
  const name = kind === 'fresh' ? 'fresh profile' : 'restart';
  row(
    `sign-in painted, ${name}, on screen`,
    pick(results.window[kind], 'painted'),
    pick(results.chromium[kind], 'painted'),
  );
  row(
    `  first contentful paint, ${name}`,
    pick(results.window[kind], 'fcp'),
    pick(results.chromium[kind], 'fcp'),
  );
}
for (const [key, label] of [
  ['dialog', 'first dialog after the press'],
  ['sale', 'sale shown after ENREGISTRER VENTE'],
  ['change', 'page change painted'],
]) {
  const [inWindow, inChromium] = [
    results.window.steps.flatMap((steps) => steps[key]),
    results.chromium.steps.flatMap((steps) => steps[key]),
  ];
  row(`${label}, on screen`, pick(inWindow, 'onScreen'), pick(inChromium, 'painted'));
  row(`  in page, built`, pick(inWindow, 'built'), pick(inChromium, 'built'));
  row(`  in page, built and two frames`, pick(inWindow, 'painted'), pick(inChromium, 'painted'));
}
console.log('');
console.log('memory, resident/proportional (MiB)          window                      Chromium');
const memoryRow = (label, a, b) =>
  console.log(`${label.padEnd(30)} ${memoryText(a).padEnd(36)} ${memoryText(b)}`);
memoryRow('sign-in screen', windowDay?.atSignIn, chromiumDay?.atSignIn);
const first = Math.min(30, pageChanges);
memoryRow(
  `after ${first} page changes`,
  windowDay?.checkpoints.get(first),
  chromiumDay?.checkpoints.get(first),
);
memoryRow(
  `after ${pageChanges} changes, ${salesCount} sales`,
  windowDay?.checkpoints.get(pageChanges),
  chromiumDay?.checkpoints.get(pageChanges),
);
memoryRow('idle 10 s after the day', windowDay?.idle, chromiumDay?.idle);
const growth = (day) => {
  if (!day?.checkpoints.has(first) || !day.checkpoints.has(pageChanges)) return '—';
  const [start, end] = [
    day.checkpoints.get(first).web.pss,
    day.checkpoints.get(pageChanges).web.pss,
  ];
  return `${(((end - start) / start) * 100).toFixed(1)} %`;
};
console.log(
  `web process growth (proportional), ${first} → ${pageChanges} changes: window ${growth(windowDay)}, Chromium ${growth(chromiumDay)}`,
);
