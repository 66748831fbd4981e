import { expect, test } from 'vitest';
import { emptyCreditForm, formFromCredit, invalidCreditForm, readCreditForm } from './creditForm';
import type { Contact, Credit } from '../database/records';

const contacts: Contact[] = [{ id: 4, name: 'Rabe', type: 'CLIENT', balance: 0 }];
const filled = { ...emptyCreditForm, contactId: '4', amountText: '12 500,5' };

test.each([
  ['no contact chosen', { contactId: '' }],
  ['a contact deleted while the form was open', { contactId: '9' }],
  ['letters in the amount', { amountText: '12abc' }],
  ['a zero amount', { amountText: '0' }],
  ['a negative amount', { amountText: '-100' }],
])('refuses %s', (_name, change) => {
  expect(readCreditForm({ ...filled, ...change }, contacts)).toEqual({
    ok: false,
    message: invalidCreditForm,
  });
});

test('refuses an amount whose dot may mean a thousand, by the field’s name', () => {
  expect(readCreditForm({ ...filled, amountText: '150.000' }, contacts)).toEqual({
    ok: false,
    message: '« Montant initial (Ar) » : le point est ambigu, écrivez 150 000 ou 150,5.',
  });
  expect(readCreditForm({ ...filled, amountText: '1.5' }, contacts)).toMatchObject({
    value: { amount: 1.5 },
  });
  // A stored amount with three decimals is filled in with a comma, so it reads back unchanged.
  const fields = formFromCredit({ contactId: 4, amount: 1500.125 } as Credit);
  expect(fields.amountText).toBe('1500,125');
  expect(readCreditForm(fields, contacts)).toMatchObject({ value: { amount: 1500.125 } });
});

test('a due day with an emptied time is due at 08:00 local time; a past day is accepted', () => {
  const outcome = readCreditForm({ ...filled, dueDay: '2026-12-16', dueTime: '' }, contacts);
  expect(outcome).toEqual({
    ok: true,
    value: {
      contactId: 4,
      type: 'CREDIT_CLIENT',
      amount: 12500.5,
      description: '',
      dueDate: new Date(2026, 11, 16, 8, 0),
    },
  });
  const noDue = readCreditForm(filled, contacts);
  expect(noDue.ok && noDue.value).not.toHaveProperty('dueDate');
  expect(readCreditForm({ ...filled, dueDay: '31/02/2026' }, contacts)).toEqual({
    ok: false,
    message: '« Échéance » n’est pas une date valide (jj/mm/aaaa).',
  });
  expect(readCreditForm({ ...filled, dueDay: '2026-12-16', dueTime: '8h6' }, contacts)).toEqual({
    ok: false,
    message: '« Heure limite » n’est pas une heure valide (hh:mm).',
  });
});

test('opening a debt due at 01:30 local time and saving it unchanged keeps the due moment', () => {
  const due = new Date(2026, 6, 5, 1, 30);
  const credit = {
    contactId: 4,
    type: 'CREDIT_FOURNISSEUR',
    originalAmount: 0,
    amount: 3000,
    dueDate: due,
    description: 'sacs',
  } as Credit;
  const fields = formFromCredit(credit);
  expect(fields).toMatchObject({ dueDay: '2026-07-05', dueTime: '01:30', amountText: '3000' });
  const outcome = readCreditForm(fields, contacts);
  expect(outcome.ok && outcome.value.dueDate).toEqual(due);
});

test('a malformed stored debt opens the form with usable fields', () => {
  const odd = { contactId: 'x', type: 7, amount: 'n/a', dueDate: 'jamais', description: null };
  // A type outside the two counts as the supplier direction, everywhere.
  expect(formFromCredit(odd as unknown as Credit)).toEqual({
    ...emptyCreditForm,
    type: 'CREDIT_FOURNISSEUR',
    amountText: '0',
  });
});
