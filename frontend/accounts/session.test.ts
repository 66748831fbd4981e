import { beforeEach, describe, expect, it } from 'vitest';
import { getCurrentUser, saveSessionUser, toSessionUser } from './session';
import type { User } from '../database/records';

const user: User = {
  id: 4,
  username: 'rasoa',
  password: 'pbkdf2-sha256$1$x$y',
  fullName: 'Rasoa Be',
  role: 'CASHIER',
  recoveryQuestion: 'q',
  recoveryAnswer: 'secret',
  createdAt: new Date('2026-01-02T03:04:05.000Z'),
  mustChangeCredentials: false,
  profileComplete: true,
};

describe('signed-in user', () => {
  beforeEach(() => localStorage.clear());

  it('is stored and read back without its credentials, dates as text', () => {
    saveSessionUser(user);
    const text = localStorage.getItem('grossiste-current-user')!;
    expect(text).not.toContain('secret');
    expect(text).not.toContain('pbkdf2');
    const rest: Partial<User> = { ...user };
    delete rest.password;
    delete rest.recoveryAnswer;
    expect(getCurrentUser()).toEqual({ ...rest, createdAt: '2026-01-02T03:04:05.000Z' });
    expect(toSessionUser(user)).toEqual(rest);
  });

  it('drops credentials that an earlier build stored with the user', () => {
    localStorage.setItem(
      'grossiste-current-user',
      JSON.stringify({ id: 1, password: 'p', recoveryAnswer: 'r' }),
    );
    expect(getCurrentUser()).toEqual({ id: 1 });
  });

  it.each(['{pas du json', 'null', '42', '"texte"', '[1]'])('is none for %s', (text) => {
    localStorage.setItem('grossiste-current-user', text);
    expect(getCurrentUser()).toBeNull();
  });

  it('is none without the key', () => {
    expect(getCurrentUser()).toBeNull();
  });
});
