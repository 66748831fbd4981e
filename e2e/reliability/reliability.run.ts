// Reliability figures of the real executable under hostile input (prints figures only):
// requests tried, answered and refused in a long seeded fuzz pass; peak memory under 10,000
// wrong-key requests and under bodies at the size limit; race rounds with zero escapes.
// Run by bench/shell/reliability.sh. RELIABILITY_CALLS_PER_COMMAND and RELIABILITY_ROUNDS
// change the sizes.
import { readFileSync, readdirSync } from 'node:fs';
import { afterAll, beforeAll, test } from 'vitest';
import { Display, Shell, makeUserFolders } from '../desktop/harness';
import {
  argumentsOf,
  bodyKinds,
  floodWrongKey,
  grantedCommands,
  raceSwappedFolder,
  random,
  sendArguments,
  sendBodies,
  snoopInvokeKey,
} from '../desktop/hostile';

const callsPerCommand = Number(process.env.RELIABILITY_CALLS_PER_COMMAND ?? 300);
const raceRounds = Number(process.env.RELIABILITY_ROUNDS ?? 3000);
const mib = (kib: number) => `${(kib / 1024).toFixed(0)} MiB`;

let display: Display;
beforeAll(async () => {
  display = await Display.start();
});
afterAll(async () => {
  await display?.stop();
});

function statusField(pid: number, field: string): number {
  try {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8')
      .split('\n')
      .find((l) => l.startsWith(field + ':'));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch {
    return 0;
  }
}

/** The process and every process it started (WebKit's web and network processes). */
function group(pid: number): number[] {
  const parents = new Map<number, number>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone meanwhile
    }
  }
  const members = [pid];
  for (let i = 0; i < members.length; i += 1) {
    for (const [child, parent] of parents) if (parent === members[i]) members.push(child);
  }
  return members;
}

/** Peak resident memory (KiB) of the main process and of its group while `work` runs. */
async function peakDuring(shell: Shell, work: () => Promise<void>) {
  const pid = shell.process.pid!;
  const before = statusField(pid, 'VmRSS');
  let groupPeak = 0;
  const timer = setInterval(() => {
    const total = group(pid).reduce((sum, member) => sum + statusField(member, 'VmRSS'), 0);
    groupPeak = Math.max(groupPeak, total);
  }, 100);
  try {
    await work();
    await new Promise((done) => setTimeout(done, 3000));
  } finally {
    clearInterval(timer);
  }
  return {
    before,
    mainPeak: statusField(pid, 'VmHWM'),
    after: statusField(pid, 'VmRSS'),
    groupPeak,
  };
}

async function freshShell(): Promise<{ shell: Shell; folders: Record<string, string> }> {
  const folders = makeUserFolders();
  const shell = await Shell.launch({ display, folders });
  await shell.waitForPage();
  return { shell, folders };
}

test('reliability figures', async () => {
  const lines: string[] = [];
  const say = (line: string) => {
    lines.push(line);
    console.log(line);
  };

  {
    const { shell } = await freshShell();
    const memory = await peakDuring(shell, () => floodWrongKey(shell, 10_000, 100_000));
    say(
      `10,000 wrong-key requests of 100 KB: main process ${mib(memory.before)} before, ` +
        `peak ${mib(memory.mainPeak)}, ${mib(memory.after)} after; group peak ${mib(memory.groupPeak)}; ` +
        `alive: ${shell.process.exitCode === null}`,
    );
    shell.dispose();
  }

  {
    const { shell } = await freshShell();
    const key = await snoopInvokeKey(shell);
    const memory = await peakDuring(shell, async () => {
      await shell.evaluate(
        `const body = new Uint8Array(64 * 1024 * 1024);
         for (let i = 0; i < 5; i += 1) {
           await fetch('velkaro://app/ipc/' + encodeURIComponent('plugin:window|is_maximized'), {
             method: 'POST', body, headers: { 'Content-Type': 'application/octet-stream',
             'Ipc-Callback': '1', 'Ipc-Error': '2', 'Ipc-Invoke-Key': ${JSON.stringify(key)} } });
         }`,
        300_000,
      );
    });
    const over = await sendBodies(
      shell,
      key,
      Array.from({ length: 3 }, () => ({
        command: 'plugin:window|is_maximized',
        kind: 'oversized',
        contentType: 'application/octet-stream',
      })),
    );
    say(
      `5 bodies of 64 MiB (the limit): main process ${mib(memory.before)} before, peak ` +
        `${mib(memory.mainPeak)}, ${mib(memory.after)} after; group peak ${mib(memory.groupPeak)}; ` +
        `3 bodies over the limit refused: ${over.refused}`,
    );
    shell.dispose();
  }

  {
    const { shell, folders } = await freshShell();
    const next = random(1217);
    const calls = grantedCommands().flatMap((key) =>
      Array.from({ length: callsPerCommand }, () => ({ key, args: argumentsOf(next) })),
    );
    const started = Date.now();
    const tally = await sendArguments(shell, calls);
    const key = await snoopInvokeKey(shell);
    const bodies = await sendBodies(
      shell,
      key,
      bodyKinds
        .filter((kind) => kind !== 'oversized')
        .flatMap((kind) =>
          grantedCommands().map((command) => ({ command, kind, contentType: 'application/json' })),
        ),
    );
    say(
      `fuzz, ${grantedCommands().length} commands × ${callsPerCommand} argument objects: ` +
        `${tally.tried} tried, ${tally.answered} answered, ${tally.refused} refused, ` +
        `${tally.unsettled} unsettled (${((Date.now() - started) / 1000).toFixed(0)} s)`,
    );
    say(
      `raw bodies (${bodyKinds.length - 1} kinds × every command): ${bodies.tried} tried, ` +
        `${bodies.answered} answered, ${bodies.refused} refused, ${bodies.notSent} not sent by ` +
        `the web view, ${bodies.unsettled} unsettled`,
    );
    const race = await raceSwappedFolder(shell, folders, raceRounds);
    say(
      `race, folder swapped for a link: ${race.rounds} rounds, ${race.reads} reads and ` +
        `${race.writes} writes done, ${race.escapes} escapes`,
    );
    say(`process alive at the end: ${shell.process.exitCode === null}`);
    shell.dispose();
  }
  console.log('\n' + lines.join('\n'));
}, 3_600_000);
