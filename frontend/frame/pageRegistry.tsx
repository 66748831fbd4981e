// Which component fills the page area for each page id. Each page has its own line:
// a page that is not built yet shows a French placeholder; a finished page replaces its
// placeholder by a lazy import, so that its code loads only when the page is first opened:
//   products: lazyPage(() => import('../catalogue/ProductsPage'), (m) => m.ProductsPage),
import { lazy, type ComponentType } from 'react';
import type { PageId } from '../accounts/users';
import type { SessionUser } from '../accounts/session';

/** What the frame hands to the page it shows; each page takes the part it needs. */
export interface PageProps {
  /** Guarded navigation (dashboard shortcuts). */
  onNavigate: (page: PageId) => void;
  /** Configuration page: only the backup panel, for every role but the owner. */
  backupOnly: boolean;
  /** Profile page: the signed-in user after a save. */
  onUserUpdated: (user: SessionUser) => void;
}

export type PageComponent = ComponentType<PageProps>;

export function lazyPage<M>(
  load: () => Promise<M>,
  pick: (module: M) => PageComponent,
): PageComponent {
  return lazy(async () => ({ default: pick(await load()) }));
}

export function placeholder(label: string): PageComponent {
  function PlaceholderPage() {
    return (
      <div className="rounded-2xl border border-white/60 bg-white/90 p-8 text-center shadow-sm">
        <h1 className="text-lg font-black text-slate-900">{label}</h1>
        <p className="mt-2 text-sm text-slate-600">Cette page sera bientôt disponible.</p>
      </div>
    );
  }
  PlaceholderPage.displayName = `Placeholder(${label})`;
  return PlaceholderPage;
}

// prettier-ignore
export const pageRegistry: Record<PageId, PageComponent> = {
  dashboard: lazyPage(() => import('../reports/DashboardPage'), (m) => m.DashboardPage),
  config: lazyPage(() => import('../settings/ConfigPage'), (m) => m.ConfigPage),
  personnel: lazyPage(() => import('../accounts/PersonnelPage'), (m) => m.PersonnelPage),
  contacts: lazyPage(() => import('../credits/ContactsPage'), (m) => m.ContactsPage),
  products: lazyPage(() => import('../catalogue/ProductsPage'), (m) => m.ProductsPage),
  shift: lazyPage(() => import('../sales/ShiftPage'), (m) => m.ShiftPage),
  pos: lazyPage(() => import('../sales/PosPage'), (m) => m.PosPage),
  credits: lazyPage(() => import('../credits/CreditsPage'), (m) => m.CreditsPage),
  accounting: lazyPage(() => import('../reports/AccountingPage'), (m) => m.AccountingPage),
  inventory: lazyPage(() => import('../catalogue/InventoryPage'), (m) => m.InventoryPage),
  activity: lazyPage(() => import('../reports/ActivityPage'), (m) => m.ActivityPage),
  profile: lazyPage(() => import('../accounts/ProfilePage'), (m) => m.ProfilePage),
};

/** The component of a page id; an unknown id shows the dashboard. */
export function pageComponent(page: string): PageComponent {
  return Object.hasOwn(pageRegistry, page) ? pageRegistry[page as PageId] : pageRegistry.dashboard;
}
