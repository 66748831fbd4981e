// Reliability figure of the end of a window another X client destroys on a bare display
// while the page draws (prints figures only): how many runs ended with status 0, and the
// other outcomes. Run by bench/shell/reliability.sh; RELIABILITY_DESTROY_RUNS (200) and
// RELIABILITY_DESTROY_HOLD_MS (300, how long the destroying client holds the server) change it.
import { afterAll, beforeAll, test } from 'vitest';
import { destroyWhileDrawing } from '../desktop/destroyWhileDrawing';
import { Display, buildHelper, makeUserFolders } from '../desktop/harness';

const runs = Number(process.env.RELIABILITY_DESTROY_RUNS ?? 200);
const holdMs = Number(process.env.RELIABILITY_DESTROY_HOLD_MS ?? 300);

let display: Display;
beforeAll(async () => {
  display = await Display.start(1600, 1000);
});
afterAll(async () => {
  await display?.stop();
});

test('window destroyed from outside, bare display', async () => {
  const destroyWindow = buildHelper('destroy_window', 'x11');
  const folders = makeUserFolders();
  const outcomes = new Map<string, number>();
  const started = Date.now();
  for (let run = 0; run < runs; run += 1) {
    const { exitCode, output } = await destroyWhileDrawing(display, folders, destroyWindow, holdMs);
    const xError = output.match(/The error was '([^']*)'/)?.[1];
    const outcome = exitCode === -1 ? 'still running' : `status ${exitCode}`;
    const key = xError ? `${outcome} (${xError})` : outcome;
    outcomes.set(key, (outcomes.get(key) ?? 0) + 1);
  }
  const seconds = ((Date.now() - started) / 1000).toFixed(0);
  console.log(
    `\nwindow destroyed while the page draws, no window manager, server held ${holdMs} ms: ` +
      `${runs} runs in ${seconds} s; ` +
      [...outcomes].map(([outcome, count]) => `${count} × ${outcome}`).join(', '),
  );
}, 3_600_000);
