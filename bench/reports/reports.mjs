// Report benchmarks on the generated three-year shop: for the dashboard, the accounting page
// ("Jour" and "Tout") and the activity page, the time from the click to the first rows and
// figures painted, and from a new sale stored to the figures updated; then the same figures
// computed naively from whole stores, in the same run. Prints figures; asserts nothing.
// Usage: node bench/reports/reports.mjs [scale]   (build the front end first; BENCH_PORT sets
// the origin's port, BENCH_REUSE=1 measures again on the shop of an earlier run)
import { existsSync } from 'node:fs';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { launchProfile, openAsShopOwner } from '../shop/browser.mjs';
import { showFigures } from '../shop/figures.mjs';
import { buildShop, shopDatabaseName } from '../shop/generate.mjs';
import { frontendDist, serveBench } from '../shop/server.mjs';

const scale = Number(process.argv[2] ?? process.env.BENCH_SCALE ?? 1);
const runs = 3;
const outDir = resolve(import.meta.dirname, '../out');
const profileDir = resolve(outDir, `profile-reports-x${scale}`);
const marker = resolve(profileDir, 'reports-bench.json');

if (!existsSync(resolve(frontendDist, 'index.html'))) {
  throw new Error('frontend/dist is missing: run npm run build in frontend first');
}
await mkdir(outDir, { recursive: true });
let generated;
if (process.env.BENCH_REUSE === '1' && existsSync(marker)) {
  generated = JSON.parse(await readFile(marker, 'utf8'));
  console.log(`reusing the shop generated earlier in ${profileDir}`);
} else {
  generated = await buildShop({ profileDir, schemaVersion: 11, scale });
  await writeFile(marker, JSON.stringify(generated));
  console.log(`shop generated in ${generated.seconds.toFixed(1)} s`);
}
for (const store of [
  'products',
  'stockMovements',
  'sales',
  'credits',
  'financialTransactions',
  'activityLogs',
]) {
  console.log(`  ${store.padEnd(22)} ${String(generated.counts[store] ?? 0).padStart(9)}`);
}

const show = (label, values) => showFigures(label, values, 64);

/** In the page: waits until `ready()` holds after calling `act()`, and gives the time taken. */
function timeUntil(page, act, ready) {
  return page.evaluate(
    ({ act, ready }) =>
      new Promise((done, fail) => {
        const isReady = new Function(`return (${ready})()`);
        const started = performance.now();
        const timer = setTimeout(() => {
          observer.disconnect();
          fail(new Error('not ready after 60 s'));
        }, 60_000);
        const check = () => {
          if (!isReady()) return;
          observer.disconnect();
          clearTimeout(timer);
          // The time of the frame that paints the result.
          requestAnimationFrame(() => done(performance.now() - started));
        };
        const observer = new MutationObserver(check);
        observer.observe(document.body, {
          childList: true,
          subtree: true,
          characterData: true,
          attributes: true,
        });
        new Function(`return (${act})()`)();
        check();
      }),
    { act: act.toString(), ready: ready.toString() },
  );
}

const clickNav = (label) => `() => [...document.querySelectorAll("[data-sidebar-nav] button")]
  .find((button) => button.textContent.includes(${JSON.stringify(label)})).click()`;

const dashboardReady = () =>
  document.querySelector('[data-frame-page="dashboard"]') !== null &&
  document.querySelectorAll('[data-frame-page="dashboard"] [data-figure="ready"]').length === 9 &&
  document.querySelector('[data-recent-sales="ready"] tbody tr') !== null;
const journalReady = () =>
  document.querySelector('[data-frame-page="accounting"] [data-journal="ready"] tbody tr') !==
    null &&
  document.querySelectorAll('[data-frame-page="accounting"] [data-figure="ready"]').length === 3;
const rowsReady = () =>
  document.querySelector('[data-frame-page="accounting"] [data-journal="ready"] tbody tr') !== null;
const activityReady = () =>
  document.querySelector('[data-frame-page="activity"] [data-activity="ready"] tbody tr') !== null;

/**
 * In the page: stores a cash sale of 1,000 Ar now with its journal entry through raw
 * IndexedDB, then tells the application's live queries, as another window of the
 * application would; resolves when `ready()` holds on screen.
 */
function timeNewSale(page, ready) {
  return page.evaluate(
    ({ name, ready }) =>
      new Promise((done, fail) => {
        const isReady = new Function(`return (${ready})()`);
        const request = indexedDB.open(name);
        request.onerror = () => fail(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const tx = db.transaction(['sales', 'financialTransactions'], 'readwrite');
          const now = new Date();
          const started = performance.now();
          const add = tx.objectStore('sales').add({
            date: now,
            totalAmount: 1000,
            totalProfit: 200,
            paymentMethod: 'ESPECE',
            paymentDate: now,
            isCredit: false,
            isSpecialCustomerProfit: false,
            shiftId: 1,
          });
          add.onsuccess = () =>
            tx.objectStore('financialTransactions').add({
              date: now,
              type: 'RECETTE',
              amount: 1000,
              category: 'VENTE',
              description: `Vente flash #${add.result}`,
              referenceId: add.result,
              referenceType: 'sale',
              shiftId: 1,
            });
          tx.oncomplete = () => {
            db.close();
            const observer = new MutationObserver(() => {
              if (!isReady()) return;
              observer.disconnect();
              requestAnimationFrame(() => done(performance.now() - started));
            });
            observer.observe(document.body, {
              childList: true,
              subtree: true,
              characterData: true,
            });
            // What Dexie sends between windows after a write: every live query reads again.
            new BroadcastChannel('x-storagemutated-1').postMessage({
              all: { from: -Infinity, to: [[]], d: 1 },
            });
          };
        };
      }),
    { name: shopDatabaseName, ready: ready.toString() },
  );
}

const server = await serveBench();
const context = await launchProfile(profileDir);
try {
  const page = await openAsShopOwner(context, server.origin, shopDatabaseName);

  const times = {
    dashboard: [],
    dashboardSale: [],
    jour: [],
    journalSale: [],
    toutRows: [],
    tout: [],
    toutAgain: [],
    toutSale: [],
    toutGrow: [],
    activity: [],
  };
  for (let run = 0; run < runs; run++) {
    await page.reload();
    await page.locator('[data-frame="signed-in"]').waitFor();
    await page.waitForFunction(dashboardReady);
    // From another page back to the dashboard, as after a day's first sign-in.
    await page.evaluate(new Function(`return (${clickNav('Mon profil')})()`));
    await page.locator('[data-frame-page="profile"]').waitFor();
    await page.waitForTimeout(500);
    times.dashboard.push(await timeUntil(page, clickNav('Tableau de Bord'), dashboardReady));
    const daySales = () =>
      document.querySelector('[aria-label="Ventes du Jour"] [data-figure]').textContent;
    const before = await page.evaluate(daySales);
    times.dashboardSale.push(
      await timeNewSale(page, `() => (${daySales})() !== ${JSON.stringify(before)}`),
    );

    await page.waitForTimeout(300);
    times.jour.push(await timeUntil(page, clickNav('Comptabilit'), journalReady));
    const income = () =>
      document.querySelector('[aria-label="Recettes Totales"] [data-figure]').textContent;
    let incomeBefore = await page.evaluate(income);
    times.journalSale.push(
      await timeNewSale(page, `() => (${income})() !== ${JSON.stringify(incomeBefore)}`),
    );
    await page.waitForTimeout(300);
    const clickPeriod = (label) =>
      `() => [...document.querySelectorAll("button")].find((b) => b.textContent === "${label}").click()`;
    const pressed = (label) =>
      `() => document.querySelector('[aria-pressed="true"]')?.textContent === "${label}"`;
    const rowsTime = await timeUntil(
      page,
      clickPeriod('Tout'),
      `() => (${pressed('Tout')})() && (${rowsReady})()`,
    );
    times.toutRows.push(rowsTime);
    times.tout.push(rowsTime + (await timeUntil(page, '() => {}', journalReady)));
    incomeBefore = await page.evaluate(income);
    times.toutSale.push(
      await timeNewSale(page, `() => (${income})() !== ${JSON.stringify(incomeBefore)}`),
    );
    // Scrolling to the end of the drawn rows draws the next slice.
    const rows = () => document.querySelectorAll('[data-journal="ready"] tbody tr').length;
    const drawn = await page.evaluate(rows);
    times.toutGrow.push(
      await timeUntil(
        page,
        `() => document.querySelector('[data-journal="ready"] tbody tr:last-child').scrollIntoView()`,
        `() => (${rows})() > ${drawn}`,
      ),
    );

    // Back to the day, then the whole journal again: its totals are kept for the session.
    await timeUntil(
      page,
      clickPeriod('Jour'),
      `() => (${pressed('Jour')})() && (${journalReady})()`,
    );
    times.toutAgain.push(
      await timeUntil(
        page,
        clickPeriod('Tout'),
        `() => (${pressed('Tout')})() && (${journalReady})()`,
      ),
    );

    await page.waitForTimeout(300);
    times.activity.push(await timeUntil(page, clickNav('activit'), activityReady));
  }

  console.log(`\nin the application (${runs} runs, click or new sale to the result painted):`);
  show('dashboard: all figures, recent sales and low stock', times.dashboard);
  show("dashboard: day's sales updated after a new sale", times.dashboardSale);
  show('accounting, Jour: first rows and totals', times.jour);
  show('accounting, Jour: totals updated after a new sale', times.journalSale);
  show('accounting, Tout: first rows', times.toutRows);
  show('accounting, Tout: rows and totals, first time in the session', times.tout);
  show('accounting, Tout: rows and totals, again in the session', times.toutAgain);
  show('accounting, Tout: totals updated after a new sale', times.toutSale);
  show('accounting, Tout: next slice of rows after scrolling to the end', times.toutGrow);
  show('activity page: newest entries', times.activity);
  console.log("  (page changes include the frame's 0.2 s exit and entry animations)");

  // The same figures computed naively: every record of the stores read and tested.
  const naive = await page.evaluate(
    async ({ name, runs }) => {
      const db = await globalThis.__openDatabase(name);
      const all = (store) =>
        new Promise((done, fail) => {
          const request = db.transaction(store).objectStore(store).getAll();
          request.onsuccess = () => done(request.result);
          request.onerror = () => fail(request.error);
        });
      const day = new Date();
      const from = new Date(day.getFullYear(), day.getMonth(), day.getDate()).getTime();
      const to = from + 86_400_000 - 1;
      const inDay = (date) => date instanceof Date && date >= from && date <= to;
      const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
      const cases = {
        'dashboard figures from whole stores': async () => {
          const [products, movements, sales, credits] = await Promise.all(
            ['products', 'stockMovements', 'sales', 'credits'].map(all),
          );
          const today = sales.filter((s) => inDay(s.date));
          const stock = new Map(products.map((p) => [p.id, num(p.currentStock)]));
          for (const m of movements.filter((m) => m.date > to).sort((a, b) => b.date - a.date)) {
            if (m.type === 'ADJUST') stock.set(m.productId, num(m.previousStock));
          }
          return {
            sales: today.reduce((t, s) => t + num(s.totalAmount), 0),
            credits: credits.filter((c) => inDay(c.date) && c.type === 'CREDIT_CLIENT').length,
            recent: [...sales].sort((a, b) => b.date - a.date).slice(0, 10),
            low: products.filter((p) => p.currentStock <= 5),
            stock: stock.size,
          };
        },
        'accounting Tout totals from the whole journal': async () => {
          const entries = await all('financialTransactions');
          entries.sort((a, b) => b.date - a.date);
          let income = 0;
          let expense = 0;
          for (const e of entries) {
            if (e.category === 'FOND_CAISSE_INITIAL') continue;
            if (e.type === 'RECETTE') income += num(e.amount);
            else if (e.type === 'DEPENSE') expense += num(e.amount);
          }
          return income - expense;
        },
        'activity: newest 1,000 from the whole log': async () =>
          (await all('activityLogs')).sort((a, b) => b.createdAt - a.createdAt).slice(0, 1000),
      };
      const results = await globalThis.__timeCases(cases, runs);
      db.close();
      return results;
    },
    { name: shopDatabaseName, runs },
  );
  console.log(`\nnaive reads and sums in the page (${runs} runs):`);
  for (const [label, values] of Object.entries(naive)) show(label, values);
} finally {
  await context.close();
  await server.close();
}
