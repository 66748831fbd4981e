// Dropping a file on the window, with a real drag from another program: the page is not
// navigated away, and the dropped file joins the file scope.
import { spawn, type ChildProcess } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { Display, Shell, buildHelper, makeUserFolders } from './harness';

let display: Display;
let shell: Shell;
let source: ChildProcess | undefined;
let dragSource: string;
let folders: Record<string, string>;

beforeAll(async () => {
  dragSource = buildHelper('drag_source', 'gtk+-3.0');
  display = await Display.start(1600, 1000);
  folders = makeUserFolders();
  shell = await Shell.launch({ display, folders });
  await shell.waitForPage();
});

afterAll(async () => {
  source?.kill();
  shell?.dispose();
  await display?.stop();
});

const readScript = (file: string) => `
  try {
    const bytes = await window.__VELKARO_INTERNALS__.invoke('plugin:fs|read_text_file',
      { path: ${JSON.stringify(file)} });
    return new TextDecoder().decode(bytes);
  } catch (e) { return 'refused'; }`;

/** Presses on the helper window's label, then moves through `points` with the button held. */
async function drag(points: number[][]): Promise<void> {
  await display.x('xdotool', 'mousemove', '40', '20');
  await display.x('xdotool', 'mousedown', '1');
  for (const [x, y] of points) {
    await display.x('xdotool', 'mousemove', String(x), String(y));
    await new Promise((done) => setTimeout(done, 150));
  }
  await display.x('xdotool', 'mouseup', '1');
}

const intoTheWindow = [
  [60, 40],
  [200, 200],
  [400, 300],
  [600, 400],
  [640, 420],
];

test('a dropped file can be read by the page, one only carried over it cannot; the page stays', async () => {
  const file = join(folders.HOME, 'sauvegarde déposée.json');
  writeFileSync(file, '{"version":11}');
  const read = readScript(file);
  await expect(shell.evaluate(read)).resolves.toBe('refused');

  // The helper window sits in the top-left corner, clear of the centred main window.
  source = spawn(dragSource, [file], {
    env: { ...process.env, DISPLAY: display.name },
    stdio: 'ignore',
  });
  await display.x('xdotool', 'search', '--sync', '--name', '^drag-source$');

  // Carried over the window and back, then let go elsewhere: nothing was dropped.
  await drag([...intoTheWindow, [600, 400], [200, 200], [60, 40], [40, 20]]);
  await new Promise((done) => setTimeout(done, 1_000));
  await expect(shell.evaluate(read)).resolves.toBe('refused');

  await drag(intoTheWindow);

  const deadline = Date.now() + 5_000;
  let content = 'refused';
  while (content === 'refused' && Date.now() < deadline) {
    await new Promise((done) => setTimeout(done, 100));
    content = await shell.evaluate<string>(read);
  }
  expect(content).toBe('{"version":11}');
  await new Promise((done) => setTimeout(done, 1_000));
  await expect(shell.evaluate('return location.href')).resolves.toBe('velkaro://app/index.html');
});
