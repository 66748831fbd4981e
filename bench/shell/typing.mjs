// Typing and clicking on the sales screen in the real window, as users get it, each timed from
// the X input to the pixels it changes (input_probe.c reads the screen about every
// millisecond): a key in the product search and its BackSpace, a product card's click to its
// basket line shown, a key in a basket quantity and its BackSpace, a key in the newest line's
// "Vente par montant (Ar)" and its BackSpace, "+" on a line; and, in the same run, the same key
// typed into a plain WebKitGTK page holding one input, at the same window size and with the same
// drawing path, beside it on the screen: each run of a step follows a key into the plain page,
// so both share the load of the moment. The shop holds a few hundred products, an open shift and
// its sales; nothing is added to the page (its caret blinks as users see it: typing shows it
// solid, and a median is not moved by a blink that falls in a run now and then). The program is
// the test variant, which differs from the product only by its control socket, through which
// the bench sets the shop up and reads where things stand. Prints figures only, with the load
// average. Usage: node bench/shell/typing.mjs [runs]   (default 20; needs build/velkaro-test)
// BENCH_WINDOW_SIZE=1100x700 sizes the main window (default: its own 1280 × 820);
// BENCH_PAGE_CSS="rule" adds a style rule to the sales screen, to weigh what a rule costs;
// BENCH_STEPS=search,card,quantity,amount,plus runs only the steps named.
import { execFile, spawn } from 'node:child_process';
import { existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import {
  buildPlainWebView,
  buildTool,
  changePage,
  enter,
  helpers,
  launchWindow,
  outDir,
  processTree,
  programEnv,
  sleep,
  startDisplay,
  testVariant,
  userFolders,
} from './window.mjs';

const run = promisify(execFile);
const runs = Number(process.argv[2] ?? 20);
if (!existsSync(testVariant))
  throw new Error(`${testVariant} is missing: run scripts/build.sh test`);
const windowSize = process.env.BENCH_WINDOW_SIZE;
const only = (step) =>
  !process.env.BENCH_STEPS || process.env.BENCH_STEPS.split(',').includes(step);

const probe = buildTool('input_probe', ['-lX11', '-lXext', '-lXtst']);
const watcher = buildTool('screen_watch', ['-lX11', '-lXext']);
const plainBinary = buildPlainWebView();

const plainPage = join(outDir, 'plain_input.html');
writeFileSync(
  plainPage,
  `<!doctype html><meta charset="utf-8"><style>body{margin:0;font:16px sans-serif}
  input{position:absolute;left:40px;top:40px;width:400px;height:36px;font:inherit}</style>
  <input id="field" autocomplete="off">`,
);

// Four hundred products sold by weight, as in a shop's grid: two cards of them are clicked,
// and the search finds some of them.
const kinds = ['RIZ', 'HUILE', 'SUCRE', 'FARINE', 'SEL', 'SAVON', 'CAFÉ', 'LAIT'];
const typingProducts = Array.from({ length: 400 }, (_, i) => ({
  name: `${kinds[i % kinds.length]} ${String(i + 1).padStart(3, '0')}`,
  unit: 'autre',
  otherUnit: 'KG',
  buyPrice: 2000,
  sellPrice: 2500,
  currentStock: 100000,
  allowFractionSale: true,
  productType: '',
}));

/** An open shift and fifteen cash sales of two lines each, with their journal entries. */
const openShiftWithSales = `${helpers}
  const db = await new Promise((done, fail) => {
    const request = indexedDB.open(${JSON.stringify('MorveloDbClean202607V2')});
    request.onsuccess = () => done(request.result);
    request.onerror = () => fail(request.error);
  });
  const stores = ['shifts', 'sales', 'saleItems', 'financialTransactions', 'products'];
  await new Promise((done, fail) => {
    const tx = db.transaction(stores, 'readwrite');
    const store = (name) => tx.objectStore(name);
    const opened = new Date(Date.now() - 3 * 3600 * 1000);
    const products = store('products').getAllKeys();
    products.onsuccess = () => {
      const ids = products.result;
      const shift = store('shifts').add({ openDate: opened, openBalance: 50000, status: 'OUVERT' });
      shift.onsuccess = () => {
        for (let n = 0; n < 15; n++) {
          const date = new Date(opened.getTime() + (n + 1) * 600000);
          const total = 2 * 2500 + 2500 * 0.5;
          const sale = store('sales').add({
            date, paymentDate: date, totalAmount: total, totalProfit: total * 0.2,
            paymentMethod: 'ESPECE', isCredit: false, isSpecialCustomerProfit: false,
            shiftId: shift.result, createdByUserId: 1,
          });
          sale.onsuccess = () => {
            for (const [k, quantity] of [[0, 2], [1, 0.5]]) {
              store('saleItems').add({
                saleId: sale.result, productId: ids[(n * 2 + k) % ids.length], quantity,
                priceAtSale: 2500, costAtSale: 2000, profitAtSale: 500 * quantity,
              });
            }
            store('financialTransactions').add({
              date, type: 'RECETTE', amount: total, category: 'VENTE',
              description: 'Vente #' + sale.result, shiftId: shift.result,
              referenceId: sale.result, referenceType: 'sale',
            });
          };
        }
      };
    };
    tx.oncomplete = done;
    tx.onerror = () => fail(tx.error);
  });
  db.close();
  return true;`;

const median = (values) =>
  values.length ? [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] : NaN;
const quantile = (values, q) =>
  [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * q))];
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

async function x(display, command, ...args) {
  const { stdout } = await run(command, args, { env: { ...process.env, DISPLAY: display.name } });
  return stdout;
}

/** Screen position of a window's content, by its name. */
async function windowOrigin(display, name) {
  for (let tries = 0; ; tries++) {
    try {
      const id = (await x(display, 'xdotool', 'search', '--onlyvisible', '--name', name))
        .trim()
        .split('\n')[0];
      const geometry = await x(display, 'xdotool', 'getwindowgeometry', '--shell', id);
      const value = (key) => Number(new RegExp(`^${key}=(\\d+)`, 'm').exec(geometry)[1]);
      return { id, x: value('X'), y: value('Y') };
    } catch (error) {
      if (tries > 100) throw error;
      await sleep(100);
    }
  }
}

/** Runs the probe: an action, then when each rectangle's pixels first and last changed. */
async function measure(display, action, rects, quiet = 300) {
  const text = await x(
    display,
    probe,
    String(quiet),
    action,
    ...rects.map((r) => [r.x, r.y, r.width, r.height].map(Math.round).join(',')),
  );
  return text
    .trim()
    .split('\n')
    .map((line) => {
      const [, first, last] = line.split(' ').map(Number);
      return { first, last };
    });
}

const centre = (r) => `${Math.round(r.x + r.width / 2)},${Math.round(r.y + r.height / 2)}`;

/** Clicks a place to give its window (and field) the focus, and lets the window settle. */
async function focusAt(display, rect) {
  const [px, py] = centre(rect).split(',');
  await x(display, 'xdotool', 'mousemove', px, py, 'click', '1');
  await sleep(400);
}

/** Moves a window to a place of the screen, so that the two windows stand side by side. */
async function placeWindow(display, name, left) {
  const { id } = await windowOrigin(display, name);
  await x(display, 'xdotool', 'windowmove', '--sync', id, String(left), '0');
  await sleep(300);
  return windowOrigin(display, name);
}

// ---------------------------------------------------------------- the plain page
async function openPlainPage(display, env) {
  const folders = userFolders();
  const child = spawn(plainBinary, [plainPage, 'stay'], {
    env: programEnv(display, folders, env),
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  while (!/pid \d+/.test(output)) {
    if (child.exitCode !== null) throw new Error('the plain page ended');
    await sleep(50);
  }
  const origin = await placeWindow(display, '^PLAIN$', plainLeft);
  const field = { x: origin.x + 40, y: origin.y + 40, width: 400, height: 36 };
  return {
    /** One key into the plain page's input, timed; the window is given the focus first. */
    async key() {
      await focusAt(display, field);
      const [typed] = await measure(display, 'key:r', [field]);
      await measure(display, 'key:BackSpace', [field]);
      return typed.first;
    },
    async close() {
      child.kill();
      await new Promise((done) => child.once('exit', done));
      rmSync(folders.base, { recursive: true, force: true });
    },
  };
}

/** The environment variables that WebKit reads for its drawing path, as the shell's web process has them. */
function drawingEnv(shellPid) {
  const env = {};
  for (const pid of processTree(shellPid)) {
    try {
      for (const pair of readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0')) {
        const [name, ...value] = pair.split('=');
        if (name.startsWith('WEBKIT_')) env[name] = value.join('=');
      }
    } catch {
      // ended meanwhile
    }
  }
  return env;
}

// ---------------------------------------------------------------- the sales screen
const rectsOf = (origin) => `${helpers}
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { x: ${origin.x} + r.left, y: ${origin.y} + r.top, width: r.width, height: r.height };
  };
  const search = document.querySelector('input[placeholder^="Recherche instantan"]');
  const grid = document.querySelector('[data-testid="product-card"]').parentElement;
  const lines = [...document.querySelectorAll('[data-testid="basket-line"]')];
  const list = document.querySelector('section[aria-label="Panier"] ul');
  const first = lines[0];
  return {
    header: box(document.querySelector('[data-frame-page] h1')),
    search: box(search),
    grid: box(grid),
    list: box(list),
    cards: [...document.querySelectorAll('[data-testid="product-card"]')].slice(0, 6).map(box),
    quantity: first && box(first.querySelector('input[aria-label="Quantité"]')),
    amount: lines.length ? box(lines[lines.length - 1].querySelector('input[aria-label="Vente par montant (Ar)"]')) : undefined,
    plus: first && box([...first.querySelectorAll('button')].find((b) => b.textContent.trim() === '+')),
  };`;

const fillBasket = (count) => `${helpers}
  const cards = document.querySelectorAll('[data-testid="product-card"]');
  for (let i = cards.length - ${count}; i < cards.length; i++) cards[i].click();
  await until(() => document.querySelectorAll('[data-testid="basket-line"]').length === ${count});
  await frames();
  return true;`;

const removeLastLine = (left) => `${helpers}
  const lines = document.querySelectorAll('[data-testid="basket-line"]');
  lines[lines.length - 1].querySelector('button[aria-label="Retirer la ligne"]').click();
  await until(() => document.querySelectorAll('[data-testid="basket-line"]').length === ${left});
  await frames();
  return true;`;

const addStyle = `
  const style = document.createElement('style');
  style.textContent = ${JSON.stringify(process.env.BENCH_PAGE_CSS ?? '')};
  document.head.append(style);
  return true;`;

/** Each step of the sales screen, with a key into the plain page before each of its runs. */
async function measureAll(display, figures) {
  const folders = userFolders();
  const shell = await launchWindow(display, folders, watcher);
  // The launch's own screen watch would take the processor from the measurements.
  shell.seen.child.kill();
  const evaluate = shell.control.evaluate;
  await enter(evaluate, typingProducts);
  await evaluate(openShiftWithSales);
  let origin = await placeWindow(display, '^VELKARO$', 0);
  if (windowSize) {
    const [width, height] = windowSize.split('x');
    await x(display, 'xdotool', 'windowsize', '--sync', origin.id, width, height);
  }
  await evaluate(changePage('pos', 'Vente Flash'));
  if (process.env.BENCH_PAGE_CSS) await evaluate(addStyle);
  const env = drawingEnv(shell.child.pid);
  const plain = await openPlainPage(display, env);
  await sleep(1000);
  origin = await windowOrigin(display, '^VELKARO$');
  let rects = await evaluate(rectsOf(origin));
  const sample = async (step, timed) => {
    figures[step].plain.push(await plain.key());
    figures[step].window.push(await timed());
    await sleep(150);
  };

  // Search: a key, then BackSpace, into the focused field.
  for (let i = 0; i < (only('search') ? runs : 0); i++) {
    await sample('searchKey', async () => {
      await focusAt(display, rects.search);
      const [typed, grid] = await measure(display, 'key:r', [rects.search, rects.grid]);
      figures.searchGrid.window.push(grid.last);
      await sleep(150);
      const [erased] = await measure(display, 'key:BackSpace', [rects.search, rects.grid]);
      figures.searchBack.window.push(erased.first);
      return typed.first;
    });
  }

  // A card's click to its line in the basket; the basket holds two lines already.
  await evaluate(fillBasket(2));
  await sleep(500);
  rects = await evaluate(rectsOf(origin));
  for (let i = 0; i < (only('card') ? runs : 0); i++) {
    await sample('cardClick', async () => {
      await focusAt(display, rects.header);
      const card = rects.cards[i % 2];
      await x(display, probe, '0', `move:${centre(card)}`);
      await sleep(250);
      const [list] = await measure(display, `click:${centre(card)}`, [rects.list]);
      await evaluate(removeLastLine(2));
      return list.first;
    });
  }

  // A key, then BackSpace, in the first line's quantity and in the newest line's sale by
  // amount; then "+" on the first line.
  for (const [step, key] of [
    ['quantity', '2'],
    ['amount', '5'],
  ]) {
    for (let i = 0; i < (only(step) ? runs : 0); i++) {
      await sample(`${step}Key`, async () => {
        await focusAt(display, rects[step]);
        const [typed] = await measure(display, `key:${key}`, [rects[step]]);
        await sleep(150);
        const [erased] = await measure(display, 'key:BackSpace', [rects[step]]);
        figures[`${step}Back`].window.push(erased.first);
        return typed.first;
      });
    }
  }
  for (let i = 0; i < (only('plus') ? runs : 0); i++) {
    await sample('plus', async () => {
      await focusAt(display, rects.header);
      await x(display, probe, '0', `move:${centre(rects.plus)}`);
      await sleep(250);
      const [quantity] = await measure(display, `click:${centre(rects.plus)}`, [rects.quantity]);
      return quantity.first;
    });
  }
  await plain.close();
  await shell.close();
  rmSync(folders.base, { recursive: true, force: true });
  return env;
}

// ---------------------------------------------------------------- run
const plainLeft = 1320;
const display = await startDisplay('2640x900');
await sleep(1500);
const loadBefore = load();
const steps = [
  'searchKey',
  'searchBack',
  'searchGrid',
  'cardClick',
  'quantityKey',
  'quantityBack',
  'amountKey',
  'amountBack',
  'plus',
];
const figures = Object.fromEntries(steps.map((step) => [step, { window: [], plain: [] }]));
let env;
try {
  env = await measureAll(display, figures);
} finally {
  display.stop();
}
const loadAfter = load();

const ms = (value) => `${Math.round(value)} ms`.padStart(7);
const known = (values) => values.filter((value) => value >= 0);
const allPlain = steps.flatMap((step) => figures[step].plain);
const row = (label, step, against = figures[step].plain.length ? step : 'searchKey') => {
  const values = known(figures[step].window);
  if (!figures[step].window.length) return;
  const missed = figures[step].window.length - values.length;
  const plain = median(figures[against].plain);
  console.log(
    `${label.padEnd(44)} ${ms(median(values))} median ${ms(quantile(values, 0.9))} p90  ${(median(values) / plain).toFixed(2)}× the plain page's ${ms(plain).trim()}${missed ? `  (${missed} without a change)` : ''}`,
  );
};
console.log(
  `VELKARO typing in the real window (${windowSize ?? '1280x820'}, ${typingProducts.length} products, an open shift with 15 sales, caret shown, ${runs} runs each, X input to pixels changed; WebKit drawing: ${JSON.stringify(env)})${process.env.BENCH_PAGE_CSS ? `, page style ${process.env.BENCH_PAGE_CSS}` : ''}`,
);
console.log(
  'Each run of a step follows a key typed into the plain WebKitGTK page (one input, same window size and drawing), so both share the load of the moment.',
);
console.log('');
console.log(
  `${'plain WebKitGTK page, one input: key'.padEnd(44)} ${ms(median(allPlain))} median ${ms(quantile(allPlain, 0.9))} p90`,
);
row('sales search: key shown in the field', 'searchKey');
row('sales search: BackSpace shown in the field', 'searchBack', 'searchKey');
row('  grid filtered after the key (last change)', 'searchGrid', 'searchKey');
row('product card click: basket line shown', 'cardClick');
row('basket quantity: key shown in the field', 'quantityKey');
row('basket quantity: BackSpace shown', 'quantityBack', 'quantityKey');
row('"Vente par montant (Ar)": key shown', 'amountKey');
row('"Vente par montant (Ar)": BackSpace shown', 'amountBack', 'amountKey');
row('"+" on a line: new quantity shown', 'plus');
console.log('');
console.log(
  `load average before ${loadBefore}, after ${loadAfter} (${(await import('node:os')).cpus().length} cores)`,
);
