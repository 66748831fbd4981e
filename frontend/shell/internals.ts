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
  interface Window {
    __VELKARO_INTERNALS__?: ShellInternals;
  }
}

export function shellInternals(): ShellInternals {
  const internals = typeof window === 'undefined' ? undefined : window.__VELKARO_INTERNALS__;
  if (!internals) throw new Error('VELKARO ne tourne pas dans son application de bureau.');
  return internals;
}
