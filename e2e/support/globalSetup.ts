import type { TestProject } from 'vitest/node';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { distDir, serveDist } from './serve';

declare module 'vitest' {
  export interface ProvidedContext {
    appUrl: string;
  }
}

// One static server for every browser test file; each file opens its own Chromium.
export default async function setup(project: TestProject) {
  if (!existsSync(join(distDir, 'index.html'))) {
    throw new Error('frontend/dist is missing: build the front end first (npm run build)');
  }
  const { url, server } = await serveDist();
  project.provide('appUrl', url);
  return () => new Promise<void>((done) => server.close(() => done()));
}
