// Builds, into bench/out/naive-frame/dist, today's front end with the frame as it was before
// page changes overlapped loading: the old page's exit animation ran first (animation library),
// then the new page mounted, its code loaded behind a Suspense fallback, then its reads began.
// Only the frame's two files are swapped, so that the pages are the same in both builds.
import { execFileSync } from 'node:child_process';
import { cp, mkdir, readdir, rm, symlink, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { benchOutDir } from '../shop/figures.mjs';

/** The last commit whose frame mounted the next page after the exit animation. */
export const mountAfterExitCommit = '8a39188';
const swapped = ['frame/App.tsx', 'frame/pageRegistry.tsx'];

const repo = resolve(import.meta.dirname, '../..');
const frontend = resolve(repo, 'frontend');
const root = resolve(benchOutDir, 'naive-frame');
const motionDir = resolve(benchOutDir, 'motion-pkg');

export async function buildNaiveFrame() {
  await rm(root, { recursive: true, force: true });
  await mkdir(root, { recursive: true });
  await cp(frontend, root, {
    recursive: true,
    filter: (source) => !/[/\\](node_modules|dist)$/.test(source),
  });
  for (const file of swapped) {
    const text = execFileSync('git', ['show', `${mountAfterExitCommit}:frontend/${file}`], {
      cwd: repo,
      encoding: 'utf8',
    });
    await writeFile(resolve(root, file), text);
  }

  // The animation library, which the product no longer installs, beside today's packages.
  if (!existsSync(resolve(motionDir, 'node_modules/motion'))) {
    execFileSync(
      'npm',
      [
        'install',
        '--prefix',
        motionDir,
        '--no-save',
        '--legacy-peer-deps',
        '--no-audit',
        '--no-fund',
        '--prefer-offline',
        'motion@15.0.2',
      ],
      { stdio: 'inherit' },
    );
  }
  const modules = resolve(root, 'node_modules');
  await mkdir(modules);
  for (const [from, names] of [
    [resolve(frontend, 'node_modules'), await readdir(resolve(frontend, 'node_modules'))],
    [resolve(motionDir, 'node_modules'), await readdir(resolve(motionDir, 'node_modules'))],
  ]) {
    for (const name of names) {
      if (name.startsWith('.') || existsSync(resolve(modules, name))) continue;
      await symlink(resolve(from, name), resolve(modules, name));
    }
  }

  const require = createRequire(resolve(frontend, 'package.json'));
  const { build } = await import(require.resolve('vite'));
  await build({
    root,
    configFile: resolve(root, 'vite.config.ts'),
    logLevel: 'warn',
    // One React for the app and the animation library, found through the links above.
    resolve: { preserveSymlinks: true, dedupe: ['react', 'react-dom'] },
  });
  return resolve(root, 'dist');
}

if (import.meta.url === `file://${process.argv[1]}`) {
  console.log(await buildNaiveFrame());
}
