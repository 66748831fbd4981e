// Page change on the generated shop, in headless Chromium: from the click on a sidebar entry to
// the first frame painted with the page's content (the sales screen's product grid, the products
// page's first rows), for today's frame and, in the same run, for the naive frame (exit
// animation first, then mount, code loading and reads; see naiveFrame.mjs). Each figure is the
// median of 5 first visits (the application freshly loaded, the page never opened) and of 5
// visits again. Prints figures; asserts nothing.
// Usage: node bench/frame/pageChange.mjs [scale ...]   (default 0.1 1; build the front end first)
import { execFileSync } from 'node:child_process';
import { enterAsShopOwner, launchProfile } from '../shop/browser.mjs';
import { median, prepareBenchShop, showFigures } from '../shop/figures.mjs';
import { shopDatabaseName } from '../shop/generate.mjs';
import { frontendDist, serveBench } from '../shop/server.mjs';
import { buildNaiveFrame } from './naiveFrame.mjs';

const scales = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [0.1, 1];
const runs = 5;
const targetMs = 230;

/** What "painted" waits for on each page, inside the page on screen. */
const pages = [
  {
    name: 'sales screen, click to product grid painted',
    label: 'Vente Flash',
    id: 'pos',
    content: '[data-testid="product-card"]',
  },
  {
    name: 'products page, click to first rows painted',
    label: 'Produits',
    id: 'products',
    content: 'tbody tr:not([aria-hidden="true"]) td',
  },
];
// A light page to start from, so that the dashboard's reads do not overlap the measure.
const restPage = { label: 'Mon profil', id: 'profile' };

const builds = [
  ['frame of this build', frontendDist],
  ['naive frame (mount after exit)', await buildNaiveFrame()],
];

/**
 * Clicks the sidebar entry and resolves with the milliseconds until a frame has been painted
 * with the page marked as the one shown (`shown`), and with `content` inside it (`painted`).
 */
function timeChange(page, { label, id, content }) {
  return page.evaluate(
    ({ label, id, content }) =>
      new Promise((done, fail) => {
        let seen = false;
        let shownAt;
        // The frame that shows a change is painted before a task queued from its animation frame.
        const afterPaint = (record) =>
          requestAnimationFrame(() => setTimeout(() => record(performance.now() - clicked)));
        const check = () => {
          const shown = document.querySelectorAll('[data-frame-page]');
          if (seen || shown.length !== 1 || shown[0].getAttribute('data-frame-page') !== id) return;
          if (shownAt === undefined) {
            shownAt = null;
            afterPaint((ms) => (shownAt = ms));
          }
          if (!shown[0].querySelector(content)) return;
          seen = true;
          observer.disconnect();
          clearTimeout(limit);
          afterPaint((ms) => done({ shown: shownAt ?? ms, painted: ms }));
        };
        const observer = new MutationObserver(check);
        observer.observe(document.body, {
          childList: true,
          subtree: true,
          attributes: true,
        });
        const limit = setTimeout(() => fail(new Error(`${id}: not shown in 60 s`)), 60_000);
        const button = [...document.querySelectorAll('[data-sidebar-nav] button')].find(
          (candidate) => candidate.textContent.includes(label),
        );
        const clicked = performance.now();
        button.click();
        check();
      }),
    { label, id, content },
  );
}

async function rest(page) {
  await page.locator('[data-sidebar-nav] button', { hasText: restPage.label }).click();
  await page.locator(`[data-frame-page="${restPage.id}"] h1`).waitFor();
  // Lets the fetching ahead and the old page's clean-up finish.
  await page.waitForTimeout(1500);
}

const load = () =>
  execFileSync('uptime', { encoding: 'utf8' })
    .trim()
    .replace(/.*load/, 'load');

for (const scale of scales) {
  const profileDir = await prepareBenchShop('frame', scale);
  console.log(`\nshop at scale ${scale}, ${load()}`);
  const medians = new Map();
  for (const [buildName, appDir] of builds) {
    const server = await serveBench({ appDir });
    const context = await launchProfile(profileDir);
    try {
      const page = context.pages()[0] ?? (await context.newPage());
      page.setDefaultTimeout(120_000);
      await enterAsShopOwner(page, server.origin, shopDatabaseName);
      for (const target of pages) {
        const first = [];
        const again = [];
        for (let run = 0; run < runs; run++) {
          await page.reload();
          await page.locator('[data-sidebar-nav]').waitFor();
          await rest(page);
          first.push(await timeChange(page, target));
          await rest(page);
          again.push(await timeChange(page, target));
        }
        const painted = (times) => times.map((time) => time.painted);
        const shown = (times) => times.map((time) => time.shown);
        const key = `${target.name}|${buildName}`;
        medians.set(key, [median(painted(first)), median(painted(again))]);
        showFigures(`  ${buildName}: ${target.id}, first visit`, painted(first), 62);
        showFigures(`     page shown (frame's part)`, shown(first), 62);
        showFigures(`  ${buildName}: ${target.id}, visit again`, painted(again), 62);
        showFigures(`     page shown (frame's part)`, shown(again), 62);
      }
    } finally {
      await context.close();
      await server.close();
    }
  }
  console.log(`summary at scale ${scale} (target: <= ${targetMs} ms after the click), ${load()}`);
  for (const target of pages) {
    const [firstNow, againNow] = medians.get(`${target.name}|${builds[0][0]}`);
    const [firstNaive, againNaive] = medians.get(`${target.name}|${builds[1][0]}`);
    console.log(
      `  ${target.name.padEnd(46)} first ${firstNow.toFixed(0).padStart(5)} ms (naive ${firstNaive
        .toFixed(0)
        .padStart(5)}), again ${againNow.toFixed(0).padStart(5)} ms (naive ${againNaive
        .toFixed(0)
        .padStart(5)})`,
    );
  }
}
