import { Palette } from 'lucide-react';
import { Button } from '../ui/Button';
import { Card, CardTitle } from '../ui/Card';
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
    <Card surface="white" className="p-6">
      <div className="flex items-start gap-3">
        <Palette className="h-7 w-7 shrink-0 text-fuchsia-600" aria-hidden />
        <div>
          <CardTitle>Couleur de fond de l’application</CardTitle>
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
          <Button
            className="shadow-sm disabled:opacity-50"
            disabled={busy || !isValidColorCode(color)}
            onClick={() => void apply()}
          >
            Appliquer la couleur
          </Button>
        </ColorInputs>
      </div>
    </Card>
  );
}
