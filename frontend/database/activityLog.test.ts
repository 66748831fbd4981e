import { beforeEach, describe, expect, it } from 'vitest';
import { getCurrentUser, saveSessionUser } from '../accounts/session';
import type { User } from './records';
import { logActivity } from './activityLog';
import { db } from './db';
import { formatMoney } from './format';

describe('logActivity', () => {
  beforeEach(async () => {
    localStorage.clear();
    await db.activityLogs.clear();
  });

  // An account restored under a text key is named by that same key.
  it.each([7, '7'])('stores the entry with the signed-in user under key %j', async (key) => {
    saveSessionUser({ id: key, username: 'caissier', fullName: 'C', role: 'CASHIER' } as User);
    const before = Date.now();
    await logActivity(
      getCurrentUser()?.id,
      'CREATE',
      'VENTES',
      `Vente flash à crédit enregistrée pour ${formatMoney(15000)}`,
    );
    const [entry] = await db.activityLogs.toArray();
    expect(entry).toMatchObject({
      userId: key,
      action: 'CREATE',
      module: 'VENTES',
      description: 'Vente flash à crédit enregistrée pour 15\u202f000 Ar',
    });
    expect(entry.createdAt.getTime()).toBeGreaterThanOrEqual(before);
  });

  it('stores the entry without userId when nobody is signed in or the stored user is unreadable', async () => {
    await logActivity(getCurrentUser()?.id, 'DELETE', 'PRODUITS', 'Suppression du produit Riz');
    localStorage.setItem('grossiste-current-user', '{cassé');
    await logActivity(getCurrentUser()?.id, 'UPDATE', 'PROFIL', 'Mise à jour du profil de X');
    const entries = await db.activityLogs.toArray();
    expect(entries.map((e) => 'userId' in e)).toEqual([false, false]);
  });
});
