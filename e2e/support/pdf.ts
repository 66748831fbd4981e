// Keeps downloaded PDFs and reads them as a person would: their text and a picture of page one.
import type { Download } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { artifactsDir } from './browser';

/** Saves a download under its suggested name in `folder` (the artifacts folder by default). */
export async function saveDownload(download: Download, folder = artifactsDir): Promise<string> {
  mkdirSync(folder, { recursive: true });
  const file = join(folder, download.suggestedFilename());
  await download.saveAs(file);
  return file;
}

/** The PDF's text in its layout, as pdftotext gives it. */
export function pdfText(file: string): string {
  return execFileSync('pdftotext', ['-layout', file, '-'], {
    encoding: 'utf8',
  });
}

/** Renders page one at 60 dpi to `<name>.png`; a bare name lands in the artifacts folder. */
export function renderFirstPage(file: string, name: string): string {
  mkdirSync(artifactsDir, { recursive: true });
  const prefix = resolve(artifactsDir, name);
  execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', '-singlefile', file, prefix]);
  return `${prefix}.png`;
}
