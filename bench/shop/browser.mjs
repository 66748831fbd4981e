// Chromium (Debian's package) on a persistent profile folder, headless.
import { createRequire } from 'node:module';

const require = createRequire(new URL('../../e2e/package.json', import.meta.url));
const { chromium } = require('playwright-core');

// What the benchmarks' page scripts share (they cannot import a module), given to every page
// of the profile: the database opened plainly, a request as a promise, and a timer that runs
// each read of a table of cases `runs` times.
function installCaseTimer() {
  globalThis.__openDatabase = (name) =>
    new Promise((done, fail) => {
      const request = indexedDB.open(name);
      request.onsuccess = () => done(request.result);
      request.onerror = () => fail(request.error);
    });
  globalThis.__request = (r) =>
    new Promise((done, fail) => {
      r.onsuccess = () => done(r.result);
      r.onerror = () => fail(r.error);
    });
  globalThis.__timeCases = async (cases, runs) => {
    const results = {};
    for (const [label, read] of Object.entries(cases)) {
      results[label] = [];
      for (let run = 0; run < runs; run++) {
        const started = performance.now();
        await read();
        results[label].push(performance.now() - started);
      }
    }
    return results;
  };
}

export async function launchProfile(profileDir) {
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 820 },
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  await context.addInitScript(installCaseTimer);
  return context;
}

/**
 * Opens the application on `origin` and enters as the generated shop's owner (user 1)
 * without the sign-in screen, once the start-up clean-up has run.
 */
export async function enterAsShopOwner(page, origin, databaseName) {
  await page.goto(`${origin}/`);
  await page.waitForFunction(
    () => localStorage.getItem('tiraso-clean-database-2026-07-v2') === 'done',
  );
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
  }, databaseName);
}

/**
 * The profile's page, patient with a large shop and telling the page's errors, entered as
 * the generated shop's owner.
 */
export async function openAsShopOwner(context, origin, databaseName) {
  const page = context.pages()[0] ?? (await context.newPage());
  page.setDefaultTimeout(120_000);
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await enterAsShopOwner(page, origin, databaseName);
  return page;
}
