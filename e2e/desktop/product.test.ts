// The product executable itself (not the test variant): it opens its window, has none of
// the test variant's hooks, and ends with status 0 when the window manager closes it.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, findWindow, makeUserFolders, repoRoot, startWindowManager } from './harness';

const product = process.env.VELKARO_PRODUCT_EXECUTABLE ?? join(repoRoot, 'build/velkaro');

let display: Display;
let windowManager: ChildProcess;
let app: ChildProcess;

beforeAll(async () => {
  display = await Display.start(1600, 1000);
  windowManager = await startWindowManager(display);
});

afterAll(async () => {
  if (app && app.exitCode === null) app.kill('SIGKILL');
  windowManager?.kill();
  await display?.stop();
});

test('the product opens its window, ignores the test hooks and exits 0 when closed', async () => {
  const socket = join(mkdtempSync(join(tmpdir(), 'velkaro-product-')), 'control.sock');
  app = spawn(product, [], {
    env: {
      PATH: process.env.PATH,
      ...makeUserFolders(),
      DISPLAY: display.name,
      VELKARO_TEST_SOCKET: socket,
    },
    stdio: 'ignore',
  });
  const exited = new Promise<number | null>((done) => app.once('exit', (code) => done(code)));
  const id = await findWindow(display, '^VELKARO$');
  const frame = await display.x('xprop', '-id', id, '_NET_FRAME_EXTENTS');
  expect(frame).toMatch(/= 0, 0, 0, 0/); // the window manager draws no frame around it
  // A fresh profile first seeds the shop database: give the first screen time to show.
  await new Promise((done) => setTimeout(done, 8_000));
  await display.screenshot('desktop-product');
  expect(existsSync(socket)).toBe(false);

  await display.x('xdotool', 'windowactivate', '--sync', id);
  await display.x('xdotool', 'key', 'alt+F4');
  await expect(exited).resolves.toBe(0);
});
