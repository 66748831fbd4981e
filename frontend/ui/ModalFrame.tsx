import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import { CardTitle } from './Card';
import { IconButton } from './IconButton';

/** A dimmed layer with a centred white panel; only its close button closes it. */
export function ModalFrame({
  title,
  onClose,
  children,
}: {
  title: string;
  onClose: () => void;
  children: ReactNode;
}) {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/50 p-4">
      <div
        role="dialog"
        aria-label={title}
        className="flex max-h-[92vh] w-full max-w-3xl flex-col overflow-y-auto rounded-2xl bg-white shadow-2xl"
      >
        <div className="flex items-center justify-between border-b border-slate-200 px-6 py-4">
          <CardTitle>{title}</CardTitle>
          <IconButton title="Fermer" tooltip={false} onClick={onClose}>
            <X size={20} />
          </IconButton>
        </div>
        <div className="px-6 py-5">{children}</div>
      </div>
    </div>
  );
}
