// The upgrade steps given, each wrapped to record how long it took (ms per schema version).
import type { UpgradeStep } from '../../../frontend/database/ShopDatabase';

export function timedSteps(chosen: Record<number, UpgradeStep>) {
  const stepMs: Record<number, number> = {};
  const steps: Record<number, UpgradeStep> = {};
  for (const [version, step] of Object.entries(chosen)) {
    steps[Number(version)] = async (tx, seeds, report) => {
      const started = performance.now();
      await step(tx, seeds, report);
      stepMs[Number(version)] = performance.now() - started;
    };
  }
  return { steps, stepMs };
}
