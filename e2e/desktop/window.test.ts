// The real window on a private X server: size, frame, minimum size, icon, closing.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { spawnSync } from 'node:child_process';
import { Display, Shell, makeUserFolders, testExecutable } from './harness';

let display: Display;
let shell: Shell;
let windowId: string;

beforeAll(async () => {
  display = await Display.start(1600, 1000);
  // Arguments are not read: the program starts exactly as without them.
  shell = await Shell.launch({
    display,
    folders: makeUserFolders(),
    args: ['--help', 'x.pdf'],
  });
  await shell.waitForPage();
  windowId = await shell.windowId(display);
});

afterAll(async () => {
  shell?.dispose();
  await display?.stop();
});

function geometry(info: string) {
  const field = (name: string) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(info)![1]);
  return {
    x: field('Absolute upper-left X'),
    y: field('Absolute upper-left Y'),
    width: field('Width'),
    height: field('Height'),
  };
}

test('the window opens centred at 1280 × 820 without a system frame, with its title and icon', async () => {
  expect(geometry(await display.x('xwininfo', '-id', windowId))).toEqual({
    x: (1600 - 1280) / 2,
    y: (1000 - 820) / 2,
    width: 1280,
    height: 820,
  });
  const props = await display.x('xprop', '-id', windowId);
  // Motif hints: flags 0x2 (decorations given), decorations 0.
  expect(props).toMatch(/_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0, 0x0/);
  expect(props).toMatch(/WM_NAME\(\w+\) = "VELKARO"/);
  expect(props).toMatch(/program specified minimum size: 1100 by 700/);
  expect(props).toMatch(/_NET_WM_ICON\(CARDINAL\) =\s+Icon \(16 x 16\)/);
  await shell.waitForPaint();
  const file = await display.screenshot('desktop-window');
  expect(file).toMatch(/\.png$/);
});

test('the window cannot be made smaller than 1100 × 700', async () => {
  await display.x('xdotool', 'windowsize', windowId, '800', '500');
  await new Promise((done) => setTimeout(done, 500));
  const { width, height } = geometry(await display.x('xwininfo', '-id', windowId));
  expect(width).toBeGreaterThanOrEqual(1100);
  expect(height).toBeGreaterThanOrEqual(700);
  // The page follows the window's inner size (the web process may take a moment to hear).
  const innerSize = () =>
    shell.evaluate<number[]>('return [window.innerWidth, window.innerHeight]');
  let inner = await innerSize();
  for (let deadline = Date.now() + 5000; Date.now() < deadline && inner[0] !== width;) {
    await new Promise((done) => setTimeout(done, 100));
    inner = await innerSize();
  }
  expect(inner).toEqual([width, height]);
});

test("a press on the page's title bar moves the window with the mouse", async () => {
  const before = geometry(await display.x('xwininfo', '-id', windowId));
  await display.x('xdotool', 'mousemove', String(before.x + 300), String(before.y + 12));
  await display.x('xdotool', 'mousedown', '1');
  await new Promise((done) => setTimeout(done, 300)); // the page asks the shell to start the move
  await display.x('xdotool', 'mousemove', String(before.x + 380), String(before.y + 72));
  await new Promise((done) => setTimeout(done, 200));
  await display.x('xdotool', 'mouseup', '1');
  await new Promise((done) => setTimeout(done, 200));
  const after = geometry(await display.x('xwininfo', '-id', windowId));
  expect([after.x - before.x, after.y - before.y]).toEqual([80, 60]);
});

test('the frameless window still resizes from its edge', async () => {
  const before = geometry(await display.x('xwininfo', '-id', windowId));
  const edgeX = before.x + before.width - 2;
  const middleY = before.y + Math.round(before.height / 2);
  await display.x('xdotool', 'mousemove', String(edgeX), String(middleY));
  await display.x('xdotool', 'mousedown', '1');
  await display.x('xdotool', 'mousemove', String(edgeX + 100), String(middleY));
  await new Promise((done) => setTimeout(done, 200));
  await display.x('xdotool', 'mouseup', '1');
  await new Promise((done) => setTimeout(done, 300));
  const after = geometry(await display.x('xwininfo', '-id', windowId));
  expect([after.width - before.width, after.height - before.height]).toEqual([100, 0]);
});

test('closing the window through its command ends the process with status 0', async () => {
  await expect(shell.close()).resolves.toBe(0);
});

test('without a display the start fails with status 101 and its report', async () => {
  const result = spawnSync(testExecutable(), [], {
    env: { PATH: process.env.PATH, ...makeUserFolders() },
    encoding: 'utf8',
    timeout: 20_000,
  });
  expect(result.status).toBe(101);
  expect(result.stderr).toMatch(/^erreur pendant le démarrage de VELKARO: .*affichage/m);
});
