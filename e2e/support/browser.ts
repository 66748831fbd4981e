// Launches Debian's Chromium headless and opens the served front end on a fresh profile.
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { inject } from 'vitest';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';

export const artifactsDir = resolve(import.meta.dirname, '../artifacts');

export function appUrl(): string {
  return inject('appUrl');
}

/** `scrollbars`: drawn as in the window (headless Chromium hides them by default). */
export async function launchBrowser({ scrollbars = false } = {}): Promise<Browser> {
  return chromium.launch({
    ignoreDefaultArgs: scrollbars ? ['--hide-scrollbars'] : undefined,
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

/** A fresh context (empty IndexedDB and local storage) with a page on the app, 1280 × 820. */
export async function openApp(
  browser: Browser,
  path = '',
): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 820 },
    acceptDownloads: true,
    locale: 'fr-FR',
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(appUrl() + path);
  return { context, page };
}

export async function screenshot(page: Page, name: string): Promise<string> {
  mkdirSync(artifactsDir, { recursive: true });
  const file = resolve(artifactsDir, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}
