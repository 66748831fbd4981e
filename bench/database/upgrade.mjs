// The one-time upgrade of a schema-version-6 shop of three years (every step from 7 to 11):
// opened by the built front end, which shows its progress screen; then, in the same run, through
// the database class alone in the bench page, with the built steps and with the naive
// per-record upgrade. Prints total and step times next to the target. Usage: node bench/database/upgrade.mjs [scale]   (build the front end first)
// The shop is copied from BENCH_SHOP_V6 (default /work/benchshop/profile-x<scale>-s6), whose
// IndexedDB belongs to BENCH_PORT's origin; each measured opening works on a fresh copy.
import { existsSync } from 'node:fs';
import { cp, mkdir, rm } from 'node:fs/promises';
import { execSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { launchProfile } from '../shop/browser.mjs';
import { benchOutDir } from '../shop/figures.mjs';
import { frontendDist, serveBench } from '../shop/server.mjs';

const scale = Number(process.argv[2] ?? process.env.BENCH_SCALE ?? 1);
const targetMs = 15_000;
const source = process.env.BENCH_SHOP_V6 ?? `/work/benchshop/profile-x${scale}-s6`;
const fixture = resolve(benchOutDir, `profile-upgrade-x${scale}`);
const work = resolve(benchOutDir, `profile-upgrade-work`);
const pageDir = resolve(benchOutDir, 'upgrade-page');

if (!existsSync(resolve(frontendDist, 'index.html'))) {
  throw new Error('frontend/dist is missing: run npm run build in frontend first');
}
await mkdir(benchOutDir, { recursive: true });
if (!(process.env.BENCH_REUSE === '1' && existsSync(fixture))) {
  await rm(fixture, { recursive: true, force: true });
  await cp(source, fixture, { recursive: true });
}

const require = createRequire(new URL('../../frontend/package.json', import.meta.url));
const { build } = await import(require.resolve('vite'));
await build({
  root: resolve(import.meta.dirname, 'page'),
  base: '/bench/',
  logLevel: 'warn',
  configFile: false,
  build: { outDir: pageDir, emptyOutDir: true },
});

async function freshCopy() {
  await rm(work, { recursive: true, force: true });
  await cp(fixture, work, { recursive: true });
}

// Samples the progress screen at every drawn frame: when each step's line first shows, how
// many different counts were drawn, and when the screen goes.
function watchScreen() {
  const marks = {
    steps: [],
    counts: new Set(),
    shown: null,
    gone: null,
    signIn: null,
  };
  window.__upgradeMarks = marks;
  const sample = () => {
    const screen = document.querySelector('[role="alertdialog"]');
    const now = performance.now();
    if (screen) {
      marks.shown ??= now;
      const step = [...screen.querySelectorAll('p')].find((p) => p.textContent.startsWith('Étape'));
      const text = step?.textContent ?? '';
      if (text && marks.steps.at(-1)?.text !== text) marks.steps.push({ text, at: now });
      const count = [...screen.querySelectorAll('p')].find((p) =>
        p.textContent.includes('enregistrements'),
      );
      if (count) marks.counts.add(`${text} ${count.textContent}`);
    } else if (marks.shown !== null && marks.gone === null) {
      marks.gone = now;
    }
    if (
      marks.signIn === null &&
      marks.gone !== null &&
      document.querySelector('[data-frame="signed-out"]')
    ) {
      marks.signIn = now;
    }
    if (marks.signIn === null) requestAnimationFrame(sample);
  };
  requestAnimationFrame(sample);
}

async function upgradeInApp(server) {
  await freshCopy();
  const context = await launchProfile(work);
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    page.setDefaultTimeout(0);
    await page.addInitScript(watchScreen);
    await page.goto(`${server.origin}/`);
    await page.waitForFunction(
      () =>
        Number(document.querySelector('[role="progressbar"]')?.getAttribute('aria-valuenow')) > 0,
      null,
      { polling: 100 },
    );
    await page.screenshot({ path: resolve(benchOutDir, 'upgrade-screen.png') });
    await page.waitForFunction(() => window.__upgradeMarks.signIn !== null, null, { polling: 200 });
    return await page.evaluate(() => {
      const marks = window.__upgradeMarks;
      return { ...marks, counts: marks.counts.size };
    });
  } finally {
    await context.close();
  }
}

async function upgradeInBenchPage(server, open) {
  await freshCopy();
  const context = await launchProfile(work);
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    page.setDefaultTimeout(0);
    await page.goto(`${server.origin}/bench/index.html`);
    await page.waitForFunction(() => 'openNaive' in window);
    return await page.evaluate(open);
  } finally {
    await context.close();
  }
}

const server = await serveBench({ benchDir: pageDir });
try {
  const app = await upgradeInApp(server);
  const built = await upgradeInBenchPage(server, () => window.openAsBuilt());
  const naive = await upgradeInBenchPage(server, () => window.openNaive());
  const load = execSync('uptime')
    .toString()
    .trim()
    .replace(/.*load average: /, '');
  const s = (ms) => `${(ms / 1000).toFixed(1).padStart(6)} s`;
  console.log(
    `schema version 6 → 11 at scale ${scale} (${naive.sales} sales), load average ${load}`,
  );
  console.log(`target: ${s(targetMs)} for the whole upgrade, with a progress screen`);
  console.log(`built front end: page start to sign-in screen  ${s(app.signIn)}`);
  console.log(`  progress screen first drawn                  ${s(app.shown)}`);
  app.steps.forEach((step, i) => {
    const end = app.steps[i + 1]?.at ?? app.gone;
    console.log(`  ${step.text.padEnd(44)} ${s(end - step.at)}`);
  });
  console.log(`  different progress lines drawn: ${app.counts}`);
  for (const [label, run] of [
    ['database class, built steps: opening', built],
    ['database class, naive per-record steps: opening', naive],
  ]) {
    console.log(`${label.padEnd(46)} ${s(run.openMs)}`);
    console.log(
      `  steps: ${Object.entries(run.stepMs)
        .map(([version, ms]) => `${version}: ${(ms / 1000).toFixed(1)} s`)
        .join(', ')}`,
    );
  }
} finally {
  await server.close();
  await rm(work, { recursive: true, force: true });
}
