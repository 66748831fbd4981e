import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { fileURLToPath } from 'node:url';

// The PDF writer loads these only for html() and addSvgAsImage(), which are never called.
const leftOutPdfAddOn = fileURLToPath(new URL('./leftOutPdfAddOn.ts', import.meta.url));
const unusedPdfAddOns = ['html2canvas', 'canvg', 'dompurify'].map((name) => ({
  find: new RegExp(`^${name}$`),
  replacement: leftOutPdfAddOn,
}));

export default defineConfig({
  plugins: [react(), tailwindcss()],
  base: './',
  resolve: { alias: unusedPdfAddOns },
  server: {
    host: '127.0.0.1',
    port: 3000,
    strictPort: true,
    // The footer's version comes from the application's identity in ../config.
    fs: { allow: ['.', '../config'] },
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Fonts and icons stay files: the shell serves every asset by path.
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2000,
  },
});
