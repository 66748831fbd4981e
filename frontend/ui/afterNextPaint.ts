// A hidden window or page draws no frame: the work must not wait for one forever.
const longestWait = 500;

function afterFrames(frames: number): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestAnimationFrame !== 'function') {
      setTimeout(resolve, 0);
      return;
    }
    const timer = setTimeout(resolve, longestWait);
    const next = (left: number) =>
      requestAnimationFrame(() => {
        if (left > 1) {
          next(left - 1);
          return;
        }
        // The callback runs just before the frame is drawn; the next task comes after it.
        setTimeout(() => {
          clearTimeout(timer);
          resolve();
        }, 0);
      });
    next(frames);
  });
}

/**
 * Resolves once the browser has drawn its next frame, or after a short wait when it draws none
 * (a hidden window, or an engine without frames as in unit tests).
 */
export function afterNextPaint(): Promise<void> {
  return afterFrames(1);
}

/**
 * Resolves once the next frame is on screen. The desktop web view puts a drawn frame on screen
 * from another thread, after the page's own work for it: heavy work started at once delays it.
 * The frame after it begins only once it is shown.
 */
export function afterFrameShown(): Promise<void> {
  return afterFrames(2);
}
