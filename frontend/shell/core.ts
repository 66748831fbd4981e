// Call function of the shell's command channel, as the page modules use it.
import { shellInternals, type ShellInvokeOptions } from './internals';

export type { ShellInvokeOptions } from './internals';

function errorText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  if (reason instanceof ArrayBuffer) return new TextDecoder().decode(reason);
  try {
    return JSON.stringify(reason);
  } catch {
    return String(reason);
  }
}

/** Sends one command ("plugin:<service>|<command>"); a refusal rejects with the shell's text. */
export async function invoke<T>(
  commandKey: string,
  args?: unknown,
  options?: ShellInvokeOptions,
): Promise<T> {
  const internals = shellInternals();
  try {
    return (await internals.invoke(commandKey, args, options)) as T;
  } catch (reason) {
    throw reason instanceof Error ? reason : new Error(errorText(reason));
  }
}
