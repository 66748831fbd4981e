// The front end built for the benchmarks into a folder of their own, so that other builds of
// frontend/dist cannot change it under a running benchmark.
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const frontendDir = resolve(import.meta.dirname, '../../frontend');
const require = createRequire(resolve(frontendDir, 'package.json'));

export async function buildApp(outDir) {
  const { build } = await import(require.resolve('vite'));
  await build({
    root: frontendDir,
    logLevel: 'warn',
    build: { outDir, emptyOutDir: true },
  });
  return outDir;
}
