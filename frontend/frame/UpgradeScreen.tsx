// Drawn over the application while an older database is brought up to date, and in its place
// when that fails or when the stored database cannot be opened at all; the title bar stays
// usable above it.
import { storeLabel } from '../database/storeLabels';
import { hasDesktopBridge } from './desktopBridge';
import { titleBarHeight } from './TitleBar';
import type { UpgradeWatch } from './upgradeState';
import { useUpgradeState } from './useUpgradeState';

const countFormat = new Intl.NumberFormat('fr-FR', { maximumFractionDigits: 0 });

export const upgradeTexts = {
  title: 'Mise à jour de la base de données',
  once: 'Cette mise à jour n’a lieu qu’une fois. Ne fermez pas l’application.',
  failed: 'La mise à jour de la base de données a échoué.',
  unchanged:
    'Aucune donnée n’a été modifiée : la base reste dans sa version précédente. Fermez puis rouvrez l’application pour réessayer.',
} as const;

export const unopenableTexts = {
  title: 'Base de données locale inaccessible',
  lead: 'La base de données locale ne peut pas être ouverte.',
  unchanged: 'Aucune donnée n’a été modifiée et rien n’a été enregistré.',
  todo: [
    'Fermez les autres fenêtres de l’application, puis fermez et rouvrez l’application.',
    'Si ce message revient, vérifiez qu’il reste de la place sur le disque et que le dossier de données de l’application n’est pas en lecture seule.',
    'Si rien n’y fait, ne supprimez aucun dossier : gardez vos fichiers de sauvegarde et faites appel à la personne qui assure la maintenance de cet ordinateur, en lui donnant le détail ci-dessous.',
  ],
} as const;

export function UpgradeScreen({ watch }: { watch: UpgradeWatch }) {
  const state = useUpgradeState(watch);
  if (state.phase === 'idle') return null;
  const top = hasDesktopBridge() ? titleBarHeight : 0;
  const unopenable = state.phase === 'unopenable';
  return (
    <div
      role="alertdialog"
      aria-modal="true"
      aria-label={unopenable ? unopenableTexts.title : upgradeTexts.title}
      className="fixed inset-x-0 bottom-0 z-[99998] flex items-center justify-center bg-slate-950 p-6"
      style={{ top }}
    >
      <div className="w-full max-w-lg rounded-3xl bg-white p-8 text-[#0f172a] shadow-2xl">
        <h1 className="text-xl font-black">
          {unopenable ? unopenableTexts.title : upgradeTexts.title}
        </h1>
        {unopenable ? (
          <>
            <p className="mt-4 text-sm font-semibold text-red-700">{unopenableTexts.lead}</p>
            <p className="mt-2 text-sm text-slate-700">{unopenableTexts.unchanged}</p>
            <ol className="mt-3 list-decimal space-y-1 pl-5 text-sm text-slate-700">
              {unopenableTexts.todo.map((line) => (
                <li key={line}>{line}</li>
              ))}
            </ol>
            <p className="mt-4 text-xs break-words text-slate-500">Détail : {state.detail}</p>
          </>
        ) : state.phase === 'running' ? (
          <>
            <p className="mt-4 text-sm font-semibold">
              Étape {state.step} sur {state.steps} : {storeLabel(state.store)}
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
