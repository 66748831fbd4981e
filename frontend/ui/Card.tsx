import type { ComponentPropsWithoutRef, ReactNode } from 'react';
import { mergeClassNames } from './mergeClassNames';

// The white panels that pages lay over the shop's colour.
const surfaces = {
  /** Lets a little of the shop's colour through. */
  light: 'rounded-2xl bg-white/90 shadow-sm',
  framed: 'rounded-2xl border border-white/60 bg-white/95 shadow-sm',
  white: 'rounded-2xl border border-slate-200 bg-white shadow-sm',
} as const;

export type CardSurface = keyof typeof surfaces;

export function cardClass(surface: CardSurface, className?: string): string {
  return mergeClassNames(surfaces[surface], className);
}

/** A panel of a page; its padding and layout come from `className`. */
export function Card({
  as: Element = 'section',
  surface = 'light',
  className,
  ...rest
}: ComponentPropsWithoutRef<'section'> & {
  as?: 'section' | 'div' | 'header' | 'article';
  surface?: CardSurface;
}) {
  return <Element className={cardClass(surface, className)} {...rest} />;
}

/** The heading of a card or a dialog. */
export function CardTitle({ className, children }: { className?: string; children: ReactNode }) {
  return (
    <h2 className={mergeClassNames('text-lg font-black text-slate-900', className)}>{children}</h2>
  );
}
