/**
 * The one shape of an expected failure in the front end: an action that the shop's rules may
 * refuse gives back either its value or the French message that the screen shows the user.
 * Unexpected failures (a store that cannot be written) stay exceptions and reach the console.
 */
export type Outcome<T = void> = { ok: true; value: T } | { ok: false; message: string };

export function succeeded(): Outcome<void>;
export function succeeded<T>(value: T): Outcome<T>;
export function succeeded<T>(value?: T): Outcome<T | undefined> {
  return { ok: true, value };
}

export function refused(message: string): { ok: false; message: string } {
  return { ok: false, message };
}

/**
 * A refusal thrown inside a transaction: throwing undoes every write of the transaction, and
 * `outcomeOf` turns it back into a refused outcome at the function's edge.
 */
export class Refusal extends Error {}

/** Runs an action and gives a thrown `Refusal` back as a refused outcome; other errors go on. */
export async function outcomeOf<T>(action: () => Promise<T>): Promise<Outcome<T>> {
  try {
    return succeeded(await action());
  } catch (error) {
    if (error instanceof Refusal) return refused(error.message);
    throw error;
  }
}
