// Drawn over the application while an older database is brought up to date, and in its place
// when that fails; the title bar stays usable above it.
import { hasDesktopBridge } from './desktopBridge';
import { titleBarHeight } from './TitleBar';
import type { UpgradeWatch } from './upgradeState';
import { useUpgradeState } from './useUpgradeState';

const storeLabels: Readonly<Record<string, string>> = {
  credits: 'crédits',
  sales: 'ventes',
  products: 'produits',
  manualInventories: 'inventaires',
  users: 'comptes utilisateurs',
};

const countFormat = new Intl.NumberFormat('fr-FR', { maximumFractionDigits: 0 });

export const upgradeTexts = {
  title: 'Mise à jour de la base de données',
  once: 'Cette mise à jour n’a lieu qu’une fois. Ne fermez pas l’application.',
  failed: 'La mise à jour de la base de données a échoué.',
  unchanged:
    'Aucune donnée n’a été modifiée : la base reste dans sa version précédente. Fermez puis rouvrez l’application pour réessayer.',
} as const;

export function UpgradeScreen({ watch }: { watch: UpgradeWatch }) {
  const state = useUpgradeState(watch);
  if (state.phase === 'idle') return null;
  const top = hasDesktopBridge() ? titleBarHeight : 0;
  return (
    <div
      role="alertdialog"
      aria-modal="true"
      aria-label={upgradeTexts.title}
      className="fixed inset-x-0 bottom-0 z-[99998] flex items-center justify-center bg-slate-950 p-6"
      style={{ top }}
    >
      <div className="w-full max-w-lg rounded-3xl bg-white p-8 text-[#0f172a] shadow-2xl">
        <h1 className="text-xl font-black">{upgradeTexts.title}</h1>
        {state.phase === 'running' ? (
          <>
            <p className="mt-4 text-sm font-semibold">
              Étape {state.step} sur {state.steps} : {storeLabels[state.store] ?? state.store}
            </p>
            <div
              role="progressbar"
              aria-valuemin={0}
              aria-valuemax={state.total}
              aria-valuenow={state.done}
              className="mt-3 h-3 overflow-hidden rounded-full bg-slate-200"
            >
              <div
                className="h-full rounded-full bg-blue-600"
                style={{ width: `${state.total > 0 ? (100 * state.done) / state.total : 0}%` }}
              />
            </div>
            <p className="mt-2 text-sm text-slate-600">
              {state.total > 0
                ? `${countFormat.format(state.done)} / ${countFormat.format(state.total)} enregistrements`
                : 'Préparation…'}
            </p>
            <p className="mt-6 text-xs text-slate-500">{upgradeTexts.once}</p>
          </>
        ) : (
          <>
            <p className="mt-4 text-sm font-semibold text-red-700">{upgradeTexts.failed}</p>
            <p className="mt-2 text-sm text-slate-700">{upgradeTexts.unchanged}</p>
            <p className="mt-4 text-xs break-words text-slate-500">Détail : {state.detail}</p>
          </>
        )}
      </div>
    </div>
  );
}
