// Which component fills the page area for each page id. Each page's code is its own chunk,
// fetched ahead once the user is signed in (`preloadPages`) and, failing that, when the page is
// first mounted. Loading does not go through Suspense: a page that is mounted to wait behind the
// old page's fade must draw the moment its code is there, not after a fallback's hold.
import { createElement, useEffect, useState, type ComponentType, type ReactNode } from 'react';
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

export type LoadablePage = ((props: PageProps) => ReactNode) & {
  /** Fetches the page's code; resolves at once when it is already there. */
  preload: () => Promise<PageComponent>;
};

export const loadingText = 'Chargement…';

export function lazyPage<M>(
  load: () => Promise<M>,
  pick: (module: M) => PageComponent,
): LoadablePage {
  let loaded: PageComponent | undefined;
  let pending: Promise<PageComponent> | undefined;
  const preload = () =>
    (pending ??= load().then(
      (module) => (loaded = pick(module)),
      (error: unknown) => {
        // A failed fetch is tried again on the next mount.
        pending = undefined;
        throw error;
      },
    ));

  function LoadedPage(props: PageProps) {
    const [component, setComponent] = useState(() => loaded);
    const [failure, setFailure] = useState<{ error: unknown }>();
    useEffect(() => {
      if (component) return;
      let live = true;
      preload().then(
        (next) => live && setComponent(() => next),
        (error: unknown) => live && setFailure({ error }),
      );
      return () => {
        live = false;
      };
    }, [component]);
    // To the page's error boundary, like any failure of the page.
    if (failure) throw failure.error;
    if (!component) return <p className="p-6 text-sm text-slate-700">{loadingText}</p>;
    return createElement(component, props);
  }
  return Object.assign(LoadedPage, { preload });
}

// prettier-ignore
export const pageRegistry: Record<PageId, LoadablePage> = {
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

/** Fetches the code of one page ahead; a failure is left to the page's own mount. */
export function preloadPage(page: PageId): Promise<unknown> {
  return Object.hasOwn(pageRegistry, page)
    ? pageRegistry[page].preload().catch(() => undefined)
    : Promise.resolve();
}
