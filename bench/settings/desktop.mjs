// Prints the time and peak memory of a restore and of a backup of a shop inside the desktop
// program (WebKitGTK, the real test variant under Xvfb), through the configuration page, the
// scripted open and save dialogs and the shell's file commands.
// Usage: node bench/settings/desktop.mjs [scale]   (needs build/velkaro-test and the file
// bench/out/shop-x<scale>.rqbackup.json written by bench/settings/backup.mjs)
import { spawn } from 'node:child_process';
import { existsSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import {
  processTree,
  residentBytes,
  sleep,
  startDisplay,
  startTestVariant,
  testVariant,
  userFolders,
} from '../shell/window.mjs';

const root = resolve(import.meta.dirname, '../..');
const scale = process.argv[2] ?? '0.1';
const backupFile = join(root, `bench/out/shop-x${scale}.rqbackup.json`);
for (const file of [backupFile, testVariant]) {
  if (!existsSync(file)) throw new Error(`${file} is missing`);
}
const outDir = join(root, 'bench/out');

/** Resident memory, in MiB, of the program and every process it started (the web view's). */
const treeRssMiB = (pid) =>
  processTree(pid).reduce((sum, member) => sum + residentBytes(member), 0) / 1024 / 1024;

// Page-side helpers sent with each script.
const helpers = `
  const until = async (check, what, ms = 3600000) => {
    const deadline = Date.now() + ms;
    for (;;) {
      const found = await check();
      if (found) return found;
      if (Date.now() > deadline) throw new Error('not seen: ' + what);
      await new Promise((done) => setTimeout(done, 50));
    }
  };
  const button = (label) =>
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === label);
  const click = async (label) => {
    const found = await until(() => button(label), label);
    // In view, as a user who pressed it has it: the message line under it shows the progress.
    found.scrollIntoView({ block: 'center' });
    found.click();
  };
  const answer = async (text) => {
    const overlay = await until(() => [...document.querySelectorAll('[data-tiraso-dialog="true"]')]
      .find((o) => o.textContent.includes(text)), text);
    const buttons = overlay.querySelectorAll('button');
    buttons[buttons.length - 1].click();
  };
  const status = (text) => until(() => {
    const line = document.querySelector('[role="status"]');
    return line && line.textContent.includes(text) ? line.textContent : null;
  }, text);
`;

async function waitForApp(control, marker = '') {
  for (;;) {
    const ready = await control
      .evaluate(
        `return location.search.startsWith('${marker}') && document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0`,
      )
      .catch(() => false);
    if (ready) return;
    await sleep(200);
  }
}

const display = await startDisplay('1600x1000', { windowManager: false });
const folders = userFolders('velkaro-bench-backup-');
const saved = join(folders.base, 'copie.rqbackup.json');
const answers = join(folders.base, 'answers.txt');
writeFileSync(answers, `${backupFile}\n${saved}\n`);
const { child, control } = await startTestVariant(display, folders, {
  VELKARO_TEST_DIALOG_ANSWERS: answers,
});
try {
  await waitForApp(control);
  // Enter as the seeded owner; the restored shop keeps an account "gerant" under the same id.
  await control
    .evaluate(
      `${helpers}
    const owner = await until(() => new Promise((done) => {
      const request = indexedDB.open('MorveloDbClean202607V2');
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains('users')) { db.close(); done(null); return; }
        const all = db.transaction('users').objectStore('users').getAll();
        all.onsuccess = () => { db.close(); done(all.result.find((u) => u.username === 'gerant')); };
      };
    }), 'owner');
    delete owner.password; delete owner.recoveryAnswer;
    localStorage.setItem('grossiste-current-user', JSON.stringify(owner));
    location.reload();`,
    )
    .catch(() => {});
  await sleep(1000);
  await waitForApp(control);

  // The panel's message line while the work runs: each new text with the second it was seen,
  // and a picture of the screen at the first progress text and then every 10 s.
  const watchStatus = (label) => {
    const started = Date.now();
    const seen = [];
    let shots = 0;
    let lastShot = -Infinity;
    let polling = false;
    const timer = setInterval(async () => {
      if (polling) return;
      polling = true;
      try {
        const text = await control
          .evaluate(
            "const line = document.querySelector('[role=\"status\"]'); line?.scrollIntoView({ block: 'center' }); return line?.textContent ?? ''",
          )
          .catch(() => '');
        const at = (Date.now() - started) / 1000;
        if (text && text !== seen.at(-1)?.text) seen.push({ at, text });
        if (text && at - lastShot >= 10) {
          lastShot = at;
          const file = join(outDir, `desktop-${label}-progress-${++shots}.png`);
          spawn('import', ['-window', 'root', file], {
            env: { ...process.env, DISPLAY: display.name },
            stdio: 'ignore',
          });
        }
      } finally {
        polling = false;
      }
    }, 250);
    return () => {
      clearInterval(timer);
      const step = Math.max(1, Math.ceil(seen.length / 12));
      const shown = seen.filter((_, i) => i % step === 0 || i >= seen.length - 2);
      console.log(`  ${label}: ${seen.length} texts in the message line; sampled:`);
      for (const { at, text } of shown) console.log(`    ${at.toFixed(1).padStart(6)} s  ${text}`);
      console.log(`  screenshots: ${outDir}/desktop-${label}-progress-*.png`);
    };
  };
  const measure = async (script, label) => {
    let peak = treeRssMiB(child.pid);
    const timer = setInterval(() => (peak = Math.max(peak, treeRssMiB(child.pid))), 100);
    const stopWatching = watchStatus(label);
    try {
      const ms = await control.evaluate(`${helpers}${script}`);
      return { ms, peak };
    } finally {
      clearInterval(timer);
      stopWatching();
    }
  };
  const before = treeRssMiB(child.pid);
  const restore = await measure(
    `
    await click('Configuration');
    const started = performance.now();
    await click('Restaurer une sauvegarde');
    await answer('Restaurer la sauvegarde du');
    await status('Restauration terminée');
    return performance.now() - started;`,
    'restore',
  );
  console.log(
    `desktop restore of ${(statSync(backupFile).size / 1024 / 1024).toFixed(0)} MiB: ${(restore.ms / 1000).toFixed(1)} s, memory ${before.toFixed(0)} MiB before, peak ${restore.peak.toFixed(0)} MiB`,
  );
  await sleep(1500);
  await waitForApp(control, '?restored=');
  const backup = await measure(
    `
    await click('Configuration');
    const started = performance.now();
    await click('Créer une sauvegarde');
    await answer('créer une sauvegarde complète');
    await status('Sauvegarde enregistrée avec succès');
    return performance.now() - started;`,
    'backup',
  );
  console.log(
    `desktop backup: ${(backup.ms / 1000).toFixed(1)} s, ${(statSync(saved).size / 1024 / 1024).toFixed(0)} MiB written, memory peak ${backup.peak.toFixed(0)} MiB`,
  );
  console.log(`desktop backup + restore: ${((backup.ms + restore.ms) / 1000).toFixed(1)} s`);
  control.close();
} finally {
  child.kill();
  display.stop();
}
