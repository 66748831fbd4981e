import { useCallback, useEffect, useState, type CSSProperties } from 'react';
import { useLiveQuery } from 'dexie-react-hooks';
import { SignInScreen } from '../accounts/SignInScreen';
import {
  getCurrentUser,
  saveSessionUser,
  sessionStorageKey,
  toSessionUser,
  type SessionUser,
} from '../accounts/session';
import type { PageId } from '../accounts/users';
import {
  backgroundPreviewEvent,
  effectiveBackgroundColor,
  isValidColorCode,
  readShopConfig,
} from '../settings/shopConfig';
import { hasDesktopBridge } from './desktopBridge';
import { alertDialog, confirmDialog } from '../ui/dialogs';
import { AppFooter } from './AppFooter';
import { AppHeader } from './AppHeader';
import { DueDebtAlerts } from '../credits/DueDebtAlerts';
import { allowedPagesFor, correctedPage, mayOpen, refusedPageMessage } from './navigationRules';
import { pageComponent } from './pageRegistry';
import { PageErrorBoundary } from '../ui/PageErrorBoundary';
import { PageStage } from './PageStage';
import { Sidebar } from './Sidebar';
import { TitleBar, titleBarHeight } from './TitleBar';
import { usePagePreload } from './usePagePreload';
import { useSignedInAccount } from './useSignedInAccount';

export const signOutQuestion = 'Voulez-vous vous déconnecter ?';

export function App() {
  const [session, setSession] = useState<SessionUser | null>(() => getCurrentUser());
  const [page, setPage] = useState<PageId>('dashboard');
  const [preview, setPreview] = useState<string>();
  const config = useLiveQuery(() => readShopConfig());
  const withBridge = hasDesktopBridge();

  const forget = useCallback(() => {
    localStorage.removeItem(sessionStorageKey);
    setSession(null);
    setPage('dashboard');
  }, []);
  const account = useSignedInAccount(session, forget);
  const user = account.status === 'found' ? account.user : null;
  const signedIn = user !== null;
  const allowed = allowedPagesFor(user?.role);
  const shownPage = correctedPage(page, signedIn, allowed);

  useEffect(() => {
    if (shownPage !== page) setPage(shownPage);
  }, [shownPage, page]);

  useEffect(() => {
    const onPreview = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      if (isValidColorCode(detail)) setPreview(detail);
    };
    window.addEventListener(backgroundPreviewEvent, onPreview);
    return () => window.removeEventListener(backgroundPreviewEvent, onPreview);
  }, []);

  const navigate = useCallback(
    (target: PageId) => {
      if (mayOpen(target, signedIn, allowed)) setPage(target);
      else void alertDialog(refusedPageMessage);
    },
    [signedIn, allowed],
  );

  const signOut = useCallback(async () => {
    if (await confirmDialog(signOutQuestion)) forget();
  }, [forget]);

  const onLogin = useCallback((next: SessionUser) => {
    saveSessionUser(next);
    setSession(toSessionUser(next));
  }, []);

  const onUserUpdated = useCallback((next: SessionUser) => setSession(toSessionUser(next)), []);

  const backupOnly = user?.role !== 'OWNER';
  const renderPage = useCallback(
    (page: PageId) => {
      const Page = pageComponent(page);
      return (
        <PageErrorBoundary onBack={page === 'dashboard' ? undefined : () => navigate('dashboard')}>
          <Page onNavigate={navigate} backupOnly={backupOnly} onUserUpdated={onUserUpdated} />
        </PageErrorBoundary>
      );
    },
    [navigate, backupOnly, onUserUpdated],
  );

  usePagePreload(allowed);

  const topSpacing: CSSProperties = { paddingTop: withBridge ? titleBarHeight : 0 };

  if (session !== null && account.status === 'loading') {
    // The account is being confirmed in the store: nothing to show yet.
    return <TitleBar />;
  }

  if (!user) {
    return (
      <>
        <TitleBar />
        <div className="h-full" style={topSpacing}>
          <SignInScreen onLogin={onLogin} />
        </div>
      </>
    );
  }

  const color = effectiveBackgroundColor(preview, config);
  return (
    <>
      <TitleBar />
      <div
        data-frame="signed-in"
        className="relative h-full overflow-hidden text-[#0f172a]"
        style={{ ...topSpacing, backgroundColor: color }}
      >
        <Sidebar
          activeTab={shownPage}
          setActiveTab={navigate}
          allowedTabs={allowed}
          currentUser={user}
          onLogout={() => void signOut()}
        />
        <div className="app-main flex h-full min-w-0 flex-col">
          <DueDebtAlerts />
          <AppHeader onNavigate={navigate} />
          <main className="min-h-0 flex-1 p-6" style={{ backgroundColor: color }}>
            <div className="h-full overflow-auto">
              <div className="mx-auto w-full max-w-[1400px]">
                <PageStage page={shownPage} renderPage={renderPage} />
              </div>
            </div>
          </main>
          <AppFooter />
        </div>
      </div>
    </>
  );
}
