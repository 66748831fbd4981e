// What a form about an account starts from. The fields are read as text: an account restored
// from a backup or written by another tool may hold a number (an identity card number, a phone)
// or another kind where text is expected, and the form must still open and save.
import { readText } from '../database/readRecord';
import type { User } from '../database/records';
import { defaultRecoveryQuestion, recoveryQuestions } from './users';

/** The question a form preselects: the account's own when it is one of the nine. */
export function initialQuestion(question: unknown): string {
  return typeof question === 'string' && recoveryQuestions.includes(question)
    ? question
    : defaultRecoveryQuestion;
}

export interface StoredAccountFields {
  username: string;
  firstName: string;
  lastName: string;
  cin: string;
  phone: string;
  address: string;
  question: string;
}

/** The account's own fields as a form shows them; empty ones for a new account. */
export function storedAccountFields(user?: User): StoredAccountFields {
  return {
    username: readText(user?.username),
    firstName: readText(user?.firstName),
    lastName: readText(user?.lastName),
    cin: readText(user?.cin),
    phone: readText(user?.phone),
    address: readText(user?.address),
    question: initialQuestion(user?.recoveryQuestion),
  };
}
