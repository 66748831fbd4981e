// Shape of the object that the desktop shell injects into every page before the page's scripts run.

export interface ShellInvokeOptions {
  headers?: Record<string, string>;
}

export interface ShellInternals {
  /** Sends one command; resolves with the answer, rejects with the shell's error (usually its text). */
  invoke(commandKey: string, args?: unknown, options?: ShellInvokeOptions): Promise<unknown>;
  transformCallback(callback: (data: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  runCallback(id: number, data: unknown): void;
  /** Property that makes an object replace itself by what it returns when it is sent as JSON. */
  readonly serializeKey: string;
  readonly metadata: { readonly currentWindow: { readonly label: string } };
}

declare global {
  // Declared with `var` so that they are read on the global object in every context.
  var __VELKARO_INTERNALS__: ShellInternals | undefined;
  /** The shell's global script object: optional, and a sign of the shell for saving documents. */
  var __VELKARO__: unknown;
}

// Where the page learns whether it runs inside the desktop shell: nowhere else.

/** True when the page runs inside the desktop shell (the shell injected its internals object). */
export function isInShell(): boolean {
  return globalThis.__VELKARO_INTERNALS__ !== undefined;
}

/**
 * True when the page carries the internals object or the shell's global script object. Saving a
 * document takes either as a sign of the shell; a failed shell save ends in a download anyway.
 */
export function hasShellSign(): boolean {
  return isInShell() || globalThis.__VELKARO__ !== undefined;
}

export function shellInternals(): ShellInternals {
  const internals = globalThis.__VELKARO_INTERNALS__;
  if (!internals) throw new Error('VELKARO ne tourne pas dans son application de bureau.');
  return internals;
}
