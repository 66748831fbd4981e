// What the start-up shows of the one-time upgrade of an older database, built from the events
// the database tells while the upgrade runs, and of a stored database that cannot be opened.
import type { ShopDatabase, UpgradeEvent } from '../database/ShopDatabase';
import { currentSchemaVersion } from '../database/schema';

export type UpgradeState =
  | { phase: 'idle' }
  | {
      phase: 'running';
      /** The schema version whose step ran first: the steps are counted from it. */
      firstVersion: number;
      step: number;
      steps: number;
      store: string;
      done: number;
      total: number;
    }
  | { phase: 'failed'; detail: string }
  | { phase: 'unopenable'; detail: string };

export const idleUpgrade: UpgradeState = { phase: 'idle' };

function errorText(error: unknown): string {
  if (error instanceof Error) return error.message || error.name;
  return String(error);
}

export function nextUpgradeState(state: UpgradeState, event: UpgradeEvent): UpgradeState {
  switch (event.kind) {
    case 'progress': {
      const firstVersion = state.phase === 'running' ? state.firstVersion : event.version;
      return {
        phase: 'running',
        firstVersion,
        step: event.version - firstVersion + 1,
        steps: currentSchemaVersion - firstVersion + 1,
        store: event.store,
        done: event.done,
        total: event.total,
      };
    }
    case 'done':
      return idleUpgrade;
    case 'failed':
      return { phase: 'failed', detail: errorText(event.error) };
    case 'unopenable':
      // A failed upgrade already says why the opening failed.
      return state.phase === 'failed'
        ? state
        : { phase: 'unopenable', detail: errorText(event.error) };
  }
}

export interface UpgradeWatch {
  subscribe(onChange: () => void): () => void;
  current(): UpgradeState;
}

/** Follows the upgrades of `database`; to be made before its first opening. */
export function watchUpgrade(database: ShopDatabase): UpgradeWatch {
  let state = idleUpgrade;
  const listeners = new Set<() => void>();
  database.watchUpgrade((event) => {
    state = nextUpgradeState(state, event);
    for (const listener of listeners) listener();
  });
  return {
    subscribe(onChange) {
      listeners.add(onChange);
      return () => listeners.delete(onChange);
    },
    current: () => state,
  };
}
