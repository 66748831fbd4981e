import type { ReactNode } from 'react';
import { mergeClassNames } from './mergeClassNames';

/**
 * A button drawn as its icon alone, named by its tooltip for the pointer and for screen
 * readers. A `danger` button (a deletion) is red. A button that takes itself off the page (a
 * dialog's close button) has no tooltip (`tooltip` false), only its name: the desktop web view
 * keeps a tooltip shown until the pointer moves, over a page where the button is gone.
 */
export function IconButton(props: {
  title: string;
  tooltip?: boolean;
  onClick: () => void;
  danger?: boolean;
  disabled?: boolean;
  className?: string;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={props.tooltip === false ? undefined : props.title}
      aria-label={props.title}
      onClick={props.onClick}
      disabled={props.disabled}
      className={mergeClassNames(
        'cursor-pointer rounded-lg p-2 text-slate-500 transition-colors hover:bg-slate-100 hover:text-slate-900 disabled:cursor-wait disabled:opacity-50',
        props.danger && 'text-red-500 hover:bg-red-50 hover:text-red-600',
        props.className,
      )}
    >
      {props.children}
    </button>
  );
}
