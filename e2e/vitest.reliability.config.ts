import { defineConfig } from 'vitest/config';

// The reliability figures (bench/shell/reliability.sh): one long run that prints figures.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['reliability/**/*.run.ts'],
    testTimeout: 3_600_000,
    hookTimeout: 120_000,
  },
});
