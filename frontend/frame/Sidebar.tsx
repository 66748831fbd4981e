import { LogOut } from 'lucide-react';
import type { PageId } from '../accounts/users';
import type { SessionUser } from '../accounts/session';
import { readText } from '../database/readRecord';
import { mergeClassNames } from '../ui/mergeClassNames';
import { visibleNavigationItems } from './navigation';

export interface SidebarProps {
  activeTab: PageId;
  setActiveTab: (page: PageId) => void;
  allowedTabs?: readonly PageId[];
  currentUser?: SessionUser | null;
  onLogout: () => void;
}

export function Sidebar({
  activeTab,
  setActiveTab,
  allowedTabs,
  currentUser,
  onLogout,
}: SidebarProps) {
  const items = visibleNavigationItems(allowedTabs);
  return (
    <aside className="app-sidebar fixed top-8 bottom-0 left-0 z-40 flex flex-col overflow-y-auto border-r border-[#a7f3d0] bg-[#bbf7d0] text-[#0f172a]">
      <div className="border-b border-[#6ee7b7] px-4 pt-5 pb-4">
        <h1 className="text-[1.125rem] leading-tight font-black tracking-tight">VELKARO</h1>
        <p className="mt-1 truncate text-[9px] font-bold tracking-[0.2em] text-[#065f46] uppercase">
          Gestion des stocks · VORN
        </p>
      </div>
      <nav className="flex flex-1 flex-col gap-1 p-3" data-sidebar-nav aria-label="Navigation">
        {items.map((item) => {
          const active = item.id === activeTab;
          const Icon = item.icon;
          return (
            <button
              key={item.id}
              type="button"
              aria-current={active ? 'page' : undefined}
              onClick={() => setActiveTab(item.id)}
              className={mergeClassNames(
                'flex w-full cursor-pointer items-center gap-2.5 rounded-lg px-3 py-2.5 text-left text-[11px] font-bold tracking-[0.1em] text-[#1e293b] uppercase transition-colors hover:bg-white/60 hover:text-[#064e3b]',
                active &&
                  'bg-[#047857] text-white shadow-lg shadow-emerald-900/30 hover:bg-[#047857] hover:text-white',
              )}
            >
              <Icon size={15} className="shrink-0" aria-hidden />
              <span className="truncate">{item.label}</span>
            </button>
          );
        })}
      </nav>
      <div className="border-t border-[#6ee7b7] p-3">
        <p className="mb-2 truncate text-center text-[9px] font-bold tracking-wider text-[#064e3b] uppercase">
          {readText(currentUser?.fullName).trim() || 'Utilisateur'}
        </p>
        {currentUser && (
          <button
            type="button"
            onClick={onLogout}
            className="flex w-full cursor-pointer items-center justify-center gap-2 rounded-lg bg-[#d1fae5] px-3 py-2 text-[11px] font-bold tracking-wider uppercase transition-colors hover:bg-[#dc2626] hover:text-white"
          >
            <LogOut size={14} aria-hidden />
            Déconnexion
          </button>
        )}
      </div>
    </aside>
  );
}
