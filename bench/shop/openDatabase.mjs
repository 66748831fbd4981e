// Prints the time to open a shop database of three years through the application's class:
// first a schema-version-6 database (every upgrade step from 7 to 11 runs), then the same
// database again, now current. Usage: node bench/shop/openDatabase.mjs [scale]
import { existsSync } from 'node:fs';
import { cp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { launchProfile } from './browser.mjs';
import { buildBenchPage } from './buildPage.mjs';
import { buildShop } from './generate.mjs';
import { serveBench } from './server.mjs';

const scale = Number(process.argv[2] ?? process.env.BENCH_SCALE ?? 1);
const outDir = resolve(import.meta.dirname, '../out');
const fixtureProfile = resolve(outDir, `profile-v6-x${scale}`);
const workProfile = resolve(outDir, 'profile-open-bench');

async function inBenchPage(profileDir, benchDir, action) {
  const server = await serveBench({ benchDir });
  const context = await launchProfile(profileDir);
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    page.setDefaultTimeout(0);
    await page.goto(`${server.origin}/bench/index.html`);
    await page.waitForFunction(() => 'openShopDatabase' in window);
    return await page.evaluate(action);
  } finally {
    await context.close();
    await server.close();
  }
}

await mkdir(outDir, { recursive: true });
const benchDir = await buildBenchPage();

// BENCH_REUSE=1 measures again on the version-6 shop of an earlier run with the same scale and
// BENCH_PORT (IndexedDB belongs to the origin); the fixture itself is never upgraded.
const marker = resolve(fixtureProfile, 'velkaro-bench-shop.json');
const reuse = process.env.BENCH_REUSE === '1' && existsSync(marker);
let generated;
if (reuse) {
  generated = JSON.parse(await readFile(marker, 'utf8'));
  console.log(`shop reused at schema version 6 (scale ${scale})`);
} else {
  generated = await buildShop({
    profileDir: fixtureProfile,
    schemaVersion: 6,
    scale,
  });
  await writeFile(marker, JSON.stringify(generated));
  console.log(`shop generated at schema version 6 in ${generated.seconds.toFixed(1)} s`);
}
for (const [store, count] of Object.entries(generated.counts)) {
  console.log(`  ${store.padEnd(22)} ${String(count).padStart(9)}`);
}

await rm(workProfile, { recursive: true, force: true });
await cp(fixtureProfile, workProfile, { recursive: true });

const openShop = () => window.openShopDatabase();
const upgraded = await inBenchPage(workProfile, benchDir, () =>
  window.openShopDatabaseTimingSteps(),
);
console.log(`open schema version 6 → 11 (steps 7 to 11): ${upgraded.openMs.toFixed(0)} ms`);
for (const [version, ms] of Object.entries(upgraded.stepMs)) {
  console.log(`  step ${version.padEnd(3)} ${ms.toFixed(0).padStart(8)} ms`);
}
const current = await inBenchPage(workProfile, benchDir, openShop);
console.log(
  `open current database (version 11):        ${current.openMs.toFixed(0)} ms, IndexedDB version ${current.version}`,
);
console.log(
  `records after the upgrade: ${Object.values(current.counts).reduce((a, b) => a + b, 0)}`,
);

const check = await inBenchPage(workProfile, benchDir, () => window.timePasswordCheck());
console.log(`one password check (${check.form}): ${check.checkMs.toFixed(0)} ms`);
