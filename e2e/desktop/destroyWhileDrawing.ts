// One run of the executable whose main window another X client destroys while the page draws
// every frame; shared by the desktop tests and the reliability figures. Whether a request of
// the shell on the window reaches the server after it is gone depends on timing, so a fault
// shows only over many runs.
import { Display, Shell } from './harness';

export interface DestroyedRun {
  exitCode: number | null;
  output: string;
}

const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

/** Has the page repaint its whole surface every frame. */
export async function drawEveryFrame(shell: Shell): Promise<void> {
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
}

/**
 * Launches the shell, has its page draw, and destroys its window with the `destroyWindow`
 * helper (which holds the server `holdMs` first); how the process ended.
 */
export async function destroyWhileDrawing(
  display: Display,
  folders: Record<string, string>,
  destroyWindow: string,
  holdMs: number,
): Promise<DestroyedRun> {
  const shell = await Shell.launch({ display, folders });
  try {
    await shell.waitForPage();
    const windowId = await shell.windowId(display);
    await drawEveryFrame(shell);
    await pause(200);
    await display.x(destroyWindow, windowId, String(holdMs));
    const exitCode = await Promise.race([shell.exited, pause(20_000).then(() => -1)]);
    return { exitCode, output: shell.output.join('') };
  } finally {
    shell.dispose();
  }
}
