// Catalogue benchmarks on the generated three-year shop (about 5,000 products and their stock
// movements at scale 1): time for the products page to show its first rows and totals, for a
// search keystroke to update the list, and for the automatic inventory sheet to be produced;
// then the page's reads through their indexes against whole-store reads, in the same run.
// Usage: node bench/catalogue/catalogue.mjs [scale]   (BENCH_PORT sets the origin's port)
import { existsSync } from "node:fs";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { resolve } from "node:path";
import { enterAsShopOwner, launchProfile } from "../shop/browser.mjs";
import { buildShop, shopDatabaseName } from "../shop/generate.mjs";
import { benchPort, serveBench } from "../shop/server.mjs";
import { buildApp } from "./app.mjs";

const scale = Number(process.argv[2] ?? process.env.BENCH_SCALE ?? 1);
const runs = 5;
const outDir = resolve(import.meta.dirname, "../out");
const profileDir = resolve(outDir, `profile-catalogue-x${scale}`);

await mkdir(outDir, { recursive: true });
// Generating the shop takes a while at scale 1: a finished profile is kept and reused.
const marker = resolve(profileDir, "catalogue-bench.json");
let generated;
if (existsSync(marker) && !process.env.BENCH_REGENERATE) {
  generated = JSON.parse(await readFile(marker, "utf8"));
  console.log(`reusing the shop generated earlier in ${profileDir}:`);
} else {
  generated = await buildShop({ profileDir, schemaVersion: 11, scale });
  generated.port = benchPort;
  await writeFile(marker, JSON.stringify(generated));
  console.log(`shop generated in ${generated.seconds.toFixed(1)} s:`);
}
for (const store of [
  "products",
  "stockMovements",
  "purchaseOrders",
  "contacts",
]) {
  console.log(
    `  ${store.padEnd(16)} ${String(generated.counts[store] ?? 0).padStart(9)}`,
  );
}

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const show = (label, values) =>
  console.log(
    `${label.padEnd(58)} median ${median(values).toFixed(0).padStart(6)} ms  (${values.map((v) => v.toFixed(0)).join(", ")})`,
  );

// The application is built into a folder of its own, so that other builds of frontend/dist
// cannot change it under the benchmark.
const appDir = await buildApp(resolve(outDir, "catalogue-app"));
// IndexedDB belongs to the origin: serve on the port the shop was generated under.
const server = await serveBench({
  appDir,
  port: process.env.BENCH_PORT ? benchPort : (generated.port ?? benchPort),
});
const context = await launchProfile(profileDir);
try {
  const page = context.pages()[0] ?? (await context.newPage());
  page.setDefaultTimeout(120_000);
  // First start: the one-time clean-up runs; then enter as the owner (user 1 of the shop).
  await enterAsShopOwner(page, server.origin, shopDatabaseName);

  const productCount = generated.counts.products;
  const openTimes = [];
  const paintTimes = [];
  const searchTimes = [];
  const scrollTimes = [];
  const fullSearchTimes = [];
  const sheetTimes = [];
  for (let run = 0; run < runs; run++) {
    await page.reload();
    await page.locator('[data-frame="signed-in"]').waitFor();
    // The page's own clock too: from the click event to the first frame painted with the
    // rows and the totals, without the driver's polling in between.
    await page.evaluate((count) => {
      const shown = () =>
        document.querySelector("tr[data-product]") &&
        document.querySelector('[data-figure="Références"]')?.textContent ===
          String(count);
      document.addEventListener(
        "click",
        () => {
          window.benchClickAt = performance.now();
          const observer = new MutationObserver(() => {
            if (!shown()) return;
            observer.disconnect();
            requestAnimationFrame(() =>
              setTimeout(() => (window.benchPaintedAt = performance.now())),
            );
          });
          observer.observe(document.body, {
            childList: true,
            subtree: true,
            characterData: true,
          });
        },
        { capture: true, once: true },
      );
    }, productCount);
    const started = performance.now();
    await page
      .locator("[data-sidebar-nav] button", { hasText: "Produits" })
      .click();
    await page.locator("tr[data-product]").first().waitFor();
    await page.waitForFunction(
      (count) =>
        document.querySelector('[data-figure="Références"]')?.textContent ===
        String(count),
      productCount,
    );
    openTimes.push(performance.now() - started);
    await page.waitForFunction(() => window.benchPaintedAt !== undefined);
    paintTimes.push(
      await page.evaluate(() => window.benchPaintedAt - window.benchClickAt),
    );

    // One keystroke ("z": only the Riz and Lazan products hold it) until the list shows
    // nothing but matching rows: first on the page as it opened, then once the user has
    // scrolled to the end of the list, so that every row is drawn and must go.
    const search = page.getByPlaceholder(
      "Recherche instantanée par nom ou unité...",
    );
    const keystroke = async () => {
      await search.fill("");
      await page.locator("tr[data-product]").first().waitFor();
      const typed = performance.now();
      await search.press("z");
      await page.waitForFunction(() => {
        const rows = [...document.querySelectorAll("tr[data-product]")];
        return (
          rows.length > 0 &&
          rows.every((row) => row.dataset.product.toLowerCase().includes("z"))
        );
      });
      return performance.now() - typed;
    };
    searchTimes.push(await keystroke());
    await search.fill("");
    await page.locator("tr[data-product]").first().waitFor();
    const scrolled = performance.now();
    await page.evaluate(async (count) => {
      const frame = () => new Promise((done) => requestAnimationFrame(done));
      for (let tries = 0; tries < 10_000; tries++) {
        const rows = document.querySelectorAll("tr[data-product]");
        if (rows.length >= count) return;
        rows[rows.length - 1].scrollIntoView({ block: "end" });
        await frame();
      }
      throw new Error("the list never grew to every product");
    }, productCount);
    scrollTimes.push(performance.now() - scrolled);
    fullSearchTimes.push(await keystroke());

    await page
      .locator("[data-sidebar-nav] button", { hasText: "Inventaire" })
      .click();
    await page
      .locator('table[data-table="automatic"] tbody tr')
      .first()
      .waitFor();
    const download = page.waitForEvent("download");
    const clicked = performance.now();
    await page.locator('[data-action="automatic-pdf"]').click();
    await download;
    sheetTimes.push(performance.now() - clicked);
  }
  console.log(
    `\nin the application (${runs} runs, from the click to the result on screen):`,
  );
  show(
    `products page: first rows and totals (${productCount} products)`,
    openTimes,
  );
  show(
    "products page: the same, click event to painted frame, page's clock",
    paintTimes,
  );
  show("products page: one search keystroke updates the list", searchTimes);
  show("products page: scrolling to the end draws every row", scrollTimes);
  show("products page: one keystroke with every row drawn", fullSearchTimes);
  show(
    "automatic inventory sheet of every product, until the download",
    sheetTimes,
  );

  // The page's reads through indexes, against whole-store reads sorted in script.
  const reads = await page.evaluate(
    async ({ name, runs }) => {
      const db = await new Promise((done, fail) => {
        const request = indexedDB.open(name);
        request.onsuccess = () => done(request.result);
        request.onerror = () => fail(request.error);
      });
      const request = (r) =>
        new Promise((done, fail) => {
          r.onsuccess = () => done(r.result);
          r.onerror = () => fail(r.error);
        });
      const latest = (store, index, limit) =>
        new Promise((done, fail) => {
          const rows = [];
          const cursor = db
            .transaction(store)
            .objectStore(store)
            .index(index)
            .openCursor(null, "prev");
          cursor.onsuccess = () => {
            const c = cursor.result;
            if (!c || rows.length >= limit) return done(rows);
            rows.push(c.value);
            c.continue();
          };
          cursor.onerror = () => fail(cursor.error);
        });
      const all = (store) =>
        request(db.transaction(store).objectStore(store).getAll());
      const time = async (work, count = runs) => {
        const times = [];
        for (let i = 0; i < count; i++) {
          const started = performance.now();
          await work();
          times.push(performance.now() - started);
        }
        return times;
      };
      const cases = {
        "products in name order: name index": () =>
          request(
            db
              .transaction("products")
              .objectStore("products")
              .index("name")
              .getAll(),
          ),
        "products in name order: whole store, sorted in script": async () =>
          (await all("products")).sort((a, b) =>
            a.name < b.name ? -1 : a.name > b.name ? 1 : 0,
          ),
        "100 latest movements: date index, newest first": () =>
          latest("stockMovements", "date", 100),
        "100 latest movements: whole store, sorted in script": async () =>
          (await all("stockMovements"))
            .sort((a, b) => b.date - a.date)
            .slice(0, 100),
        "suppliers: type index": () =>
          request(
            db
              .transaction("contacts")
              .objectStore("contacts")
              .index("type")
              .getAll("FOURNISSEUR"),
          ),
        "suppliers: whole store, filtered in script": async () =>
          (await all("contacts")).filter((c) => c.type === "FOURNISSEUR"),
      };
      const result = {};
      // Reading the whole movement store takes long on this shop: once is enough to compare.
      for (const [label, work] of Object.entries(cases))
        result[label] = await time(
          work,
          label.includes("movements: whole") ? 1 : runs,
        );
      db.close();
      return result;
    },
    { name: shopDatabaseName, runs },
  );
  console.log(`\nreads of the products page (${runs} runs):`);
  for (const [label, times] of Object.entries(reads)) show(label, times);
} finally {
  await context.close();
  await server.close();
}
