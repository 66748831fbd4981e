// The real window on a private X server: size, frame, minimum size, icon, closing.
import { afterAll, beforeAll, expect, test } from "vitest";
import { Display, Shell, makeUserFolders } from "./harness";

let display: Display;
let shell: Shell;
let windowId: string;

beforeAll(async () => {
  display = await Display.start(1600, 1000);
  // Arguments are not read: the program starts exactly as without them.
  shell = await Shell.launch({
    display,
    folders: makeUserFolders(),
    args: ["--help", "x.pdf"],
  });
  await shell.waitForPage();
  windowId = await shell.windowId(display);
});

afterAll(async () => {
  shell?.dispose();
  await display?.stop();
});

function geometry(info: string) {
  const field = (name: string) =>
    Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(info)![1]);
  return {
    x: field("Absolute upper-left X"),
    y: field("Absolute upper-left Y"),
    width: field("Width"),
    height: field("Height"),
  };
}

test("the window opens centred at 1280 × 820 without a system frame, with its title and icon", async () => {
  expect(geometry(await display.x("xwininfo", "-id", windowId))).toEqual({
    x: (1600 - 1280) / 2,
    y: (1000 - 820) / 2,
    width: 1280,
    height: 820,
  });
  const props = await display.x("xprop", "-id", windowId);
  // Motif hints: flags 0x2 (decorations given), decorations 0.
  expect(props).toMatch(/_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0, 0x0/);
  expect(props).toMatch(/WM_NAME\(\w+\) = "VELKARO"/);
  expect(props).toMatch(/program specified minimum size: 1100 by 700/);
  expect(props).toMatch(/_NET_WM_ICON\(CARDINAL\) =\s+Icon \(16 x 16\)/);
  await shell.waitForPaint();
  const file = await display.screenshot("desktop-window");
  expect(file).toMatch(/\.png$/);
});

test("the window cannot be made smaller than 1100 × 700", async () => {
  await display.x("xdotool", "windowsize", windowId, "800", "500");
  await new Promise((done) => setTimeout(done, 500));
  const { width, height } = geometry(
    await display.x("xwininfo", "-id", windowId),
  );
  expect(width).toBeGreaterThanOrEqual(1100);
  expect(height).toBeGreaterThanOrEqual(700);
  // The page follows the window's inner size.
  const inner = await shell.evaluate<number[]>(
    "return [window.innerWidth, window.innerHeight]",
  );
  expect(inner).toEqual([width, height]);
});

test("closing the window through its command ends the process with status 0", async () => {
  await expect(shell.close()).resolves.toBe(0);
});
