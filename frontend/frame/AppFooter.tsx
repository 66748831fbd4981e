import { version } from '../../config/application.json';

export function AppFooter() {
  return (
    <footer className="shrink-0 border-t border-slate-200 bg-white/80 px-6 py-1 text-[10px] font-bold tracking-[0.15em] text-slate-500 uppercase">
      VELKARO · version {version}
    </footer>
  );
}
