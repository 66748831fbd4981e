import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { appUrl, launchBrowser, openApp, screenshot } from '../support/browser';
import {
  answerDialog,
  dialogOverlay,
  enterAs,
  signedInFrame,
  sidebarEntries,
} from '../support/app';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

test('in a browser there is no bridge, no title bar and no top spacing', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  expect(await page.evaluate(() => 'grossisteApp' in window)).toBe(false);
  await expect(page.locator('[data-title-bar]').count()).resolves.toBe(0);
  const frame = page.locator(signedInFrame);
  expect(await frame.evaluate((node) => getComputedStyle(node).paddingTop)).toBe('0px');
  // The sidebar starts 32 px below the top all the same.
  const sidebar = await page.locator('aside').boundingBox();
  expect(sidebar?.y).toBe(32);
  await context.close();
});

test('a focused field is raised above its neighbours; a field placed by its class keeps its place', async () => {
  const { page, context } = await openApp(browser);
  const field = page.getByPlaceholder("Nom d'utilisateur");
  await field.focus();
  expect(
    await field.evaluate((node) => {
      const style = getComputedStyle(node);
      return [style.position, style.zIndex];
    }),
  ).toEqual(['relative', '2']);
  await field.evaluate((node) => node.classList.add('absolute'));
  expect(await field.evaluate((node) => getComputedStyle(node).position)).toBe('absolute');
  await context.close();
});

test('guarded navigation: a stock manager is refused the sales screen and stays', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'stock');
  expect(await sidebarEntries(page)).toEqual([
    'Tableau de Bord',
    'Configuration',
    'Produits',
    'Inventaire',
    'Mon profil',
  ]);
  await page.getByRole('button', { name: 'Produits' }).click();
  await page.locator('[data-frame-page="products"]').waitFor();
  await page.locator('header').getByRole('button', { name: 'Vente Flash' }).click();
  await expect(page.locator(dialogOverlay).textContent()).resolves.toContain(
    'Accès non autorisé pour ce rôle.',
  );
  await answerDialog(page, true);
  await expect(page.locator('[data-frame-page="products"]').count()).resolves.toBe(1);
  await context.close();
});

test('a preview colour paints the frame at once; an incomplete code changes nothing', async () => {
  const { page, context } = await openApp(browser);
  await enterAs(page, 'gerant');
  const frameColor = () =>
    page.locator(signedInFrame).evaluate((node) => getComputedStyle(node).backgroundColor);
  expect(await frameColor()).toBe('rgb(64, 224, 208)');
  const announce = (code: string) =>
    page.evaluate(
      (detail) => window.dispatchEvent(new CustomEvent('tiraso-background-preview', { detail })),
      code,
    );
  await announce('#abcde');
  expect(await frameColor()).toBe('rgb(64, 224, 208)');
  await announce('#112233');
  expect(await frameColor()).toBe('rgb(17, 34, 51)');
  await context.close();
});

test('inside the shell the bridge drives the window and a refused action is told', async () => {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 820 },
  });
  // A stand-in for the object the shell injects before the page's scripts.
  await context.addInitScript(() => {
    const calls: unknown[] = [];
    Object.assign(window, {
      shellCalls: calls,
      __VELKARO_INTERNALS__: {
        metadata: { currentWindow: { label: 'main' } },
        serializeKey: '__serialize__',
        transformCallback: () => 0,
        unregisterCallback: () => {},
        runCallback: () => {},
        invoke: async (command: string, args: unknown) => {
          calls.push([command, args]);
          if (command === 'plugin:window|is_maximized') return true;
          if (command === 'plugin:window|close') {
            throw 'Command plugin:window|close not allowed by ACL';
          }
          return null;
        },
      },
    });
  });
  const page = await context.newPage();
  await page.goto(appUrl());
  await enterAs(page, 'caissier');
  const bar = page.locator('[data-title-bar]');
  await expect(bar.count()).resolves.toBe(1);
  await screenshot(page, 'frame-in-shell');
  const frame = page.locator(signedInFrame);
  expect(await frame.evaluate((node) => getComputedStyle(node).paddingTop)).toBe('32px');
  expect(
    await page.evaluate(() =>
      (
        window as unknown as {
          grossisteApp: { toggleMaximizeWindow(): Promise<boolean> };
        }
      ).grossisteApp.toggleMaximizeWindow(),
    ),
  ).toBe(true);

  await bar.getByRole('button', { name: 'Minimiser' }).click();
  await bar.getByRole('button', { name: 'Fermer' }).click();
  const message = await page.locator(dialogOverlay).textContent();
  expect(message).toMatch(/^VELKAROAction de fenêtre impossible\./);
  await answerDialog(page, true);
  expect(
    await page.evaluate(() => (window as unknown as { shellCalls: unknown[] }).shellCalls),
  ).toEqual([
    ['plugin:window|toggle_maximize', { label: 'main' }],
    ['plugin:window|is_maximized', { label: 'main' }],
    ['plugin:window|minimize', { label: 'main' }],
    ['plugin:window|close', { label: 'main' }],
  ]);
  // The drag area is marked for the shell; the buttons never are.
  await expect(bar.locator('[data-velkaro-drag-region="true"]').count()).resolves.toBe(2);
  await expect(bar.locator('button[data-velkaro-drag-region="false"]').count()).resolves.toBe(3);
  await context.close();
});
