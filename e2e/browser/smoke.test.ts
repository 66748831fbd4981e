import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser, openApp } from '../support/browser';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

test('the built page loads with its title and root element', async () => {
  const { page, context } = await openApp(browser);
  await expect(page.title()).resolves.toBe('VELKARO');
  await expect(page.locator('#root').count()).resolves.toBe(1);
  await context.close();
});
