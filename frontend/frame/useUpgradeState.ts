import { useSyncExternalStore } from 'react';
import type { UpgradeState, UpgradeWatch } from './upgradeState';

export function useUpgradeState(watch: UpgradeWatch): UpgradeState {
  return useSyncExternalStore(watch.subscribe, watch.current);
}
