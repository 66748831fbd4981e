// Prints the size of a backup of the generated three-year shop, and the time and peak memory of
// the backup and of its restore in Chromium, through the application's own code.
// Usage: node bench/settings/backup.mjs [scale]   (BENCH_REUSE=1 reuses a generated shop;
// BENCH_RESTORE=0 stops after the backup and its file; BENCH_PROFILE=1 prints CPU profiles)
import { readdirSync, readFileSync } from 'node:fs';
import { cp, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { loadavg } from 'node:os';
import { resolve } from 'node:path';
import { launchProfile } from '../shop/browser.mjs';
import { benchOutDir, prepareBenchShop } from '../shop/figures.mjs';
import { serveBench } from '../shop/server.mjs';

const scale = Number(process.argv[2] ?? process.env.BENCH_SCALE ?? 1);
const outDir = benchOutDir;
const workProfile = resolve(outDir, 'profile-backup-bench');
const pageDir = resolve(outDir, 'backup-page');

const require = createRequire(new URL('../../frontend/package.json', import.meta.url));
const { build } = await import(require.resolve('vite'));

/** Resident memory of every Chromium process of the profile, in MiB. */
function profileMemoryMiB(profileDir) {
  let kib = 0;
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmdline.includes(profileDir)) continue;
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      kib += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
    } catch {
      // the process ended meanwhile
    }
  }
  return kib / 1024;
}

/**
 * With BENCH_PROFILE=1, runs `action` under the page's CPU profiler and prints the functions
 * that took the most time themselves (the profile is kept in bench/out for DevTools).
 */
async function profiled(page, label, action) {
  if (process.env.BENCH_PROFILE !== '1') return action();
  const session = await page.context().newCDPSession(page);
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 1000 });
  await session.send('Profiler.start');
  try {
    return await action();
  } finally {
    const { profile } = await session.send('Profiler.stop');
    await writeFile(resolve(outDir, `${label}.cpuprofile`), JSON.stringify(profile));
    const selfMs = new Map();
    const byId = new Map(profile.nodes.map((node) => [node.id, node]));
    const step = (profile.endTime - profile.startTime) / 1000 / profile.samples.length;
    for (const id of profile.samples) {
      const { functionName, url, lineNumber } = byId.get(id).callFrame;
      const name = `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber + 1}`;
      selfMs.set(name, (selfMs.get(name) ?? 0) + step);
    }
    console.log(`  ${label}: where the page's time went (self time)`);
    for (const [name, ms] of [...selfMs].sort((a, b) => b[1] - a[1]).slice(0, 15)) {
      console.log(`    ${(ms / 1000).toFixed(2).padStart(7)} s  ${name}`);
    }
  }
}

/** Runs `action` while sampling the profile's memory; returns its result and the peak. */
async function withPeakMemory(action) {
  let peak = profileMemoryMiB(workProfile);
  const timer = setInterval(() => {
    peak = Math.max(peak, profileMemoryMiB(workProfile));
  }, 100);
  try {
    const result = await action();
    return { result, peak: Math.max(peak, profileMemoryMiB(workProfile)) };
  } finally {
    clearInterval(timer);
  }
}

const fixtureProfile = await prepareBenchShop('backup', scale);
await rm(workProfile, { recursive: true, force: true });
await cp(fixtureProfile, workProfile, { recursive: true });
await build({
  root: resolve(import.meta.dirname, 'page'),
  base: '/bench/',
  logLevel: 'warn',
  configFile: false,
  build: { outDir: pageDir, emptyOutDir: true },
});

const server = await serveBench({ benchDir: pageDir });
const context = await launchProfile(workProfile);
try {
  const page = context.pages()[0] ?? (await context.newPage());
  page.setDefaultTimeout(0);
  await page.goto(`${server.origin}/bench/index.html`);
  await page.waitForFunction(() => 'timeBackup' in window);
  const baseline = profileMemoryMiB(workProfile);
  const backup = await withPeakMemory(() =>
    profiled(page, 'backup', () => page.evaluate(() => window.timeBackup())),
  );
  const b = backup.result;
  console.log(
    `backup of ${b.records} records: ${(b.bytes / 1024 / 1024).toFixed(0)} MiB, read and written as a Blob of parts in ${(b.buildMs / 1000).toFixed(1)} s (${b.updates} progress updates)`,
  );
  console.log(
    `  Chromium memory: ${baseline.toFixed(0)} MiB before, peak ${backup.peak.toFixed(0)} MiB`,
  );
  // The file, kept for the desktop benchmark (bench/settings/desktop.mjs).
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.evaluate(() => window.downloadKept()),
  ]);
  await download.saveAs(resolve(outDir, `shop-x${scale}.rqbackup.json`));
  if (process.env.BENCH_RESTORE !== '0') {
    const restore = await withPeakMemory(() =>
      profiled(page, 'restore', () => page.evaluate(() => window.timeRestore())),
    );
    const r = restore.result;
    console.log(
      `restore: ${(r.restoreMs / 1000).toFixed(1)} s (first reading: syntax, header, accounts ${(r.scanMs / 1000).toFixed(1)} s), ${r.records} records after, ${r.updates} progress updates`,
    );
    console.log(
      `  Chromium memory peak ${restore.peak.toFixed(0)} MiB (the file is a Blob, read in slices)`,
    );
    console.log(
      `backup + restore: ${((b.buildMs + r.restoreMs) / 1000).toFixed(1)} s (target 30 s); load average ${loadavg()
        .map((load) => load.toFixed(1))
        .join(' ')}`,
    );
  }
} finally {
  await context.close();
  await server.close();
}
