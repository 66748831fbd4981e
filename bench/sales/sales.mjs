// Sales benchmarks on the generated three-year shop: time from pressing the validation to the
// new sale shown, for a sale of 1 line right after opening the screen, back to back and on an
// idle screen, and for a sale of 20 lines, and the click to the product grid painted, each for
// this build and for an earlier build (same shop, same run); the grid's first data read through
// a limited index range against the whole catalogue read and sorted; then the
// time for the sales history and the shift page to show, for each invoice format, and the reads
// behind those screens through their indexes against whole-store reads. Prints figures only.
// Usage: node bench/sales/sales.mjs [scale]   (build the front end first)
// BENCH_BASE=<commit> names the earlier build to compare with; it must open the shop's database
// version (a build older than the generated shop's schema cannot).
// BENCH_BUILD_ONLY=1 builds that earlier front end and stops (run it before taking the lock);
// BENCH_SALES_ONLY=1 stops after the sale and grid figures.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { mkdir, rm, symlink } from 'node:fs/promises';
import { resolve } from 'node:path';
import { enterAsShopOwner, launchProfile } from '../shop/browser.mjs';
import {
  benchOutDir,
  loadAverage,
  median,
  prepareBenchShop,
  showFigures,
} from '../shop/figures.mjs';
import { shopDatabaseName } from '../shop/generate.mjs';
import { frontendDist, serveBench } from '../shop/server.mjs';

const scale = Number(process.argv[2] ?? process.env.BENCH_SCALE ?? 1);
const runs = 5;
const baseCommit = process.env.BENCH_BASE ?? 'c823cd36257d318dfbd1d119db15e4df985d92d8';
const baseDist = await buildAt(baseCommit);
if (process.env.BENCH_BUILD_ONLY === '1') process.exit(0);
const profileDir = await prepareBenchShop('sales', scale);
const salesOnly = process.env.BENCH_SALES_ONLY === '1';

const show = (label, values) => showFigures(label, values, 60);

/** Whether `path` exists in `commit` (an earlier commit may predate it). */
function inCommit(root, commit, path) {
  try {
    execFileSync('git', ['-C', root, 'cat-file', '-e', `${commit}:${path}`], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

/** The front end as it was at `commit`, built once into bench/out with this tree's packages. */
async function buildAt(commit) {
  const dist = resolve(benchOutDir, `sales-app-${commit.slice(0, 12)}`);
  if (existsSync(resolve(dist, 'index.html'))) return dist;
  const source = resolve(benchOutDir, `sales-source-${commit.slice(0, 12)}`);
  await rm(source, { recursive: true, force: true });
  await mkdir(source, { recursive: true });
  const root = resolve(import.meta.dirname, '../..');
  // The front end's build also reads the application's identity (its version) from config/.
  const paths = ['frontend', 'config'].filter((path) => inCommit(root, commit, path));
  const archive = execFileSync('git', ['-C', root, 'archive', commit, ...paths], {
    maxBuffer: 1 << 30,
  });
  execFileSync('tar', ['-x', '-C', source], { input: archive });
  // Its own packages when they differ from this tree's (a package since removed, say).
  const lock = (dir) => readFileSync(resolve(dir, 'frontend/package-lock.json'), 'utf8');
  if (lock(source) === lock(root)) {
    await symlink(resolve(root, 'frontend/node_modules'), resolve(source, 'frontend/node_modules'));
  } else {
    execFileSync('npm', ['ci', '--prefer-offline', '--no-audit', '--no-fund'], {
      cwd: resolve(source, 'frontend'),
      stdio: 'inherit',
    });
  }
  execFileSync('npx', ['vite', 'build', '--logLevel', 'warn', '--outDir', dist], {
    cwd: resolve(source, 'frontend'),
    stdio: 'inherit',
  });
  return dist;
}

let server = await serveBench();
const context = await launchProfile(profileDir);
try {
  const page = context.pages()[0] ?? (await context.newPage());
  page.setDefaultTimeout(120_000);
  await enterAsShopOwner(page, server.origin, shopDatabaseName);

  const counts = await page.evaluate(async (name) => {
    const db = await globalThis.__openDatabase(name);
    const stores = [
      'products',
      'sales',
      'saleItems',
      'shifts',
      'financialTransactions',
      'contacts',
    ];
    const counted = {};
    for (const store of stores) {
      counted[store] = await new Promise((done) => {
        const request = db.transaction(store).objectStore(store).count();
        request.onsuccess = () => done(request.result);
      });
    }
    db.close();
    return counted;
  }, shopDatabaseName);
  for (const [store, count] of Object.entries(counts)) {
    console.log(`  ${store.padEnd(22)} ${String(count).padStart(9)}`);
  }

  // The grid's first data: its first 60 listed products through a limited range of the name
  // index, against the naive way (every product read, sorted by name, filtered).
  const firstData = await page.evaluate(
    async ({ name, runs }) => {
      const db = await globalThis.__openDatabase(name);
      const request = globalThis.__request;
      const products = () => db.transaction('products').objectStore('products');
      const listed = (p) => !(typeof p.currentStock === 'number' && p.currentStock <= 0);
      const cases = {
        'first 60 cards: limited name-index range': async () => {
          for (let asked = 80; ; asked *= 4) {
            const records = await request(products().index('name').getAll(null, asked));
            const cards = records.filter(listed);
            if (cards.length >= 60 || records.length < asked) return cards.slice(0, 60);
          }
        },
        'first 60 cards: whole catalogue, sorted (naive)': async () =>
          (await request(products().getAll()))
            .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0))
            .filter(listed)
            .slice(0, 60),
      };
      const results = await globalThis.__timeCases(cases, runs);
      db.close();
      return results;
    },
    { name: shopDatabaseName, runs },
  );
  console.log(`\nthe grid's first data, read in the page (${runs} runs):`);
  for (const [label, values] of Object.entries(firstData)) show(label, values);

  const nav = (label) => page.locator('[data-sidebar-nav] button', { hasText: label }).click();
  const overlay = page.locator('[data-tiraso-dialog="true"]');

  /**
   * Opens a page from the sidebar and times, in the page, the click to the first frame painted
   * with `ready()` true (frame animations and the page's code loading included) and the page's
   * own share: from its element being shown to that frame.
   */
  async function timeNav(label, pageId, ready) {
    return page.evaluate(
      ({ label, pageId, ready }) =>
        new Promise((done) => {
          const isReady = new Function(`return (${ready})()`);
          let mounted;
          const check = () => {
            const element = document.querySelector(`[data-frame-page="${pageId}"]`);
            if (mounted === undefined && element?.querySelector('h1')) mounted = performance.now();
            if (mounted !== undefined && isReady()) {
              observer.disconnect();
              // The frame that shows it is painted before a task queued from its animation frame.
              requestAnimationFrame(() =>
                setTimeout(() => {
                  const now = performance.now();
                  done({ total: now - clicked, own: now - mounted });
                }),
              );
            }
          };
          const observer = new MutationObserver(check);
          observer.observe(document.body, {
            childList: true,
            subtree: true,
            characterData: true,
          });
          const button = [...document.querySelectorAll('[data-sidebar-nav] button')].find(
            (candidate) => candidate.textContent.includes(label),
          );
          const clicked = performance.now();
          button.click();
        }),
      { label, pageId, ready: ready.toString() },
    );
  }

  /** Fills the basket with `lines` products taken from the top of the grid. */
  async function fillBasket(lines) {
    const cards = page.locator('[data-testid="product-card"]');
    let index = 0;
    while ((await page.locator('[data-testid="basket-line"]').count()) < lines) {
      await cards.nth(index).click();
      index += 1;
      if (await overlay.isVisible()) await page.keyboard.press('Enter');
    }
  }

  /** Time measured in the page: from the press of the validation to the new sale on screen. */
  async function timeSale(lines) {
    await fillBasket(lines);
    await page.evaluate(() => {
      const button = [...document.querySelectorAll('button')].find(
        (candidate) => candidate.textContent === 'ENREGISTRER VENTE',
      );
      const title = () =>
        [...document.querySelectorAll('h2')].find((h) => /^Vente #\d+$/.test(h.textContent))
          ?.textContent;
      const before = title();
      window.__saleShown = new Promise((done) => {
        button.addEventListener(
          'click',
          () => {
            const pressed = performance.now();
            const check = () => {
              const total = document.querySelector('[data-testid="basket-total"]')?.textContent;
              if (title() && title() !== before && total === '0 Ar') {
                observer.disconnect();
                done(performance.now() - pressed);
              }
            };
            const observer = new MutationObserver(check);
            observer.observe(document.body, {
              childList: true,
              subtree: true,
              characterData: true,
            });
          },
          { once: true, capture: true },
        );
      });
    });
    await page.getByRole('button', { name: 'ENREGISTRER VENTE' }).click();
    return page.evaluate(() => window.__saleShown);
  }

  async function timeInvoice(button) {
    const download = page.waitForEvent('download');
    const started = performance.now();
    await page
      .getByRole('region', { name: 'Vente sélectionnée' })
      .getByRole('button', { name: button })
      .click();
    const failed = overlay.waitFor().then(async () => {
      throw new Error(`${button}: ${await overlay.textContent()}`);
    });
    await Promise.race([download, failed]);
    return performance.now() - started;
  }

  /** Serves another build on the same origin (the shop's IndexedDB belongs to it). */
  async function serve(appDir) {
    await server.close();
    server = await serveBench({ appDir });
    await page.reload();
    await page.locator('[data-frame="signed-in"]').waitFor();
  }

  async function openShiftWithFund() {
    await nav('Recette');
    const open = page.getByRole('button', { name: 'Ouvrir la Recette' });
    const close = page.getByRole('button', { name: 'Fermer la Recette' });
    // Once the page has read its shifts: an earlier build showed the opening form while
    // reading whether a shift was open.
    await page
      .locator('[data-frame-page="shift"] [aria-label="Historique Récent"] li')
      .first()
      .waitFor();
    await page.waitForTimeout(300);
    await open.or(close).waitFor();
    if (await open.isVisible()) {
      await page.getByLabel('Fond de caisse initial (Ar)').fill('50000');
      await open.click();
      await overlay.waitFor();
      await page.keyboard.press('Enter');
      await close.waitFor();
    }
  }

  const openSalesScreen = async () => {
    await nav('Tableau');
    // Let the frame's own start-up reads finish, as they would before a user's first click.
    await page.waitForTimeout(1500);
    return timeNav(
      'Vente Flash',
      'pos',
      () => document.querySelector('[data-testid="product-card"]') !== null,
    );
  };

  /** The four sale figures of one build, `runs` times each. */
  async function saleFigures() {
    const times = { opened: [], backToBack: [], idle: [], twenty: [], pos: [] };
    await openShiftWithFund();
    for (let run = 0; run < runs; run++) {
      await page.reload();
      await page.locator('[data-frame="signed-in"]').waitFor();
      times.pos.push((await openSalesScreen()).total);
      // As soon as the first card shows, as a cashier in a hurry would.
      times.opened.push(await timeSale(1));
      times.backToBack.push(await timeSale(1));
      await page.waitForTimeout(2000);
      times.idle.push(await timeSale(1));
      times.twenty.push(await timeSale(20));
    }
    return times;
  }

  console.log(`\nload average before: ${loadAverage()}`);
  await serve(baseDist);
  const before = await saleFigures();
  await serve(frontendDist);
  const now = await saleFigures();
  console.log(`load average after the sales: ${loadAverage()}`);

  const compare = (label, target, key) =>
    console.log(
      `${label.padEnd(44)} now ${median(now[key]).toFixed(0).padStart(5)} ms  ` +
        `before ${median(before[key]).toFixed(0).padStart(5)} ms  target ${target}  ` +
        `(now ${now[key].map((v) => v.toFixed(0)).join(', ')}; ` +
        `before ${before[key].map((v) => v.toFixed(0)).join(', ')})`,
    );
  console.log(
    `\nrecording a sale, press to "Vente #N" shown, medians of ${runs} (before: ${baseCommit.slice(0, 12)}):`,
  );
  compare('1 line, right after opening the screen', '< 50 ms', 'opened');
  compare('1 line, back to back', '< 50 ms', 'backToBack');
  compare('1 line, on an idle screen', '< 50 ms', 'idle');
  compare('20 lines', '< 100 ms', 'twenty');
  compare('sales screen: click to product grid painted', '<= 230 ms', 'pos');
  if (!salesOnly) await otherFigures();

  /** The sales history, invoices, shift page and reads behind them. */
  async function otherFigures() {
    const times = {
      pos: [],
      posOwn: [],
      shiftOwn: [],
      close: [],
      history: [],
      shift: [],
      A4: [],
      T58: [],
      T80: [],
    };
    for (let run = 0; run < runs; run++) {
      await page.reload();
      await page.locator('[data-frame="signed-in"]').waitFor();
      // Open a shift with a fund, so that its closing below books the fund.
      await openShiftWithFund();
      const pos = await openSalesScreen();
      times.pos.push(pos.total);
      times.posOwn.push(pos.own);

      let started = performance.now();
      await page.getByRole('button', { name: 'Afficher' }).click();
      await page
        .getByRole('region', { name: 'Historique des ventes' })
        .locator('tbody tr')
        .nth(79)
        .waitFor();
      times.history.push(performance.now() - started);
      await page.getByRole('button', { name: 'Cacher' }).click();

      await timeSale(20);
      times.A4.push(await timeInvoice('Facture A4'));
      times.T58.push(await timeInvoice('Thermique 58 mm'));
      times.T80.push(await timeInvoice('Thermique 80 mm'));

      await nav('Tableau');
      await page.waitForTimeout(500);
      const shift = await timeNav(
        'Recette',
        'shift',
        () =>
          document.querySelectorAll('[aria-label="Historique Récent"] li').length >= 10 &&
          /OUVERT|FERMÉ/.test(document.body.textContent),
      );
      times.shift.push(shift.total);
      times.shiftOwn.push(shift.own);

      // Close the shift the sales went to: from the yes to the page showing it closed.
      await page.getByRole('button', { name: 'Fermer la Recette' }).click();
      await overlay.waitFor();
      started = performance.now();
      await page.keyboard.press('Enter');
      await page.getByRole('button', { name: 'Ouvrir la Recette' }).waitFor();
      times.close.push(performance.now() - started);
    }

    console.log(`\nin the application (${runs} runs, from the click to the result on screen):`);
    show(`sales screen: product grid (${counts.products} products)`, times.pos);
    console.log("  (page changes include the frame's 0.2 s exit and entry animations)");
    show('sales screen: its own share, from its mounting', times.posOwn);
    show('sales history: 80 latest sales shown', times.history);
    show('A4 invoice of the 20-line sale, until the download', times.A4);
    show('58 mm ticket of the 20-line sale, until the download', times.T58);
    show('80 mm ticket of the 20-line sale, until the download', times.T80);
    show('shift page: status and 10 latest shifts', times.shift);
    show('shift page: its own share, from its mounting', times.shiftOwn);
    show(
      'closing a shift opened with a fund: from the yes to the page showing it closed',
      times.close,
    );

    // A whole-store read takes seconds at the full shop: fewer runs keep the benchmark short.
    const readRuns = scale >= 1 ? 3 : runs;
    // The reads behind those screens: through their indexes, and naively over whole stores.
    const reads = await page.evaluate(
      async ({ name, runs }) => {
        const db = await globalThis.__openDatabase(name);
        const request = globalThis.__request;
        const store = (s) => db.transaction(s).objectStore(s);
        const latest = (s, index, limit) =>
          new Promise((done) => {
            const out = [];
            const cursor = (index ? store(s).index(index) : store(s)).openCursor(null, 'prev');
            cursor.onsuccess = () => {
              const c = cursor.result;
              if (!c || out.length === limit) return done(out);
              out.push(c.value);
              c.continue();
            };
          });
        const openShift = await request(store('shifts').index('status').getAll('OUVERT'));
        const shiftId = openShift[0]?.id ?? 1;
        const cases = {
          'latest 80 sales by the date index': () => latest('sales', 'date', 80),
          'latest 80 sales from all sales, sorted': async () =>
            (await request(store('sales').getAll())).sort((a, b) => b.date - a.date).slice(0, 80),
          'journal entries of the open shift by the shiftId index': () =>
            request(store('financialTransactions').index('shiftId').getAll(shiftId)),
          'journal entries of the open shift from the whole journal': async () =>
            (await request(store('financialTransactions').getAll())).filter(
              (e) => e.shiftId === shiftId,
            ),
          "opening-fund lookup among the shift's entries (shiftId index)": () =>
            request(store('financialTransactions').index('shiftId').getAll(shiftId)).then(
              (entries) =>
                entries.find(
                  (e) => e.referenceType === 'SHIFT_OPENING_BALANCE' && e.referenceId === shiftId,
                ),
            ),
          'opening-fund lookup scanning the whole journal': () =>
            new Promise((done) => {
              const cursor = store('financialTransactions').openCursor();
              cursor.onsuccess = () => {
                const c = cursor.result;
                if (!c) return done(undefined);
                const e = c.value;
                if (e.referenceType === 'SHIFT_OPENING_BALANCE' && e.referenceId === shiftId)
                  return done(e);
                c.continue();
              };
            }),
          'latest 10 shifts by key': () => latest('shifts', null, 10),
          'latest 10 shifts from all shifts, sorted': async () =>
            (await request(store('shifts').getAll())).sort((a, b) => b.id - a.id).slice(0, 10),
        };
        const results = await globalThis.__timeCases(cases, runs);
        db.close();
        return results;
      },
      { name: shopDatabaseName, runs: readRuns },
    );
    console.log(`\nreads in the page (${readRuns} runs):`);
    for (const [label, values] of Object.entries(reads)) show(label, values);
  }
} finally {
  await context.close();
  await server.close();
}
