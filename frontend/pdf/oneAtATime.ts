/**
 * Wraps a document action so that a call made while an earlier one is still running (a double
 * click on its button) is dropped instead of making and saving the document a second time.
 */
export function oneAtATime<Args extends unknown[]>(
  action: (...args: Args) => Promise<void>,
): (...args: Args) => Promise<void> {
  let running = false;
  return async (...args) => {
    if (running) return;
    running = true;
    try {
      await action(...args);
    } finally {
      running = false;
    }
  };
}
