import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

export default defineConfig({
  plugins: [react(), tailwindcss()],
  base: './',
  server: { host: '127.0.0.1', port: 3000, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Fonts and icons stay files: the shell serves every asset by path.
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2000,
  },
});
