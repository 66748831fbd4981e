import type { AccountSeeding } from '../database/ShopDatabase';
import { afterNextPaint } from '../ui/afterNextPaint';

/**
 * The seeding, started only once the first screen has been drawn: the hashing then never holds
 * back the first paint, and every database operation (a sign-in included) waits for it.
 */
export function seedingAfterFirstPaint(seeding: AccountSeeding): AccountSeeding {
  return {
    async prepare() {
      await afterNextPaint();
      return seeding.prepare();
    },
  };
}
