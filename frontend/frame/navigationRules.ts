// Which page the frame shows: the role guard and the correction rule.
import { allowedPagesByRole, type PageId } from '../accounts/users';
import { type UserRole } from '../database/records';

export const refusedPageMessage = 'Accès non autorisé pour ce rôle.';

const noPages: readonly PageId[] = [];

/** Pages a role may open; none for nobody or a role the application does not know. */
export function allowedPagesFor(role: UserRole | string | undefined): readonly PageId[] {
  if (!role || !Object.hasOwn(allowedPagesByRole, role)) return noPages;
  return allowedPagesByRole[role as UserRole];
}

/** Whether a move to `target` is allowed: always when nobody is signed in. */
export function mayOpen(target: PageId, signedIn: boolean, allowed: readonly PageId[]): boolean {
  return !signedIn || allowed.includes(target);
}

/** The page to show once the user or the page changed: the first allowed one when not allowed. */
export function correctedPage(
  current: PageId,
  signedIn: boolean,
  allowed: readonly PageId[],
): PageId {
  if (!signedIn || allowed.includes(current)) return current;
  return allowed[0] ?? 'dashboard';
}
