import { expect, test } from 'vitest';
import { checkManualEntry, emptyManualEntryForm } from './manualEntry';

test.each([
  ['', 'Loyer', '« Montant (Ar) » doit être renseigné.'],
  ['12.5', 'Loyer', '« Montant (Ar) » doit être un nombre entier, sans décimales.'],
  ['12,5', '', '« Montant (Ar) » doit être un nombre entier, sans décimales.'],
  ['12abc', 'Loyer', '« Montant (Ar) » n’est pas un nombre valide.'],
  ['1000', '', '« Catégorie » doit être renseigné.'],
])('amount %j with category %j is refused', (amountText, category, message) => {
  expect(checkManualEntry({ ...emptyManualEntryForm, amountText, category })).toEqual({
    ok: false,
    message,
  });
});

test.each([
  ['-20', -20],
  ['0', 0],
  ['10 000', 10000],
])('whole amount %j passes as typed', (amountText, amount) => {
  const outcome = checkManualEntry({
    ...emptyManualEntryForm,
    amountText,
    category: ' Transport ',
    description: '',
  });
  expect(outcome).toEqual({
    ok: true,
    value: { type: 'DEPENSE', amount, category: ' Transport ', description: '' },
  });
});
