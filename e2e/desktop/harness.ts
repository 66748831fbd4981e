// Runs the test variant of the desktop executable on a private Xvfb display and drives its
// page through the variant's test control socket.
import { spawn, execFile, execFileSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { connect, type Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

export const repoRoot = resolve(import.meta.dirname, '../..');
export const artifactsDir = resolve(repoRoot, 'e2e/artifacts');

export function testExecutable(): string {
  const candidates = [
    process.env.VELKARO_TEST_EXECUTABLE,
    join(repoRoot, 'build/velkaro-test'),
  ].filter((path): path is string => Boolean(path));
  const found = candidates.find((path) => existsSync(path));
  if (!found) {
    throw new Error(
      'build/velkaro-test is missing: build with -DVELKARO_BUILD_TESTS=ON (scripts/build.sh test)',
    );
  }
  return found;
}

/** Compiles the C test helper `desktop/<name>.c` against pkg-config `packages`; its path. */
export function buildHelper(name: string, packages: string): string {
  const output = join(mkdtempSync(join(tmpdir(), `velkaro-${name}-`)), name);
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', packages], { encoding: 'utf8' });
  execFileSync('cc', [
    '-o',
    output,
    join(import.meta.dirname, `${name}.c`),
    ...flags.trim().split(/\s+/),
  ]);
  return output;
}

/** A fresh X server; Xvfb picks a free display number itself. */
export class Display {
  private constructor(
    readonly name: string,
    private readonly server: ChildProcess,
  ) {}

  static async start(width = 1600, height = 1000): Promise<Display> {
    const server = spawn(
      'Xvfb',
      ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] },
    );
    const number = await new Promise<string>((done, fail) => {
      let text = '';
      const pipe = server.stdio[3]!;
      pipe.on('data', (chunk: Buffer) => {
        text += chunk.toString();
        if (text.includes('\n')) done(text.trim());
      });
      server.on('exit', (code) => fail(new Error(`Xvfb ended early (${code})`)));
    });
    return new Display(`:${number}`, server);
  }

  async x(command: string, ...args: string[]): Promise<string> {
    const { stdout } = await run(command, args, {
      env: { ...process.env, DISPLAY: this.name },
    });
    return stdout;
  }

  /** A PNG of the whole screen, to look at. */
  async screenshot(name: string): Promise<string> {
    mkdirSync(artifactsDir, { recursive: true });
    const file = join(artifactsDir, `${name}.png`);
    await this.x('import', '-window', 'root', file);
    return file;
  }

  async stop(): Promise<void> {
    if (this.server.exitCode !== null) return;
    const ended = new Promise((done) => this.server.once('exit', done));
    this.server.kill('SIGTERM');
    await ended;
  }
}

/**
 * The first visible window whose name matches. xdotool fails when a window vanishes while it
 * walks the tree (a tooltip, a closing menu), so a failed search is tried again.
 */
export async function findWindow(display: Display, name: string): Promise<string> {
  const deadline = Date.now() + 30_000;
  for (;;) {
    try {
      const ids = await display.x('xdotool', 'search', '--sync', '--onlyvisible', '--name', name);
      return ids.trim().split('\n')[0];
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((done) => setTimeout(done, 100));
    }
  }
}

/**
 * Starts openbox on the display and waits until it manages the screen. On a loaded machine
 * openbox now and then ends while it claims the screen; a fresh one is started then.
 */
export async function startWindowManager(display: Display, attempts = 3): Promise<ChildProcess> {
  const manager = spawn('openbox', ['--sm-disable'], {
    env: { ...process.env, DISPLAY: display.name },
    stdio: 'ignore',
  });
  // Generous: on a loaded machine openbox can take many seconds to claim the screen.
  const deadline = Date.now() + 30_000;
  while (!(await display.x('xprop', '-root', '_NET_SUPPORTING_WM_CHECK')).includes('window id')) {
    if (manager.exitCode !== null) {
      if (attempts > 1) return startWindowManager(display, attempts - 1);
      throw new Error(`openbox ended (${manager.exitCode})`);
    }
    if (Date.now() > deadline) {
      manager.kill();
      throw new Error('the window manager did not start');
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  return manager;
}

/** Folders that stand in for the user's home and XDG folders; kept across restarts. */
export function makeUserFolders(): Record<string, string> {
  const root = mkdtempSync(join(tmpdir(), 'velkaro-desktop-'));
  const folders = {
    HOME: join(root, 'home'),
    XDG_CONFIG_HOME: join(root, 'config'),
    XDG_DATA_HOME: join(root, 'data'),
    XDG_CACHE_HOME: join(root, 'cache'),
    XDG_RUNTIME_DIR: join(root, 'runtime'),
  };
  for (const folder of Object.values(folders)) mkdirSync(folder, { recursive: true, mode: 0o700 });
  return folders;
}

interface Reply {
  id: number;
  ok: boolean;
  value?: unknown;
  error?: string;
}

export interface LaunchOptions {
  display: Display;
  folders: Record<string, string>;
  /** Answers of the scripted save/open dialogs, in turn: a path or "cancel". */
  dialogAnswers?: string[];
  args?: string[];
}

export class Shell {
  private socket?: Socket;
  private nextId = 1;
  private buffer = '';
  private readonly waiting = new Map<number, (reply: Reply) => void>();
  readonly output: string[] = [];
  readonly exited: Promise<number | null>;
  readonly dialogLog: string;

  private constructor(
    readonly process: ChildProcess,
    private readonly socketPath: string,
    dialogLog: string,
  ) {
    this.dialogLog = dialogLog;
    this.exited = new Promise((done) => process.on('exit', (code) => done(code)));
    process.stdout?.on('data', (chunk: Buffer) => this.output.push(chunk.toString()));
    process.stderr?.on('data', (chunk: Buffer) => this.output.push(chunk.toString()));
  }

  static async launch(options: LaunchOptions): Promise<Shell> {
    const control = mkdtempSync(join(tmpdir(), 'velkaro-control-'));
    const socketPath = join(control, 'control.sock');
    const answers = join(control, 'dialog-answers.txt');
    writeFileSync(answers, (options.dialogAnswers ?? []).join('\n') + '\n');
    const child = spawn(testExecutable(), options.args ?? [], {
      env: {
        PATH: process.env.PATH ?? '/usr/bin:/bin',
        ...options.folders,
        DISPLAY: options.display.name,
        NO_AT_BRIDGE: '1',
        VELKARO_TEST_SOCKET: socketPath,
        VELKARO_TEST_DIALOG_ANSWERS: answers,
        VELKARO_TEST_DIALOG_LOG: join(control, 'dialog-log.jsonl'),
      },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const shell = new Shell(child, socketPath, join(control, 'dialog-log.jsonl'));
    await shell.connect();
    return shell;
  }

  private async connect(): Promise<void> {
    const deadline = Date.now() + 20_000;
    while (!existsSync(this.socketPath)) {
      if (this.process.exitCode !== null) {
        throw new Error(`the shell ended (${this.process.exitCode}): ${this.output.join('')}`);
      }
      if (Date.now() > deadline) throw new Error('the shell opened no control socket');
      await new Promise((done) => setTimeout(done, 50));
    }
    this.socket = connect(this.socketPath);
    await new Promise<void>((done, fail) => {
      this.socket!.once('connect', done);
      this.socket!.once('error', fail);
    });
    this.socket.on('data', (chunk: Buffer) => {
      this.buffer += chunk.toString();
      let end: number;
      while ((end = this.buffer.indexOf('\n')) >= 0) {
        const reply = JSON.parse(this.buffer.slice(0, end)) as Reply;
        this.buffer = this.buffer.slice(end + 1);
        this.waiting.get(reply.id)?.(reply);
        this.waiting.delete(reply.id);
      }
    });
  }

  /** Runs a function body in the page (awaited when it returns a promise). */
  async evaluate<T>(body: string, timeoutMs = 15_000): Promise<T> {
    const id = this.nextId++;
    const reply = await new Promise<Reply>((done, fail) => {
      const timer = setTimeout(
        () => fail(new Error(`no answer from the page: ${body}`)),
        timeoutMs,
      );
      this.waiting.set(id, (answer) => {
        clearTimeout(timer);
        done(answer);
      });
      this.socket!.write(JSON.stringify({ id, script: body }) + '\n');
    });
    if (!reply.ok) throw new Error(reply.error);
    return reply.value as T;
  }

  /** Waits until the embedded page has loaded and drawn its root element. */
  async waitForPage(): Promise<void> {
    const deadline = Date.now() + 30_000;
    for (;;) {
      try {
        const ready = await this.evaluate<boolean>(
          "return document.readyState === 'complete' && " +
            "(document.getElementById('root')?.childElementCount ?? 0) > 0",
          5_000,
        );
        if (ready) return;
      } catch {
        // the page is still loading
      }
      if (Date.now() > deadline) throw new Error('the page did not load');
      await new Promise((done) => setTimeout(done, 100));
    }
  }

  /** Waits until the page has drawn a couple of frames (before a screenshot). */
  async waitForPaint(): Promise<void> {
    // A fresh profile's first frames can take seconds (the page seeds its database).
    await this.evaluate(
      'await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))',
      60_000,
    );
    await new Promise((done) => setTimeout(done, 500));
  }

  /** Sends one command through the page's own call function; {ok, value|error}. */
  async command(
    key: string,
    args?: unknown,
    headers?: Record<string, string>,
  ): Promise<{ ok: boolean; value?: unknown; error?: string }> {
    return this.evaluate(`
      try {
        const value = await window.__VELKARO_INTERNALS__.invoke(
          ${JSON.stringify(key)}, ${args === undefined ? 'undefined' : JSON.stringify(args)},
          ${JSON.stringify(headers ? { headers } : {})});
        return { ok: true, value: value instanceof ArrayBuffer ? Array.from(new Uint8Array(value)) : value ?? null };
      } catch (error) {
        return { ok: false, error: String(error instanceof Error ? error.message : error) };
      }`);
  }

  async windowId(display: Display): Promise<string> {
    return findWindow(display, '^VELKARO$');
  }

  async close(): Promise<number | null> {
    void this.evaluate(
      "window.__VELKARO_INTERNALS__.invoke('plugin:window|close', { label: 'main' })",
    ).catch(() => {});
    return this.exited;
  }

  kill(signal: NodeJS.Signals = 'SIGKILL'): Promise<number | null> {
    this.socket?.destroy();
    this.process.kill(signal);
    return this.exited;
  }

  dispose(): void {
    this.socket?.destroy();
    if (this.process.exitCode === null && this.process.signalCode === null)
      this.process.kill('SIGKILL');
  }
}
