// Long-list benchmarks on the generated three-year shop (5,000 products, 20,000 debts and about
// 300,000 journal entries at scale 1), in headless Chromium, each figure on the page's own clock
// (from the user's event to the first frame painted with the result): the products page from
// the click to its first rows and to its totals, scrolling to the end of the product list, one
// search keystroke with the list scrolled to its end, the debts and each period of the journal
// from the click to their first rows. Next to each: its target, and the naive way (every record
// read before the first row) measured in the same run. Then the automatic inventory sheet.
// Prints figures; asserts nothing.
// Usage: BENCH_REUSE=1 node bench/catalogue/catalogue.mjs [scale]
import { resolve } from 'node:path';
import { launchProfile, openAsShopOwner } from '../shop/browser.mjs';
import { benchOutDir, loadAverage, median, prepareBenchShop } from '../shop/figures.mjs';
import { shopDatabaseName } from '../shop/generate.mjs';
import { serveBench } from '../shop/server.mjs';
import { buildApp } from './app.mjs';

const scale = Number(process.argv[2] ?? process.env.BENCH_SCALE ?? 1);
const runs = Number(process.env.BENCH_RUNS ?? 5);
const profileDir = await prepareBenchShop('catalogue', scale);

const lines = [];
/** One figure: its median, every run, the target and the naive way's median. */
function figure(label, values, target, naive) {
  const text =
    `${label.padEnd(52)} ${median(values).toFixed(0).padStart(6)} ms` +
    `  target ${target.padEnd(9)} naive ${naive === undefined ? '-' : `${median(naive).toFixed(0)} ms`}` +
    `  (${values.map((v) => v.toFixed(0)).join(', ')})`;
  lines.push(text);
}

// In every document: `__benchWatch(event, test)` gives, once the next such event has come, the
// time from it to the first frame painted after `test` holds on the page on screen.
function installWatch() {
  const onScreen = (page) => `[data-frame-page="${page}"]`;
  const periodShown = (label) =>
    document.querySelector(
      `${onScreen('accounting')} [aria-label="Période"] button[aria-pressed="true"]`,
    )?.textContent === label && tests.journalRows();
  const tests = {
    productRows: () => document.querySelector(`${onScreen('products')} tr[data-product]`),
    productTotals: () => {
      const value = document.querySelector(`${onScreen('products')} [data-figure="Valeur achat"]`);
      return value && value.textContent !== '…';
    },
    lastProduct: () =>
      document.querySelector(
        `${onScreen('products')} tr[data-product][aria-rowindex="${window.__benchProducts + 1}"]`,
      ),
    searched: () => {
      const rows = [...document.querySelectorAll(`${onScreen('products')} tr[data-product]`)];
      return (
        rows.length > 0 && rows.every((row) => row.dataset.product.toLowerCase().includes('z'))
      );
    },
    creditRows: () => document.querySelector(`${onScreen('credits')} tr[data-credit-id]`),
    // The journal's table holds the chosen period's first slice, drawn where it is in sight
    // and stood in for by blank room below the fold, or the line saying the period is empty.
    journalRows: () =>
      document.querySelector(`${onScreen('accounting')} table[data-journal="ready"] tbody tr`),
    journalWeekRows: () => periodShown('Semaine'),
    journalMonthRows: () => periodShown('Mois'),
    journalAllRows: () => periodShown('Tout'),
    inventoryRows: () =>
      document.querySelector(
        `${onScreen('inventory')} table[data-table="automatic"] tr[aria-rowindex="2"]`,
      ),
  };
  window.__benchWatch = (type, name) =>
    new Promise((done) => {
      document.addEventListener(
        type,
        () => {
          const at = performance.now();
          const check = () => {
            if (!tests[name]()) return;
            observer.disconnect();
            requestAnimationFrame(() => setTimeout(() => done(performance.now() - at)));
          };
          const observer = new MutationObserver(check);
          observer.observe(document.body, {
            childList: true,
            subtree: true,
            characterData: true,
            attributes: true,
          });
          check();
        },
        { capture: true, once: true },
      );
    });
}

const appDir = await buildApp(resolve(benchOutDir, 'catalogue-app'));
const server = await serveBench({ appDir });
const context = await launchProfile(profileDir);
try {
  const page = await openAsShopOwner(context, server.origin, shopDatabaseName);
  await page.addInitScript(installWatch);
  await page.reload();
  await page.locator('[data-frame="signed-in"]').waitFor();

  // The naive way, in the same run: every record of the list read before its first row.
  const reads = await page.evaluate(
    async ({ name, runs }) => {
      const db = await globalThis.__openDatabase(name);
      const ask = globalThis.__request;
      const index = (store, name) => db.transaction(store).objectStore(store).index(name);
      const time = async (work, count) => {
        const times = [];
        for (let i = 0; i < count; i++) {
          const started = performance.now();
          await work();
          times.push(performance.now() - started);
        }
        return times;
      };
      const result = {
        counts: {
          products: await ask(index('products', 'name').count()),
          credits: await ask(index('credits', 'date').count()),
          journal: await ask(index('financialTransactions', 'date').count()),
        },
        // The page's own first read, for comparison: 40 products and the count.
        productsFirst: await time(
          () =>
            Promise.all([
              ask(index('products', 'name').getAll(null, 40)),
              ask(index('products', 'name').count()),
            ]),
          runs,
        ),
        products: await time(() => ask(index('products', 'name').getAll()), runs),
        credits: await time(async () => {
          const credits = (await ask(index('credits', 'date').getAll())).reverse();
          const ids = [...new Set(credits.map((c) => c.contactId))];
          const contacts = db.transaction('contacts').objectStore('contacts');
          await Promise.all(ids.map((id) => ask(contacts.get(id))));
        }, runs),
        // The week and the month read whole through the date index, before their first row.
        journalWeek: await time(() => {
          const from = new Date();
          from.setDate(from.getDate() - 7);
          return ask(index('financialTransactions', 'date').getAll(IDBKeyRange.lowerBound(from)));
        }, runs),
        journalMonth: await time(() => {
          const now = new Date();
          const from = new Date(now.getFullYear(), now.getMonth(), 1);
          const to = new Date(now.getFullYear(), now.getMonth() + 1, 0, 23, 59, 59, 999);
          return ask(index('financialTransactions', 'date').getAll(IDBKeyRange.bound(from, to)));
        }, runs),
        // The whole journal is long to read: once is enough to compare.
        journal: await time(async () => {
          const today = new Date();
          today.setHours(0, 0, 0, 0);
          (await ask(index('financialTransactions', 'date').getAll())).filter(
            (entry) => entry.date >= today,
          );
        }, 1),
      };
      db.close();
      return result;
    },
    { name: shopDatabaseName, runs },
  );
  const { counts } = reads;
  await page.evaluate((count) => (window.__benchProducts = count), counts.products);
  console.log(
    `shop x${scale}: ${counts.products} products, ${counts.credits} debts, ${counts.journal} journal entries`,
  );

  const nav = (label) => page.locator('[data-sidebar-nav] button', { hasText: label }).first();
  // The watch is armed without waiting for it: the page answers once the event has come.
  const arm = (type, test, slot) =>
    page.evaluate(
      ([type, test, slot]) => {
        window[slot] = window.__benchWatch(type, test);
      },
      [type, test, slot],
    );
  // A result that does not come within 30 s is lost, not waited for.
  const result = (slot) =>
    page.evaluate(
      (slot) =>
        Promise.race([window[slot], new Promise((done) => setTimeout(() => done(NaN), 30_000))]),
      slot,
    );
  // Leaves for a light page and lets it settle, so that each click starts from rest.
  const rest = async () => {
    await nav('Mon profil').click();
    await page.locator('[data-frame-page="profile"]').waitFor();
    await page.waitForTimeout(500);
  };

  const times = {
    open: [],
    totals: [],
    scroll: [],
    keystroke: [],
    credits: [],
    journal: [],
    journalWeek: [],
    journalMonth: [],
    journalAll: [],
    sheet: [],
  };
  await page.waitForTimeout(scale >= 1 ? 3000 : 1000);
  const loadBefore = loadAverage();
  for (let run = 0; run < runs; run++) {
    await rest();
    await arm('click', 'productRows', '__open');
    await arm('click', 'productTotals', '__totals');
    await nav('Produits').click();
    times.open.push(await result('__open'));
    times.totals.push(await result('__totals'));

    // Dragging the scroll bar to the bottom: the page area jumps to the end of the list.
    await arm('scroll', 'lastProduct', '__scroll');
    await page.locator('[data-frame-page="products"]').evaluate((node) => {
      for (let box = node.parentElement; box; box = box.parentElement) {
        const scrolls = /auto|scroll/.test(getComputedStyle(box).overflowY);
        if (scrolls && box.scrollHeight > box.clientHeight + 1) {
          const table = node.querySelector('table[data-table="products"] tbody');
          box.scrollTop +=
            table.getBoundingClientRect().bottom - box.getBoundingClientRect().bottom;
          return;
        }
      }
    });
    times.scroll.push(await result('__scroll'));

    // One keystroke ("z": only the Riz and Lazan products hold it), the list at its end.
    const search = page.getByPlaceholder('Recherche instantanée par nom ou unité...');
    await arm('keydown', 'searched', '__search');
    await search.press('z');
    times.keystroke.push(await result('__search'));

    await rest();
    await arm('click', 'creditRows', '__credits');
    await nav('Dettes').click();
    times.credits.push(await result('__credits'));

    await rest();
    await arm('click', 'journalRows', '__journal');
    await nav('Comptabilité').click();
    times.journal.push(await result('__journal'));
    for (const [label, test, slot] of [
      ['Semaine', 'journalWeekRows', 'journalWeek'],
      ['Mois', 'journalMonthRows', 'journalMonth'],
      ['Tout', 'journalAllRows', 'journalAll'],
    ]) {
      await page.waitForTimeout(300);
      await arm('click', test, `__${slot}`);
      await page
        .locator('[data-frame-page="accounting"] [aria-label="Période"] button', { hasText: label })
        .click();
      times[slot].push(await result(`__${slot}`));
    }

    await rest();
    await nav('Inventaire').click();
    await page
      .locator('[data-frame-page="inventory"] table[data-table="automatic"] tr[aria-rowindex="2"]')
      .waitFor();
    const download = page.waitForEvent('download');
    const clicked = performance.now();
    await page.locator('[data-frame-page="inventory"] [data-action="automatic-pdf"]').click();
    await download;
    times.sheet.push(performance.now() - clicked);
  }

  console.log(`\n${runs} runs, medians, page's clock (event to first frame painted):`);
  figure('products page: click to first rows painted', times.open, '≤ 230 ms', reads.products);
  figure('products page: click to totals painted', times.totals, 'after rows', reads.products);
  figure('products page: scroll to the end of the list', times.scroll, '< 1000 ms');
  figure('products page: one keystroke, list at its end', times.keystroke, '< 50 ms');
  figure('debts page: click to first rows painted', times.credits, '≤ 230 ms', reads.credits);
  figure('journal (Jour): click to first rows painted', times.journal, '≤ 230 ms', reads.journal);
  figure(
    'journal: Semaine, click to first rows painted',
    times.journalWeek,
    '≤ 230 ms',
    reads.journalWeek,
  );
  figure(
    'journal: Mois, click to first rows painted',
    times.journalMonth,
    '≤ 230 ms',
    reads.journalMonth,
  );
  figure('journal: Tout, click to first rows painted', times.journalAll, '≤ 230 ms', reads.journal);
  figure('automatic inventory sheet, click to download', times.sheet, '-');
  console.log(`load average (1, 5, 15 min): ${loadBefore} before the runs, ${loadAverage()} after`);
  for (const line of lines) console.log(line);
  console.log(
    `\nnaive reads: every product ${median(reads.products).toFixed(0)} ms (first 40 + count: ${median(
      reads.productsFirst,
    ).toFixed(0)} ms); every debt with its contacts ${median(reads.credits).toFixed(
      0,
    )} ms; the whole journal, filtered to today, ${median(reads.journal).toFixed(0)} ms`,
  );
} finally {
  await context.close();
  await server.close();
}
