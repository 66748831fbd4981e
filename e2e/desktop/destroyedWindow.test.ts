// The main window destroyed by another X client: the process ends as after a normal close,
// after the window was maximised, restored and minimised under a window manager, and over
// many runs on a bare display while the page draws.
import type { ChildProcess } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { destroyWhileDrawing, drawEveryFrame } from './destroyWhileDrawing';
import { Display, Shell, buildHelper, makeUserFolders, startWindowManager } from './harness';

let destroyWindow: string;
beforeAll(() => {
  destroyWindow = buildHelper('destroy_window', 'x11');
});

const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

describe('under a window manager', () => {
  let display: Display;
  let windowManager: ChildProcess;
  let shell: Shell;

  beforeAll(async () => {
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

  test('a window destroyed from outside while it draws ends the process with status 0', async () => {
    const windowId = await shell.windowId(display);
    for (const command of ['maximize', 'unmaximize', 'minimize']) {
      await shell.command(`plugin:window|${command}`, { label: 'main' });
      await pause(400);
    }
    await display.x('xdotool', 'windowactivate', '--sync', windowId);
    // A page that draws every frame keeps GDK sending requests on the window, so some reach
    // the server after the window is gone (the helper holds the server meanwhile).
    await drawEveryFrame(shell);
    await pause(300);
    await display.x(destroyWindow, windowId, '300');
    await expect(shell.exited).resolves.toBe(0);
    expect(shell.output.join('')).not.toMatch(/X Window System error/);
  });
});

describe('on a display without a window manager', () => {
  const runs = Number(process.env.DESTROYED_WINDOW_RUNS ?? 24);
  let display: Display;

  beforeAll(async () => {
    display = await Display.start(1600, 1000);
  });

  afterAll(async () => {
    await display?.stop();
  });

  // The outcome of one run depends on timing: no retry, and every run must end with 0.
  test(
    `${runs} windows destroyed while they draw each end the process with status 0`,
    { retry: 0, timeout: runs * 30_000 },
    async () => {
      const folders = makeUserFolders();
      const failures: string[] = [];
      for (let run = 0; run < runs; run += 1) {
        const outcome = await destroyWhileDrawing(display, folders, destroyWindow, 300);
        if (outcome.exitCode !== 0 || /X Window System error/.test(outcome.output)) {
          failures.push(`run ${run + 1}: status ${outcome.exitCode}\n${outcome.output}`);
        }
      }
      expect(failures).toEqual([]);
    },
  );
});

test('an X server that ends is not taken for a closed window: the process fails', async () => {
  const display = await Display.start(1600, 1000);
  const shell = await Shell.launch({ display, folders: makeUserFolders() });
  try {
    await shell.waitForPage();
    await drawEveryFrame(shell);
    await pause(200);
    await display.stop();
    const status = await Promise.race([shell.exited, pause(20_000).then(() => 'still running')]);
    expect(status).not.toBe(0);
    expect(status).not.toBe('still running');
  } finally {
    shell.dispose();
  }
});
