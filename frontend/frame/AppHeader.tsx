import { useEffect, useState } from 'react';
import { Settings, ShoppingCart } from 'lucide-react';
import type { PageId } from '../accounts/users';
import { Button } from '../ui/Button';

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

const shortcut = 'rounded-lg text-xs transition-colors';

export function AppHeader({ onNavigate }: { onNavigate: (page: PageId) => void }) {
  useMinuteTick();
  return (
    <header className="flex h-16 shrink-0 items-center justify-between border-b border-slate-200 bg-white px-6 shadow-sm">
      <p className="text-sm font-bold text-slate-700">{longDate.format(new Date())}</p>
      <div className="flex items-center gap-2">
        <Button colour="grey" className={shortcut} onClick={() => onNavigate('config')}>
          <Settings size={14} aria-hidden />
          Configuration
        </Button>
        <Button className={`${shortcut} bg-[#2563eb] shadow-sm`} onClick={() => onNavigate('pos')}>
          <ShoppingCart size={14} aria-hidden />
          Vente Flash
        </Button>
      </div>
    </header>
  );
}
