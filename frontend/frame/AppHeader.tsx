import { useEffect, useState } from 'react';
import { Settings, ShoppingCart } from 'lucide-react';
import type { PageId } from '../accounts/users';

const longDate = new Intl.DateTimeFormat('fr-MG', {
  day: 'numeric',
  month: 'long',
  year: 'numeric',
});

/** Redraws once a minute so that the date follows midnight. */
function useMinuteTick(): void {
  const [, setTick] = useState(0);
  useEffect(() => {
    const timer = window.setInterval(() => setTick((tick) => tick + 1), 60_000);
    return () => window.clearInterval(timer);
  }, []);
}

export function AppHeader({ onNavigate }: { onNavigate: (page: PageId) => void }) {
  useMinuteTick();
  return (
    <header className="flex h-16 shrink-0 items-center justify-between border-b border-slate-200 bg-white px-6 shadow-sm">
      <p className="text-sm font-bold text-slate-700">{longDate.format(new Date())}</p>
      <div className="flex items-center gap-2">
        <button
          type="button"
          onClick={() => onNavigate('config')}
          className="flex cursor-pointer items-center gap-2 rounded-lg bg-slate-100 px-4 py-2 text-xs font-bold text-slate-700 transition-colors hover:bg-slate-200"
        >
          <Settings size={14} aria-hidden />
          Configuration
        </button>
        <button
          type="button"
          onClick={() => onNavigate('pos')}
          className="flex cursor-pointer items-center gap-2 rounded-lg bg-[#2563eb] px-4 py-2 text-xs font-bold text-white shadow-sm transition-colors hover:bg-blue-700"
        >
          <ShoppingCart size={14} aria-hidden />
          Vente Flash
        </button>
      </div>
    </header>
  );
}
