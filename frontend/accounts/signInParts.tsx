// The inputs and buttons the signed-out screen's forms share.
import type { ReactNode } from 'react';
import { Button } from '../ui/Button';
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

// A glow of the button's own colour.
const shadows = {
  blue: 'shadow-blue-600/25',
  orange: 'shadow-orange-500/25',
} as const;

export function SubmitButton(props: {
  colour: keyof typeof shadows;
  icon: ReactNode;
  children: ReactNode;
}) {
  return (
    <Button
      type="submit"
      colour={props.colour}
      className={mergeClassNames(
        'flex w-full py-3 shadow-lg transition-colors',
        shadows[props.colour],
      )}
    >
      {props.icon}
      {props.children}
    </Button>
  );
}
