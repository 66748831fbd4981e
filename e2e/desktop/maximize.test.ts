// Maximising under a real window manager: the answer of is_maximized is the state the
// window manager has actually reached.
import type { ChildProcess } from 'node:child_process';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, Shell, makeUserFolders, startWindowManager } from './harness';

let display: Display;
let windowManager: ChildProcess;
let shell: Shell;
let windowId: string;

beforeAll(async () => {
  display = await Display.start(1600, 1000);
  windowManager = await startWindowManager(display);
  shell = await Shell.launch({ display, folders: makeUserFolders() });
  await shell.waitForPage();
  windowId = await shell.windowId(display);
}, 120_000);

afterAll(async () => {
  shell?.dispose();
  windowManager?.kill();
  await display?.stop();
});

async function size(): Promise<[number, number]> {
  const info = await display.x('xwininfo', '-id', windowId);
  const field = (name: string) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(info)![1]);
  return [field('Width'), field('Height')];
}

// The size follows the state change in a separate event: give it a moment (several on a
// loaded machine).
async function settledSize(expected: [number, number]): Promise<[number, number]> {
  const deadline = Date.now() + 10_000;
  let current = await size();
  while (current.join() !== expected.join() && Date.now() < deadline) {
    await new Promise((done) => setTimeout(done, 50));
    current = await size();
  }
  return current;
}

const toggleThenAsk = `
  const internals = window.__VELKARO_INTERNALS__;
  await internals.invoke('plugin:window|toggle_maximize', { label: 'main' });
  return internals.invoke('plugin:window|is_maximized', { label: 'main' });`;

test('toggle_maximize then is_maximized answers the state the window manager reached', async () => {
  expect(await size()).toEqual([1280, 820]);
  await expect(shell.evaluate(toggleThenAsk)).resolves.toBe(true);
  expect(await settledSize([1600, 1000])).toEqual([1600, 1000]);
  await expect(shell.evaluate(toggleThenAsk)).resolves.toBe(false);
  expect(await settledSize([1280, 820])).toEqual([1280, 820]);
});

test('a double click on the title bar maximises, a second one restores', async () => {
  const info = await display.x('xwininfo', '-id', windowId);
  const x = Number(/Absolute upper-left X:\s+(-?\d+)/.exec(info)![1]);
  const y = Number(/Absolute upper-left Y:\s+(-?\d+)/.exec(info)![1]);
  await display.x('xdotool', 'mousemove', String(x + 300), String(y + 12));
  await display.x('xdotool', 'click', '--repeat', '2', '--delay', '80', '1');
  expect(await settledSize([1600, 1000])).toEqual([1600, 1000]);
  // Well apart from the first pair, or the page counts a triple click.
  await new Promise((done) => setTimeout(done, 700));
  await display.x('xdotool', 'mousemove', '300', '12');
  await display.x('xdotool', 'click', '--repeat', '2', '--delay', '80', '1');
  expect(await settledSize([1280, 820])).toEqual([1280, 820]);
});

test("the title bar's own buttons maximise, restore, minimise and close the window", async () => {
  const click = async (label: string) => {
    const info = await display.x('xwininfo', '-id', windowId);
    const x = Number(/Absolute upper-left X:\s+(-?\d+)/.exec(info)![1]);
    const y = Number(/Absolute upper-left Y:\s+(-?\d+)/.exec(info)![1]);
    const [cx, cy] = await shell.evaluate<number[]>(`
      const box = document.querySelector('[aria-label=${JSON.stringify(label)}]').getBoundingClientRect();
      return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];`);
    await display.x('xdotool', 'mousemove', String(x + cx), String(y + cy));
    await display.x('xdotool', 'click', '1');
  };
  await click('Agrandir / Restaurer');
  expect(await settledSize([1600, 1000])).toEqual([1600, 1000]);
  await new Promise((done) => setTimeout(done, 700));
  await click('Agrandir / Restaurer');
  expect(await settledSize([1280, 820])).toEqual([1280, 820]);
  await new Promise((done) => setTimeout(done, 700));
  await click('Minimiser');
  const deadline = Date.now() + 10_000;
  let state = '';
  while (!state.includes('Iconic') && Date.now() < deadline) {
    await new Promise((done) => setTimeout(done, 50));
    state = await display.x('xprop', '-id', windowId, 'WM_STATE');
  }
  expect(state).toMatch(/window state: Iconic/);
  await display.x('xdotool', 'windowactivate', '--sync', windowId);
  await new Promise((done) => setTimeout(done, 500));
  await click('Fermer');
  await expect(shell.exited).resolves.toBe(0);
});
