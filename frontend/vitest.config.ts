import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  test: {
    environment: 'jsdom',
    setupFiles: ['./test/setup.ts'],
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**'],
    restoreMocks: true,
    // Generous limits: a loaded two-core CI machine runs jsdom and IndexedDB slowly.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    // Screens drawn through jsdom and live queries can miss a wait once on a starved machine.
    retry: 1,
  },
});
