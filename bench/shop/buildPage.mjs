// Builds the bench page (the application's database class, bundled on its own) with the
// front end's Vite.
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const require = createRequire(new URL('../../frontend/package.json', import.meta.url));
const { build } = await import(require.resolve('vite'));

export const benchPageDir = resolve(import.meta.dirname, '../out/db-page');

export async function buildBenchPage() {
  await build({
    root: resolve(import.meta.dirname, 'page'),
    base: '/bench/',
    logLevel: 'warn',
    configFile: false,
    build: { outDir: benchPageDir, emptyOutDir: true },
  });
  return benchPageDir;
}
