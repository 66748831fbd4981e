// The accounting page's form for manual income and expense entries: its check and questions.
import { TransactionType } from '../database/enums';
import { refused, succeeded, type Outcome } from '../database/outcome';
import { readNumberField } from '../ui/numberText';
import type { ManualEntryFields } from '../cashbook/journal';

export interface ManualEntryForm {
  type: TransactionType;
  amountText: string;
  category: string;
  description: string;
}

export const emptyManualEntryForm: ManualEntryForm = {
  type: TransactionType.EXPENSE,
  amountText: '',
  category: '',
  description: '',
};

export const manualEntryQuestion = 'Souhaitez-vous enregistrer cette opération financière ?';
export const noShiftQuestion =
  "Aucune recette n'est ouverte. Enregistrer quand même cette opération hors recette ?";

/**
 * The form's own check, before any question: an amount and a category are required, and the
 * amount is a whole number (zero and negative ones pass). Category and description are kept
 * exactly as typed.
 */
export function checkManualEntry(form: ManualEntryForm): Outcome<ManualEntryFields> {
  const amount = readNumberField(form.amountText, 'Montant (Ar)');
  if (!amount.ok) return amount;
  if (!Number.isInteger(amount.value)) {
    return refused('« Montant (Ar) » doit être un nombre entier, sans décimales.');
  }
  if (form.category === '') return refused('« Catégorie » doit être renseigné.');
  return succeeded({
    type: form.type,
    amount: amount.value,
    category: form.category,
    description: form.description,
  });
}
