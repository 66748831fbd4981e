import type { ComponentPropsWithRef } from 'react';
import { mergeClassNames } from './mergeClassNames';

// The colours a text button comes in; the screens name their buttons by colour.
const colours = {
  blue: 'bg-blue-600 text-white hover:bg-blue-700',
  green: 'bg-green-600 text-white hover:bg-green-700',
  emerald: 'bg-emerald-600 text-white hover:bg-emerald-700',
  red: 'bg-red-600 text-white hover:bg-red-700',
  amber: 'bg-amber-500 text-white hover:bg-amber-600',
  orange: 'bg-orange-500 text-white hover:bg-orange-600',
  purple: 'bg-purple-600 text-white hover:bg-purple-700',
  dark: 'bg-slate-900 text-white hover:bg-slate-800',
  grey: 'bg-slate-100 text-slate-700 hover:bg-slate-200',
  outline: 'border border-slate-300 bg-white text-slate-700 hover:bg-slate-50',
} as const;

const sizes = {
  /** In table rows and small panels. */
  sm: 'rounded-lg px-3 py-1 text-xs',
  md: 'rounded-xl px-4 py-2 text-sm',
  /** The submit button of a dialog's form. */
  lg: 'rounded-xl px-6 py-3 text-sm font-black tracking-wide',
} as const;

export type ButtonColour = keyof typeof colours;
export type ButtonSize = keyof typeof sizes;

/** The classes of a text button; a later class of `className` wins over the button's own. */
export function buttonClass(colour: ButtonColour, size: ButtonSize, className?: string): string {
  return mergeClassNames(
    'inline-flex cursor-pointer items-center justify-center gap-2 font-bold disabled:cursor-wait disabled:opacity-60',
    colours[colour],
    sizes[size],
    className,
  );
}

/**
 * A text button (an icon may come before its text), of one colour and size. It submits
 * nothing unless given `type="submit"`. Icon-only buttons are `IconButton`s.
 */
export function Button({
  colour = 'blue',
  size = 'md',
  type = 'button',
  className,
  ...rest
}: ComponentPropsWithRef<'button'> & { colour?: ButtonColour; size?: ButtonSize }) {
  return <button type={type} className={buttonClass(colour, size, className)} {...rest} />;
}
