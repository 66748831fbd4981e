// The inputs and buttons the signed-out screen's forms share.
import type { ReactNode } from 'react';
import { mergeClassNames } from '../ui/mergeClassNames';
import { TextField } from '../ui/TextField';
import { inputClass } from './formParts';

/** A text input named by its placeholder (the sign-in screen shows no labels). */
export function PlaceholderInput(props: {
  placeholder: string;
  type?: 'password';
  autoComplete?: string;
  value: string;
  onChange: (value: string) => void;
}) {
  return <TextField {...props} aria-label={props.placeholder} className={inputClass} />;
}

const submitColours = {
  blue: 'bg-blue-600 shadow-blue-600/25 hover:bg-blue-700',
  orange: 'bg-orange-500 shadow-orange-500/25 hover:bg-orange-600',
} as const;

export function SubmitButton(props: {
  colour: keyof typeof submitColours;
  icon: ReactNode;
  children: ReactNode;
}) {
  return (
    <button
      type="submit"
      className={mergeClassNames(
        'flex w-full cursor-pointer items-center justify-center gap-2 rounded-xl px-4 py-3 text-sm font-bold text-white shadow-lg transition-colors',
        submitColours[props.colour],
      )}
    >
      {props.icon}
      {props.children}
    </button>
  );
}
