import type { AccountSeeding } from '../database/ShopDatabase';

// A hidden window draws no frame; the seeding must not wait for one forever.
const longestWait = 500;

/** Resolves once the browser has drawn a frame (or after a short wait when it draws none). */
export function afterFirstPaint(): Promise<void> {
  return new Promise((resolve) => {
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

/**
 * The seeding, started only once the first screen has been drawn: the hashing then never holds
 * back the first paint, and every database operation (a sign-in included) waits for it.
 */
export function seedingAfterFirstPaint(seeding: AccountSeeding): AccountSeeding {
  return {
    async prepare() {
      await afterFirstPaint();
      return seeding.prepare();
    },
  };
}
