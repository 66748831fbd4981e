import type { Sex, UserRole } from '../database/records';

/** Roles in the order in which every screen offers them. */
export const userRoles: readonly UserRole[] = ['OWNER', 'CASHIER', 'STOCK_MANAGER'];

export const roleLabels: Readonly<Record<UserRole, string>> = {
  OWNER: 'Gérant / Propriétaire',
  CASHIER: 'Caissier / Caissière',
  STOCK_MANAGER: 'Gestionnaire de stock',
};

export const sexLabels: Readonly<Record<Sex, string>> = {
  HOMME: 'Homme',
  FEMME: 'Femme',
  AUTRE: 'Autre',
};

/** Page ids in the sidebar's order. */
export const pageIds = [
  'dashboard',
  'config',
  'personnel',
  'contacts',
  'products',
  'shift',
  'pos',
  'credits',
  'accounting',
  'inventory',
  'activity',
  'profile',
] as const;
export type PageId = (typeof pageIds)[number];

const rolesByPage: Readonly<Record<PageId, readonly UserRole[]>> = {
  dashboard: ['OWNER', 'CASHIER', 'STOCK_MANAGER'],
  config: ['OWNER', 'CASHIER', 'STOCK_MANAGER'],
  personnel: ['OWNER'],
  contacts: ['OWNER', 'CASHIER'],
  products: ['OWNER', 'STOCK_MANAGER'],
  shift: ['OWNER', 'CASHIER'],
  pos: ['OWNER', 'CASHIER'],
  credits: ['OWNER', 'CASHIER'],
  accounting: ['OWNER'],
  inventory: ['OWNER', 'STOCK_MANAGER'],
  activity: ['OWNER'],
  profile: ['OWNER', 'CASHIER', 'STOCK_MANAGER'],
};

function pagesOf(role: UserRole): readonly PageId[] {
  return pageIds.filter((page) => rolesByPage[page].includes(role));
}

/** Pages each role may open, in sidebar order; the first is always "dashboard". */
export const allowedPagesByRole: Readonly<Record<UserRole, readonly PageId[]>> = {
  OWNER: pagesOf('OWNER'),
  CASHIER: pagesOf('CASHIER'),
  STOCK_MANAGER: pagesOf('STOCK_MANAGER'),
};

export const recoveryQuestions: readonly string[] = [
  "Inona ny anaran'ny ecole nianaranao taloha ?",
  "iza no anaran'ny rahalahinao na anabavinao ?",
  'firy taona avy ny zanakao ? ataovy mifanelanelana anaty virgule',
  'inona no laoka tianao indrindra ?',
  'inona no biby tena tianao ?',
  'taiza ianao no teraka ?',
  'Iza no anarana fiantsoana ny rafozan-dahinao ?',
  'Inona no marika telefonina tena tianao indrindra ?',
  'Inona no marika ordinateur tena tianao indrindra ?',
];

export const defaultRecoveryQuestion = recoveryQuestions[0];

/** Told when a form saves an account that was deleted while the form was open. */
export const accountGoneMessage =
  "Ce compte n'existe plus : aucune modification n'a été enregistrée.";

/** Question carried by the seeded accounts until their first sign-in. */
export const seededRecoveryQuestion = 'Code de récupération';
