// Sales benchmarks on the generated three-year shop: time from pressing the validation to the
// new sale shown, for baskets of 1 and 20 lines; time for the sales history and the shift page
// to show; time to make each invoice format. Then the reads behind those screens through their
// indexes against whole-store reads, in the same run. Prints figures; asserts nothing.
// Usage: node bench/sales/sales.mjs [scale]   (build the front end first)
import { existsSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';
import { launchProfile } from '../shop/browser.mjs';
import { buildShop, shopDatabaseName } from '../shop/generate.mjs';
import { frontendDist, serveBench } from '../shop/server.mjs';

const scale = Number(process.argv[2] ?? process.env.BENCH_SCALE ?? 1);
const runs = 5;
const outDir = resolve(import.meta.dirname, '../out');
const profileDir = resolve(outDir, `profile-sales-x${scale}`);

if (!existsSync(resolve(frontendDist, 'index.html'))) {
  throw new Error('frontend/dist is missing: run npm run build in frontend first');
}
await mkdir(outDir, { recursive: true });
const generated = await buildShop({ profileDir, schemaVersion: 11, scale });
console.log(`shop generated in ${generated.seconds.toFixed(1)} s:`);
for (const store of ['products', 'sales', 'saleItems', 'shifts', 'financialTransactions', 'contacts']) {
  console.log(`  ${store.padEnd(22)} ${String(generated.counts[store] ?? 0).padStart(9)}`);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const show = (label, values) =>
  console.log(
    `${label.padEnd(60)} median ${median(values).toFixed(0).padStart(6)} ms  (${values
      .map((value) => value.toFixed(0))
      .join(', ')})`,
  );

const server = await serveBench();
const context = await launchProfile(profileDir);
try {
  const page = context.pages()[0] ?? (await context.newPage());
  page.setDefaultTimeout(120_000);
  await page.goto(`${server.origin}/`);
  await page.waitForFunction(() => localStorage.getItem('tiraso-clean-database-2026-07-v2') === 'done');
  // Enter as the owner (user 1 of the generated shop), who may open both pages.
  await page.evaluate(async (name) => {
    const db = await new Promise((done, fail) => {
      const request = indexedDB.open(name);
      request.onsuccess = () => done(request.result);
      request.onerror = () => fail(request.error);
    });
    const user = await new Promise((done) => {
      const request = db.transaction('users').objectStore('users').get(1);
      request.onsuccess = () => done(request.result);
    });
    db.close();
    delete user.password;
    delete user.recoveryAnswer;
    localStorage.setItem('grossiste-current-user', JSON.stringify(user));
  }, shopDatabaseName);

  const nav = (label) => page.locator('[data-sidebar-nav] button', { hasText: label }).click();
  const overlay = page.locator('[data-tiraso-dialog="true"]');
  const heading = page.getByRole('heading', { name: /^Vente #\d+$/ });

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

  async function timeSale(lines) {
    await fillBasket(lines);
    const before = (await heading.count()) ? await heading.textContent() : '';
    const started = performance.now();
    await page.getByRole('button', { name: 'ENREGISTRER VENTE' }).click();
    await page.waitForFunction(
      (previous) => {
        const title = [...document.querySelectorAll('h2')].find((h) => /^Vente #\d+$/.test(h.textContent));
        return title && title.textContent !== previous && document.querySelector('[data-testid="basket-total"]')?.textContent === '0 Ar';
      },
      before,
    );
    return performance.now() - started;
  }

  async function timeInvoice(button) {
    const download = page.waitForEvent('download');
    const started = performance.now();
    await page.getByRole('region', { name: 'Vente sélectionnée' }).getByRole('button', { name: button }).click();
    await download;
    return performance.now() - started;
  }

  const times = { pos: [], history: [], shift: [], sale1: [], sale20: [], A4: [], T58: [], T80: [] };
  for (let run = 0; run < runs; run++) {
    await page.reload();
    await page.locator('[data-frame="signed-in"]').waitFor();

    let started = performance.now();
    await nav('Vente Flash');
    await page.locator('[data-testid="product-card"]').first().waitFor();
    times.pos.push(performance.now() - started);

    started = performance.now();
    await page.getByRole('button', { name: 'Afficher' }).click();
    await page.getByRole('region', { name: 'Historique des ventes' }).locator('tbody tr').nth(79).waitFor();
    times.history.push(performance.now() - started);
    await page.getByRole('button', { name: 'Cacher' }).click();

    times.sale1.push(await timeSale(1));
    times.sale20.push(await timeSale(20));
    times.A4.push(await timeInvoice('Facture A4'));
    times.T58.push(await timeInvoice('Thermique 58 mm'));
    times.T80.push(await timeInvoice('Thermique 80 mm'));

    started = performance.now();
    await nav('Recette');
    await page.getByRole('region', { name: 'Historique Récent' }).locator('li').nth(9).waitFor();
    await page.getByText(/Statut Actuel/).waitFor();
    times.shift.push(performance.now() - started);
  }

  console.log(`\nin the application (${runs} runs, from the click to the result on screen):`);
  show(`sales screen: product grid (${generated.counts.products} products)`, times.pos);
  show('sales history: 80 latest sales shown', times.history);
  show('recording a sale of 1 line, until it is shown', times.sale1);
  show('recording a sale of 20 lines, until it is shown', times.sale20);
  show('A4 invoice of the 20-line sale, until the download', times.A4);
  show('58 mm ticket of the 20-line sale, until the download', times.T58);
  show('80 mm ticket of the 20-line sale, until the download', times.T80);
  show('shift page: status and 10 latest shifts', times.shift);

  // The reads behind those screens: through their indexes, and naively over whole stores.
  const reads = await page.evaluate(async ({ name, runs }) => {
    const db = await new Promise((done, fail) => {
      const request = indexedDB.open(name);
      request.onsuccess = () => done(request.result);
      request.onerror = () => fail(request.error);
    });
    const request = (r) => new Promise((done, fail) => {
      r.onsuccess = () => done(r.result);
      r.onerror = () => fail(r.error);
    });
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
        (await request(store('financialTransactions').getAll())).filter((e) => e.shiftId === shiftId),
      'latest 10 shifts by key': () => latest('shifts', null, 10),
      'latest 10 shifts from all shifts, sorted': async () =>
        (await request(store('shifts').getAll())).sort((a, b) => b.id - a.id).slice(0, 10),
    };
    const results = {};
    for (const [label, read] of Object.entries(cases)) {
      results[label] = [];
      for (let run = 0; run < runs; run++) {
        const started = performance.now();
        await read();
        results[label].push(performance.now() - started);
      }
    }
    db.close();
    return results;
  }, { name: shopDatabaseName, runs });
  console.log(`\nreads in the page (${runs} runs):`);
  for (const [label, values] of Object.entries(reads)) show(label, values);
} finally {
  await context.close();
  await server.close();
}
