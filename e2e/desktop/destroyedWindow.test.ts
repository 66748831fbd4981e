// The main window destroyed by another X client after it was maximised, restored and
// minimised: the process ends as after a normal close.
import type { ChildProcess } from 'node:child_process';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, Shell, buildHelper, makeUserFolders, startWindowManager } from './harness';

let display: Display;
let windowManager: ChildProcess;
let shell: Shell;
let destroyWindow: string;

beforeAll(async () => {
  destroyWindow = buildHelper('destroy_window', 'x11');
  display = await Display.start(1600, 1000);
  windowManager = await startWindowManager(display);
  shell = await Shell.launch({ display, folders: makeUserFolders() });
  await shell.waitForPage();
}, 120_000);

afterAll(async () => {
  shell?.dispose();
  windowManager?.kill();
  await display?.stop();
});

const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

test('a window destroyed from outside while it draws ends the process with status 0', async () => {
  const windowId = await shell.windowId(display);
  for (const command of ['maximize', 'unmaximize', 'minimize']) {
    await shell.command(`plugin:window|${command}`, { label: 'main' });
    await pause(400);
  }
  await display.x('xdotool', 'windowactivate', '--sync', windowId);
  // A page that draws every frame keeps GDK sending requests on the window, so some reach the
  // server after the window is gone (the helper holds the server meanwhile).
  await shell.evaluate(`
    const cover = document.createElement('div');
    cover.style.cssText = 'position:fixed;inset:0;z-index:99999';
    document.body.appendChild(cover);
    let hue = 0;
    const step = () => {
      cover.style.background = 'hsl(' + (hue++ % 360) + ',80%,50%)';
      requestAnimationFrame(step);
    };
    step();`);
  await pause(300);
  await display.x(destroyWindow, windowId, '300');
  await expect(shell.exited).resolves.toBe(0);
  expect(shell.output.join('')).not.toMatch(/X Window System error/);
});
