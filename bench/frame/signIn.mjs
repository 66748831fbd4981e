// Sign-in costs in Chromium, built front end: the first paint of the sign-in screen on a fresh
// profile against the end of the seeded accounts' hashing, the six seed hashes side by side
// against one after another, and a routine sign-in (one hash) against the naive two hashes
// (the password, then the initial-password test). Prints figures only.
// Usage: node bench/frame/signIn.mjs   (build the front end first)
import { execSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

// A port of its own, so that it may run beside the other benchmarks.
process.env.BENCH_PORT ??= '4237';
const { frontendDist, serveBench } = await import('../shop/server.mjs');
const { showFigures } = await import('../shop/figures.mjs');

const require = createRequire(new URL('../../e2e/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const runs = 7;
const routinePassword = 'routine-bench-1';

if (!existsSync(resolve(frontendDist, 'index.html'))) {
  throw new Error('frontend/dist is missing: run npm run build in frontend first');
}

const show = (label, values) => showFigures(label, values, 64);

const server = await serveBench();
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});

/** A fresh profile: first contentful paint, sign-in form drawn, and the three accounts stored. */
async function firstStart() {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 820 },
  });
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(60_000);
    await page.addInitScript(() => {
      const marks = {};
      window.__signInMarks = marks;
      const sample = () => {
        const now = performance.now();
        if (!marks.form && document.querySelector('[data-frame="signed-out"] form')) {
          marks.form = now;
        }
        const count = document.querySelector('[data-frame="signed-out"] p strong');
        if (!marks.seeded && count?.textContent === '3') marks.seeded = now;
        if (!marks.seeded) requestAnimationFrame(sample);
      };
      requestAnimationFrame(sample);
    });
    await page.goto(`${server.origin}/`);
    await page.waitForFunction(() => window.__signInMarks.seeded !== undefined);
    return await page.evaluate(() => ({
      ...window.__signInMarks,
      paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? Number.NaN,
    }));
  } finally {
    await context.close();
  }
}

try {
  const starts = [];
  for (let i = 0; i < 5; i++) starts.push(await firstStart());
  show(
    'fresh profile: first contentful paint',
    starts.map((s) => s.paint),
  );
  show(
    'fresh profile: sign-in form drawn (frame sampled)',
    starts.map((s) => s.form),
  );
  show(
    'fresh profile: three seeded accounts stored',
    starts.map((s) => s.seeded),
  );

  const page = await browser.newPage({
    viewport: { width: 1280, height: 820 },
  });
  page.setDefaultTimeout(60_000);
  await page.goto(`${server.origin}/`);
  await page.locator('[data-frame="signed-out"] strong', { hasText: '3' }).waitFor();

  // In the page, at the stored iteration count: six hashes side by side and one after another,
  // then one and two verifications. The owner's account is then given a password of its own
  // and a complete profile, as after its first sign-in.
  const hashes = await page.evaluate(
    async ({ runs, routinePassword }) => {
      const db = await new Promise((done, fail) => {
        const request = indexedDB.open('MorveloDbClean202607V2');
        request.onsuccess = () => done(request.result);
        request.onerror = () => fail(request.error);
      });
      const users = await new Promise((done) => {
        const request = db.transaction('users').objectStore('users').getAll();
        request.onsuccess = () => done(request.result);
      });
      const owner = users.find((user) => user.username === 'gerant');
      const iterations = Number(owner.password.split('$')[1]);
      const encoder = new TextEncoder();
      const derive = async (secret, salt) => {
        const key = await crypto.subtle.importKey('raw', encoder.encode(secret), 'PBKDF2', false, [
          'deriveBits',
        ]);
        return new Uint8Array(
          await crypto.subtle.deriveBits(
            { name: 'PBKDF2', hash: 'SHA-256', salt, iterations },
            key,
            256,
          ),
        );
      };
      const salt = () => crypto.getRandomValues(new Uint8Array(16));
      const timed = async (work) => {
        const times = [];
        for (let i = 0; i < runs; i++) {
          const start = performance.now();
          await work();
          times.push(performance.now() - start);
        }
        return times;
      };
      const parallel = await timed(() =>
        Promise.all(Array.from({ length: 6 }, () => derive('x', salt()))),
      );
      const serial = await timed(async () => {
        for (let i = 0; i < 6; i++) await derive('x', salt());
      });
      const one = await timed(() => derive('x', salt()));
      const two = await timed(async () => {
        await derive('x', salt());
        await derive('x', salt());
      });

      const ownSalt = salt();
      const hash = await derive(routinePassword, ownSalt);
      const b64 = (bytes) => btoa(String.fromCharCode(...bytes));
      owner.password = `pbkdf2-sha256$${iterations}$${b64(ownSalt)}$${b64(hash)}`;
      owner.mustChangeCredentials = false;
      owner.profileComplete = true;
      owner.firstName = 'Banc';
      owner.lastName = 'Essai';
      owner.address = 'Antananarivo';
      await new Promise((done) => {
        const tx = db.transaction('users', 'readwrite');
        tx.objectStore('users').put(owner);
        tx.oncomplete = done;
      });
      db.close();
      return { iterations, parallel, serial, one, two };
    },
    { runs, routinePassword },
  );
  console.log(`stored form: pbkdf2-sha256, ${hashes.iterations} iterations`);
  show('six seed hashes side by side (as built)', hashes.parallel);
  show('six seed hashes one after another (naive)', hashes.serial);
  show('one PBKDF2 verification', hashes.one);
  show('two PBKDF2 verifications one after another (naive sign-in)', hashes.two);

  const clicks = [];
  for (let i = 0; i < runs; i++) {
    await page.evaluate(() => localStorage.removeItem('grossiste-current-user'));
    await page.reload();
    const screen = page.locator('[data-frame="signed-out"]');
    await screen.getByPlaceholder("Nom d'utilisateur").fill('gerant');
    await screen.getByPlaceholder('Mot de passe').fill(routinePassword);
    const start = Date.now();
    await screen.getByRole('button', { name: "Entrer dans l'application" }).click();
    await page.locator('[data-frame="signed-in"]').waitFor();
    clicks.push(Date.now() - start);
  }
  show('routine sign-in of "gerant": click to signed-in frame', clicks);
  console.log(
    `load average: ${execSync('uptime')
      .toString()
      .trim()
      .replace(/.*load average: /, '')}`,
  );
} finally {
  await browser.close();
  server.close();
}
