// Documents the page downloads (its fallback when the shell cannot save them): downloads
// started together under one name, from frames of their own or from links of the page itself,
// each keep their own file, and a name longer than the file system takes is shortened, not lost.
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, Shell, makeUserFolders } from './harness';

let display: Display;
let shell: Shell;
let downloads: string;

beforeAll(async () => {
  display = await Display.start();
  const folders = makeUserFolders();
  downloads = join(folders.HOME, 'Downloads');
  shell = await Shell.launch({ display, folders });
  await shell.waitForPage();
});

afterAll(async () => {
  shell?.dispose();
  await display?.stop();
});

/**
 * Has the page download each body under `name`, all in the same moment. WebKit keeps one
 * pending navigation per frame, so each download is started from a frame of its own, once
 * the frame has loaded its empty document.
 */
async function downloadTogether(name: string, bodies: string[]): Promise<void> {
  await shell.evaluate(`
    const frames = ${JSON.stringify(bodies)}.map(() => {
      const frame = document.createElement('iframe');
      frame.hidden = true;
      document.body.appendChild(frame);
      return frame;
    });
    await new Promise((done) => setTimeout(done, 300));
    frames.forEach((frame, i) => {
      const link = frame.contentDocument.createElement('a');
      link.href = URL.createObjectURL(
        new Blob([${JSON.stringify(bodies)}[i]], { type: 'application/pdf' }));
      link.download = ${JSON.stringify(name)};
      frame.contentDocument.body.appendChild(link);
      link.click();
    });`);
}

/**
 * The download folder's entries and their text once `count` files hold something and no
 * download is still in progress (in a hidden folder of its own).
 */
async function savedFiles(count: number, waitMs = 15_000): Promise<Record<string, string>> {
  const deadline = Date.now() + waitMs;
  for (;;) {
    const entries = existsSync(downloads) ? readdirSync(downloads, { withFileTypes: true }) : [];
    const texts = Object.fromEntries(
      entries.map((entry) => [
        entry.name,
        entry.isFile() ? readFileSync(join(downloads, entry.name), 'utf8') : '(folder)',
      ]),
    );
    const filled = Object.values(texts).filter((text) => text !== '' && text !== '(folder)');
    if ((filled.length >= count && filled.length === entries.length) || Date.now() > deadline)
      return texts;
    await new Promise((done) => setTimeout(done, 100));
  }
}

test('five downloads started together under one name are each saved under a name of their own', async () => {
  const bodies = [0, 1, 2, 3, 4].map((i) => `%PDF-1.7 facture ${i}`);
  await downloadTogether('facture.pdf', bodies);
  const saved = await savedFiles(5);
  expect(Object.keys(saved).sort()).toEqual([
    'facture (1).pdf',
    'facture (2).pdf',
    'facture (3).pdf',
    'facture (4).pdf',
    'facture.pdf',
  ]);
  expect(Object.values(saved).sort()).toEqual(bodies);
  await shell.evaluate("document.querySelectorAll('iframe').forEach((frame) => frame.remove())");
});

/**
 * Has the page itself click a download link to each body, all in one turn, as its fallbacks
 * do: each link's address is let go of at once. A link whose click the page cancels is not
 * downloaded.
 */
async function clickTogether(links: { body: string; name: string; cancel?: boolean }[]) {
  await shell.evaluate(`
    for (const { body, name, cancel } of ${JSON.stringify(links)}) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([body], { type: 'application/pdf' }));
      link.download = name;
      if (cancel) link.addEventListener('click', (event) => event.preventDefault());
      document.body.appendChild(link);
      link.click();
      link.remove();
      URL.revokeObjectURL(link.href);
    }`);
}

/** The files `saved` has that were not in `before`. */
function addedFiles(before: Set<string>, saved: Record<string, string>): string[] {
  return Object.keys(saved)
    .filter((file) => !before.has(file))
    .sort();
}

test('links clicked together in the page itself each save their own document, its address revoked at once', async () => {
  const before = new Set(existsSync(downloads) ? readdirSync(downloads) : []);
  const bodies = [0, 1, 2, 3, 4].map((i) => `%PDF-1.7 avoir ${i}`);
  await clickTogether([
    { body: '%PDF-1.7 annulé', name: 'annule.pdf', cancel: true },
    ...bodies.map((body) => ({ body, name: 'avoir.pdf' })),
  ]);
  const saved = await savedFiles(before.size + 5);
  const added = addedFiles(before, saved);
  expect(added).toEqual([
    'avoir (1).pdf',
    'avoir (2).pdf',
    'avoir (3).pdf',
    'avoir (4).pdf',
    'avoir.pdf',
  ]);
  expect(added.map((file) => saved[file]).sort()).toEqual(bodies);
});

test('a hundred links clicked in one turn each save their own document', async () => {
  const before = new Set(readdirSync(downloads));
  const bodies = Array.from({ length: 100 }, (_, i) => `%PDF-1.7 lot ${i}`);
  await clickTogether(bodies.map((body) => ({ body, name: 'lot.pdf' })));
  const saved = await savedFiles(before.size + 100, 60_000);
  const added = addedFiles(before, saved);
  expect(added).toHaveLength(100);
  expect(added.map((file) => saved[file]).sort()).toEqual([...bodies].sort());
  expect(added).toContain('lot (99).pdf');
});

test('a name longer than the file system takes is shortened on a character boundary and saved', async () => {
  const before = new Set(readdirSync(downloads));
  // 300 bytes before the extension: "é" is two bytes in UTF-8.
  const name = 'é'.repeat(150) + '.pdf';
  await downloadTogether(name, ['%PDF-1.7 long 1', '%PDF-1.7 long 2']);
  const saved = await savedFiles(before.size + 2);
  const added = addedFiles(before, saved);
  expect(added.map((file) => saved[file]).sort()).toEqual(['%PDF-1.7 long 1', '%PDF-1.7 long 2']);
  for (const file of added) {
    expect(Buffer.byteLength(file)).toBeLessThanOrEqual(255);
    expect(file).toMatch(/^é+( \(1\))?\.pdf$/);
  }
  expect(added.filter((file) => file.endsWith(' (1).pdf'))).toHaveLength(1);
});
