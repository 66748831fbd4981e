import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    environment: 'node',
    include: ['browser/**/*.test.ts', 'desktop/**/*.test.ts'],
    globalSetup: ['./support/globalSetup.ts'],
    testTimeout: 90_000,
    hookTimeout: 90_000,
    // Each file starts its own Chromium or executable: about one file per two cores keeps
    // window managers and web processes from starving each other.
    maxWorkers: Math.min(4, Math.max(2, Math.floor(availableParallelism() / 2))),
    fileParallelism: true,
    // Real windows under Xvfb depend on timing that a loaded machine can stretch once.
    retry: 1,
  },
});
