// A hidden window or page draws no frame: the work must not wait for one forever.
const longestWait = 500;

/**
 * Resolves once the browser has drawn its next frame, or after a short wait when it draws none
 * (a hidden window, or an engine without frames as in unit tests).
 */
export function afterNextPaint(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestAnimationFrame !== 'function') {
      setTimeout(resolve, 0);
      return;
    }
    const timer = setTimeout(resolve, longestWait);
    requestAnimationFrame(() => {
      // The callback runs just before the frame is drawn; the next task comes after it.
      setTimeout(() => {
        clearTimeout(timer);
        resolve();
      }, 0);
    });
  });
}
