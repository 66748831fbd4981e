// What a made PDF holds, as the poppler tools read it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** The PDF written to a file of its own, for the poppler tools. */
function pdfFile(bytes: ArrayBuffer): string {
  const file = join(mkdtempSync(join(tmpdir(), 'velkaro-pdf-')), 'document.pdf');
  writeFileSync(file, new Uint8Array(bytes));
  return file;
}

/** The text of a PDF as pdftotext reads it (layout kept). */
export function pdfText(bytes: ArrayBuffer): string {
  const file = pdfFile(bytes);
  return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
}

/** The page sizes of a PDF in millimetres, from pdfinfo. */
export function pdfPageSizes(bytes: ArrayBuffer): { width: number; height: number }[] {
  const file = pdfFile(bytes);
  const info = execFileSync('pdfinfo', ['-f', '1', '-l', '999', file], { encoding: 'utf8' });
  return [...info.matchAll(/Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/g)].map((match) => ({
    width: (Number(match[1]) * 25.4) / 72,
    height: (Number(match[2]) * 25.4) / 72,
  }));
}

/** Every word of a PDF with its page (from 1) and top, in millimetres, from pdftotext -bbox. */
export function pdfWords(bytes: ArrayBuffer): { page: number; word: string; top: number }[] {
  const file = pdfFile(bytes);
  const html = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  const words: { page: number; word: string; top: number }[] = [];
  let page = 0;
  for (const line of html.split('\n')) {
    if (line.includes('<page ')) page += 1;
    const match = /<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>([^<]*)<\/word>/.exec(line);
    if (match) words.push({ page, word: match[2], top: (Number(match[1]) * 25.4) / 72 });
  }
  return words;
}
