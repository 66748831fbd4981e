import { Palette } from 'lucide-react';
import { alertDialog } from '../ui/dialogs';
import { useSaveOnce } from '../ui/useSaveOnce';
import { ColorInputs } from './ColorInputs';
import type { ShopConfig } from '../database/records';
import { isValidColorCode } from './shopConfig';
import { saveBackgroundColor } from './shopConfigForm';

export const colorSavedMessage = 'Couleur de fond enregistrée et appliquée à toute l’application.';

/** The colour panel of the roles other than the owner: the colour is saved without a question. */
export function BackgroundColorPanel({
  stored,
  color,
  onColor,
}: {
  stored: ShopConfig | undefined;
  color: string;
  onColor: (color: string) => void;
}) {
  const { busy, run } = useSaveOnce();
  const apply = () =>
    run(async () => {
      try {
        await saveBackgroundColor(stored, color);
      } catch (error) {
        // A failed write shows nothing; the stored colour stays.
        console.error(error);
        return;
      }
      await alertDialog(colorSavedMessage);
    });
  return (
    <section className="rounded-2xl border border-slate-200 bg-white p-6 shadow-sm">
      <div className="flex items-start gap-3">
        <Palette className="h-7 w-7 shrink-0 text-fuchsia-600" aria-hidden />
        <div>
          <h2 className="text-lg font-black text-slate-900">Couleur de fond de l’application</h2>
          <p className="text-sm text-slate-600">
            La couleur est enregistrée hors ligne et appliquée immédiatement à tous les modules.
          </p>
        </div>
      </div>
      <div className="mt-4">
        <ColorInputs
          color={color}
          onColor={onColor}
          resetLabel="Couleur initiale"
          chooserLabel="Choisir une couleur"
          codeLabel="Code couleur"
        >
          <button
            type="button"
            disabled={busy || !isValidColorCode(color)}
            onClick={() => void apply()}
            className="rounded-xl bg-blue-600 px-4 py-2 text-sm font-bold text-white shadow-sm hover:bg-blue-700 disabled:opacity-50"
          >
            Appliquer la couleur
          </button>
        </ColorInputs>
      </div>
    </section>
  );
}
