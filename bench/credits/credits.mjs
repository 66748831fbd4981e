// Debts benchmarks on the generated three-year shop (20,000 credits at scale 1): the time for
// the due-debt banners to be computed when the application starts and after a settlement from
// a banner, and for the debts page to show its first rows after the click. Then the reads
// behind them through their indexes against whole-store reads, in the same run. Prints
// figures; asserts nothing.
// Usage: node bench/credits/credits.mjs [scale]   (build the front end first)
import { launchProfile, openAsShopOwner } from '../shop/browser.mjs';
import { loadAverage, prepareBenchShop, showFigures } from '../shop/figures.mjs';
import { shopDatabaseName } from '../shop/generate.mjs';
import { serveBench } from '../shop/server.mjs';

const scale = Number(process.argv[2] ?? process.env.BENCH_SCALE ?? 1);
const runs = 5;
const profileDir = await prepareBenchShop('credits', scale);

const show = (label, values) => showFigures(label, values, 64);

// In every document: the moments at which the signed-in frame and the first banner appear.
function watchStart() {
  window.__start = {};
  const check = () => {
    const marks = window.__start;
    if (marks.frame === undefined && document.querySelector('[data-frame="signed-in"]'))
      marks.frame = performance.now();
    if (marks.banner === undefined && document.querySelector('[data-due-alert]')) {
      marks.banner = performance.now();
      observer.disconnect();
    }
  };
  const observer = new MutationObserver(check);
  document.addEventListener('DOMContentLoaded', () =>
    observer.observe(document.body, { childList: true, subtree: true }),
  );
}

const server = await serveBench();
const context = await launchProfile(profileDir);
try {
  const page = await openAsShopOwner(context, server.origin, shopDatabaseName);
  await page.addInitScript(watchStart);

  const counts = await page.evaluate(async (name) => {
    const db = await globalThis.__openDatabase(name);
    const ask = (r) => new Promise((done) => (r.onsuccess = () => done(r.result)));
    const credits = db.transaction('credits').objectStore('credits');
    const all = await ask(credits.count());
    const open =
      (await ask(credits.index('status').count('PARTIAL'))) +
      (await ask(credits.index('status').count('PENDING')));
    db.close();
    return { all, open };
  }, shopDatabaseName);
  console.log(`  credits ${counts.all}, of which open ("PENDING" or "PARTIAL") ${counts.open}`);

  const times = {
    startFrame: [],
    startLoad: [],
    settle: [],
    page: [],
    pageOwn: [],
  };
  let banners = 0;
  const loadBefore = loadAverage();
  for (let run = 0; run < runs; run++) {
    await page.reload();
    await page.locator('[data-due-alert]').first().waitFor();
    const marks = await page.evaluate(() => window.__start);
    times.startLoad.push(marks.banner);
    times.startFrame.push(marks.banner - marks.frame);
    banners = await page.evaluate(() => document.querySelectorAll('[data-due-alert]').length);

    // A settlement in full from the first banner: from the press to its banner gone.
    const first = page.locator('[data-due-alert]').first();
    const settledId = await first.getAttribute('data-due-alert');
    await first.getByRole('button', { name: 'Régler cette dette' }).click();
    const dialog = page.getByRole('dialog', { name: /^Règlement individuel/ });
    await dialog.getByRole('radio', { name: /Externe seulement/ }).click();
    times.settle.push(
      await page.evaluate(
        (id) =>
          new Promise((done) => {
            const button = [...document.querySelectorAll('button')].find(
              (b) => b.textContent === 'Solder cette dette',
            );
            const pressed = performance.now();
            const observer = new MutationObserver(() => {
              if (!document.querySelector(`[data-due-alert="${id}"]`)) {
                observer.disconnect();
                done(performance.now() - pressed);
              }
            });
            observer.observe(document.body, { childList: true, subtree: true });
            button.click();
          }),
        settledId,
      ),
    );

    // The debts page: from the click in the sidebar to its first rows.
    const shown = await page.evaluate(
      () =>
        new Promise((done) => {
          let mounted;
          const observer = new MutationObserver(() => {
            const element = document.querySelector('[data-frame-page="credits"]');
            if (mounted === undefined && element?.querySelector('h1')) mounted = performance.now();
            if (mounted !== undefined && element.querySelector('tbody tr[data-credit-id]')) {
              observer.disconnect();
              const now = performance.now();
              done({ total: now - clicked, own: now - mounted });
            }
          });
          observer.observe(document.body, {
            childList: true,
            subtree: true,
          });
          const button = [...document.querySelectorAll('[data-sidebar-nav] button')].find(
            (candidate) => candidate.textContent.includes('Dettes'),
          );
          const clicked = performance.now();
          button.click();
        }),
    );
    times.page.push(shown.total);
    times.pageOwn.push(shown.own);
    await page.locator('[data-sidebar-nav] button', { hasText: 'Tableau' }).click();
  }

  console.log(`load average (1, 5, 15 min): ${loadBefore} before the runs, ${loadAverage()} after`);
  console.log(`\nin the application (${runs} runs; ${banners} banners drawn of the due debts):`);
  show('banners at start: from the page load to the first banner', times.startLoad);
  show('banners at start: from the frame drawn to the first banner', times.startFrame);
  show('banners after a settlement: from the press to the banner gone', times.settle);
  show('debts page: from the click to its first rows', times.page);
  show('debts page: the same, from the page mounted', times.pageOwn);

  // The reads behind those screens, against whole-store reads, in the page.
  const reads = await page.evaluate(
    async ({ name, runs }) => {
      const db = await globalThis.__openDatabase(name);
      const ask = globalThis.__request;
      const store = (s) => db.transaction(s).objectStore(s);
      const now = new Date();
      const isDue = (c) => c.dueDate instanceof Date && c.dueDate <= now;
      const contactsOf = async (credits) => {
        const ids = [...new Set(credits.map((c) => c.contactId))];
        const contacts = store('contacts');
        return Promise.all(ids.map((id) => ask(contacts.get(id))));
      };
      const latest = (limit) =>
        new Promise((done, fail) => {
          const rows = [];
          const cursor = store('credits').index('date').openCursor(null, 'prev');
          cursor.onsuccess = () => {
            const c = cursor.result;
            if (!c || rows.length >= limit) return done(rows);
            rows.push(c.value);
            c.continue();
          };
          cursor.onerror = () => fail(cursor.error);
        });
      const cases = {
        'due debts: status index, their contacts by id': async () => {
          const index = store('credits').index('status');
          const open = [
            ...(await ask(index.getAll('PARTIAL'))),
            ...(await ask(index.getAll('PENDING'))),
          ];
          const due = open.filter(isDue);
          await contactsOf(due);
        },
        'due debts: whole credit and contact stores': async () => {
          const all = await ask(store('credits').getAll());
          all.filter((c) => (c.status === 'PARTIAL' || c.status === 'PENDING') && isDue(c));
          await ask(store('contacts').getAll());
        },
        'debts page, first 40 rows: date index, newest first': () => latest(40),
        'debts page, first 40 rows: whole store, sorted in script': async () =>
          (await ask(store('credits').getAll())).sort((a, b) => b.date - a.date).slice(0, 40),
      };
      const result = await globalThis.__timeCases(cases, runs);
      db.close();
      return result;
    },
    { name: shopDatabaseName, runs },
  );
  console.log('\nreads in the page (raw IndexedDB):');
  for (const [label, values] of Object.entries(reads)) show(label, values);
} finally {
  await context.close();
  await server.close();
}
