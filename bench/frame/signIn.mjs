// Sign-in cost in Chromium with the stored password hash parameters: the bare password check
// (PBKDF2 as stored for the seeded owner) and the whole sign-in click on the screen, until the
// next screen shows (password check, then the initial-password test). Prints figures only.
// Usage: node bench/frame/signIn.mjs   (build the front end first)
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

// A port of its own, so that it may run beside the other benchmarks.
process.env.BENCH_PORT ??= '4237';
const { frontendDist, serveBench } = await import('../shop/server.mjs');

const require = createRequire(new URL('../../e2e/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const runs = 7;
const settings = JSON.parse(
  readFileSync(
    resolve(import.meta.dirname, '../../frontend/accounts/initialCredentials.json'),
    'utf8',
  ),
);

if (!existsSync(resolve(frontendDist, 'index.html'))) {
  throw new Error('frontend/dist is missing: run npm run build in frontend first');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const show = (label, values) =>
  console.log(
    `${label.padEnd(58)} median ${median(values).toFixed(0).padStart(5)} ms  (${values
      .map((value) => value.toFixed(0))
      .join(', ')})`,
  );

const server = await serveBench();
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
  page.setDefaultTimeout(60_000);
  await page.goto(`${server.origin}/`);
  await page.locator('[data-frame="signed-out"] strong', { hasText: '3' }).waitFor();

  // The stored hash of the seeded owner, checked as the sign-in checks it.
  const checks = await page.evaluate(
    async ({ password, runs }) => {
      const db = await new Promise((done, fail) => {
        const request = indexedDB.open('MorveloDbClean202607V2');
        request.onsuccess = () => done(request.result);
        request.onerror = () => fail(request.error);
      });
      const users = await new Promise((done) => {
        const request = db.transaction('users').objectStore('users').getAll();
        request.onsuccess = () => done(request.result);
      });
      db.close();
      const stored = users.find((user) => user.username === 'gerant').password;
      const [scheme, iterations, salt] = stored.split('$');
      const saltBytes = Uint8Array.from(atob(salt), (c) => c.charCodeAt(0));
      const times = [];
      for (let i = 0; i < runs; i++) {
        const start = performance.now();
        const key = await crypto.subtle.importKey(
          'raw',
          new TextEncoder().encode(password),
          'PBKDF2',
          false,
          ['deriveBits'],
        );
        await crypto.subtle.deriveBits(
          { name: 'PBKDF2', hash: 'SHA-256', salt: saltBytes, iterations: Number(iterations) },
          key,
          256,
        );
        times.push(performance.now() - start);
      }
      return { scheme, iterations: Number(iterations), times };
    },
    { password: settings.initialPasswords.gerant, runs },
  );
  console.log(`stored form: ${checks.scheme}, ${checks.iterations} iterations`);
  show('password check (one PBKDF2 verification)', checks.times);

  const screen = page.locator('[data-frame="signed-out"]');
  const clicks = [];
  for (let i = 0; i < runs; i++) {
    await screen.getByPlaceholder("Nom d'utilisateur").fill('gerant');
    await screen.getByPlaceholder('Mot de passe').fill(settings.initialPasswords.gerant);
    const start = Date.now();
    await screen.getByRole('button', { name: "Entrer dans l'application" }).click();
    await page.getByRole('form', { name: 'Configurer votre profil' }).waitFor();
    clicks.push(Date.now() - start);
    await page.getByRole('button', { name: 'Retour' }).click();
  }
  show('sign-in click to first sign-in setup (two verifications)', clicks);
} finally {
  await browser.close();
  server.close();
}
