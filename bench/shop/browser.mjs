// Chromium (Debian's package) on a persistent profile folder, headless.
import { createRequire } from "node:module";

const require = createRequire(
  new URL("../../e2e/package.json", import.meta.url),
);
const { chromium } = require("playwright-core");

export function launchProfile(profileDir) {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1280, height: 820 },
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}
