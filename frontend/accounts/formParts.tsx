// Small pieces shared by the account forms: labelled fields, the password eye, the error box.
import { useId, useState, type InputHTMLAttributes, type ReactNode } from 'react';
import { Eye, EyeOff } from 'lucide-react';
import { mergeClassNames } from '../frame/mergeClassNames';

export const inputClass =
  'w-full rounded-xl border border-slate-300 bg-white px-3.5 py-2.5 text-sm text-slate-900 shadow-sm outline-none transition placeholder:text-slate-400 focus:border-blue-500 focus:ring-2 focus:ring-blue-500/25';

export function FieldLabel(props: { htmlFor: string; label: string; required?: boolean }) {
  return (
    <label htmlFor={props.htmlFor} className="mb-1.5 block text-xs font-bold text-slate-700">
      {props.label}
      {props.required ? (
        <span aria-hidden className="ml-0.5 text-red-600">
          {' *'}
        </span>
      ) : (
        <span aria-hidden className="ml-1 font-normal text-slate-400">
          (optionnel)
        </span>
      )}
    </label>
  );
}

type FieldProps = {
  label: string;
  required?: boolean;
  value: string;
  onChange: (value: string) => void;
  wide?: boolean;
  after?: ReactNode;
} & Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'required'>;

/** A labelled text input; the required mark is only shown, never checked by the browser. */
export function TextField({ label, required, value, onChange, wide, after, ...input }: FieldProps) {
  const id = useId();
  return (
    <div className={wide ? 'sm:col-span-2' : undefined}>
      <FieldLabel htmlFor={id} label={label} required={required} />
      <input
        id={id}
        type="text"
        {...input}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        className={mergeClassNames(inputClass, input.className)}
      />
      {after}
    </div>
  );
}

/** A masked field with an eye button that shows or hides this field alone. */
export function PasswordField(props: Omit<FieldProps, 'type'> & { withEye?: boolean }) {
  const { withEye, ...field } = props;
  const [visible, setVisible] = useState(false);
  const id = useId();
  if (!withEye) return <TextField {...field} type="password" />;
  const { label, required, value, onChange, wide, ...input } = field;
  return (
    <div className={wide ? 'sm:col-span-2' : undefined}>
      <FieldLabel htmlFor={id} label={label} required={required} />
      <div className="relative">
        <input
          id={id}
          {...input}
          type={visible ? 'text' : 'password'}
          value={value}
          onChange={(event) => onChange(event.target.value)}
          className={mergeClassNames(inputClass, 'pr-10')}
        />
        <button
          type="button"
          onClick={() => setVisible((shown) => !shown)}
          className="absolute inset-y-0 right-0 flex w-10 cursor-pointer items-center justify-center text-slate-400 hover:text-slate-700"
          aria-label={visible ? 'Masquer le mot de passe' : 'Afficher le mot de passe'}
          title={visible ? 'Masquer le mot de passe' : 'Afficher le mot de passe'}
        >
          {visible ? <EyeOff size={16} /> : <Eye size={16} />}
        </button>
      </div>
    </div>
  );
}

export function ErrorBox({ message }: { message: string }) {
  if (!message) return null;
  return (
    <div
      role="alert"
      className="mt-4 rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm font-semibold text-red-700"
    >
      {message}
    </div>
  );
}

export function SectionTitle({ children }: { children: ReactNode }) {
  return (
    <h3 className="-mb-1 text-[11px] font-black tracking-[0.15em] text-slate-500 uppercase sm:col-span-2">
      {children}
    </h3>
  );
}
