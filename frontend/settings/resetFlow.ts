import { alertDialog, confirmDialog } from '../ui/dialogs';
import { reloadWithMarker } from './pageReload';
import { resetDatabase } from './reset';

export const resetQuestions = [
  "⚠️ ATTENTION TOTALE : Vous allez effacer ABSOLUMENT TOUT — ventes, produits, stocks, contacts, dettes, recettes, comptes utilisateurs ET la configuration de la boutique. L'app reviendra exactement à son état de première installation. Cette action est IRRÉVERSIBLE.",
  "Dernière confirmation — remettre l'application à zéro total comme si elle n'avait jamais été utilisée ?",
] as const;
export const resetDoneMessage =
  "✅ Réinitialisation complète effectuée. L'application va redémarrer.";

function errorText(error: unknown): string {
  if (error instanceof Error) return `${error.name}: ${error.message}`;
  return String(error);
}

/**
 * The reset button's action: two questions, then the deletion. `setResetting` marks the section
 * while it runs; after a success the page loads again, after a failure the section is usable again.
 */
export async function confirmAndReset(setResetting: (resetting: boolean) => void): Promise<void> {
  if (!(await confirmDialog(resetQuestions[0], undefined, true))) return;
  if (!(await confirmDialog(resetQuestions[1], undefined, true))) return;
  setResetting(true);
  try {
    await resetDatabase();
  } catch (error) {
    console.error(error);
    await alertDialog(`Erreur lors de la réinitialisation : ${errorText(error)}`);
    setResetting(false);
    return;
  }
  await alertDialog(resetDoneMessage);
  reloadWithMarker('reset');
}
