// Pieces shared by the account forms: labelled fields, the password eye, the error box, and the
// field groups that the first sign-in setup and the account form have in common.
import { useId, useState, type FormEvent, type InputHTMLAttributes, type ReactNode } from 'react';
import { Eye, EyeOff } from 'lucide-react';
import { mergeClassNames } from '../ui/mergeClassNames';
import { TextField } from '../ui/TextField';
import { useBringIntoView } from '../ui/useBringIntoView';
import { recoveryQuestions } from './users';

export const inputClass =
  'w-full rounded-xl border border-slate-300 bg-white px-3.5 py-2.5 text-sm text-slate-900 shadow-sm outline-none transition placeholder:text-slate-400 focus:border-blue-500 focus:ring-2 focus:ring-blue-500/25';

export const accountLabelClass = 'mb-1.5 block text-xs font-bold text-slate-700';

/** What a field's label says: a red asterisk when required, else a grey note. */
function LabelText(props: { label: string; required?: boolean; optionalNote?: string }) {
  return (
    <>
      {props.label}
      {props.required ? (
        <span aria-hidden className="ml-0.5 text-red-600">
          {' *'}
        </span>
      ) : (
        <span aria-hidden className="ml-1 font-normal text-slate-400">
          {props.optionalNote ?? '(optionnel)'}
        </span>
      )}
    </>
  );
}

/** A field's label: a red asterisk when required, else a grey note ("(optionnel)" unless given). */
export function FieldLabel(props: {
  htmlFor: string;
  label: string;
  required?: boolean;
  optionalNote?: string;
}) {
  return (
    <label htmlFor={props.htmlFor} className={accountLabelClass}>
      <LabelText label={props.label} required={props.required} optionalNote={props.optionalNote} />
    </label>
  );
}

type FieldProps = {
  label: string;
  required?: boolean;
  optionalNote?: string;
  value: string;
  onChange: (value: string) => void;
  wide?: boolean;
} & Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'required'>;

/** A labelled text input; the required mark is only shown, never checked by the browser. */
export function AccountField(props: FieldProps) {
  const { label, required, optionalNote, value, onChange, wide, className, ...input } = props;
  return (
    <TextField
      {...input}
      label={<LabelText label={label} required={required} optionalNote={optionalNote} />}
      labelClassName={accountLabelClass}
      boxClassName={mergeClassNames('block', wide && 'sm:col-span-2')}
      value={value}
      onChange={onChange}
      className={mergeClassNames(inputClass, className)}
    />
  );
}

/** A masked field with an eye button that shows or hides this field alone. */
export function PasswordField(props: Omit<FieldProps, 'type'> & { withEye?: boolean }) {
  const { withEye, ...field } = props;
  const [visible, setVisible] = useState(false);
  const id = useId();
  if (!withEye) return <AccountField {...field} type="password" />;
  const { label, required, optionalNote, value, onChange, wide, ...input } = field;
  return (
    <div className={wide ? 'sm:col-span-2' : undefined}>
      <FieldLabel htmlFor={id} label={label} required={required} optionalNote={optionalNote} />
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
  // A refusal below the visible part of a long form would look like nothing happened.
  const box = useBringIntoView<HTMLDivElement>(message, 'smooth');
  if (!message) return null;
  return (
    <div
      ref={box}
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

/** A section of an account form: its title over a two-column grid of fields. */
export function FormSection(props: { title: ReactNode; first?: boolean; children: ReactNode }) {
  return (
    <section className={mergeClassNames('grid gap-4 sm:grid-cols-2', !props.first && 'mt-6')}>
      <SectionTitle>{props.title}</SectionTitle>
      {props.children}
    </section>
  );
}

/** A required choice among fixed options, in their order. */
export function ChoiceField(props: {
  label: string;
  options: readonly { value: string; label: string }[];
  value: string;
  onChange: (value: string) => void;
  /** Takes the whole width of the section. */
  wide?: boolean;
}) {
  const id = useId();
  return (
    <div className={props.wide ? 'sm:col-span-2' : undefined}>
      <FieldLabel htmlFor={id} label={props.label} required />
      <select
        id={id}
        className={inputClass}
        value={props.value}
        onChange={(event) => props.onChange(event.target.value)}
      >
        {props.options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </div>
  );
}

const questionOptions = recoveryQuestions.map((question) => ({ value: question, label: question }));

/**
 * The choice among the nine recovery questions, in their order, on the section's whole width: a
 * choice list shows only what its width holds, and half of it would cut the longer questions.
 */
export function RecoveryQuestionField(props: { value: string; onChange: (value: string) => void }) {
  return <ChoiceField label="Question secrète" options={questionOptions} wide {...props} />;
}

/** A new password (with its eye) and its confirmation. */
export function NewPasswordFields(props: {
  passwordLabel: string;
  confirmationLabel: string;
  confirmationPlaceholder: string;
  /** The confirmation takes the whole width of the section. */
  wideConfirmation?: boolean;
  password: string;
  confirmation: string;
  onPassword: (value: string) => void;
  onConfirmation: (value: string) => void;
}) {
  return (
    <>
      <PasswordField
        label={props.passwordLabel}
        required
        withEye
        placeholder="Min. 4 caractères"
        autoComplete="new-password"
        value={props.password}
        onChange={props.onPassword}
      />
      <AccountField
        label={props.confirmationLabel}
        required
        wide={props.wideConfirmation}
        type="password"
        placeholder={props.confirmationPlaceholder}
        autoComplete="new-password"
        value={props.confirmation}
        onChange={props.onConfirmation}
      />
    </>
  );
}

export interface PersonalValues {
  firstName: string;
  lastName: string;
  cin: string;
  phone: string;
  address: string;
}

/** "Informations personnelles": names (required), identity card, telephone, address (required). */
export function PersonalInformationSection(props: {
  values: PersonalValues;
  set: (field: keyof PersonalValues) => (value: string) => void;
  firstNamePlaceholder: string;
  lastNamePlaceholder: string;
}) {
  const { values, set } = props;
  return (
    <FormSection title="Informations personnelles">
      <AccountField
        label="Prénom"
        required
        placeholder={props.firstNamePlaceholder}
        value={values.firstName}
        onChange={set('firstName')}
      />
      <AccountField
        label="Nom"
        required
        placeholder={props.lastNamePlaceholder}
        value={values.lastName}
        onChange={set('lastName')}
      />
      <AccountField label="CIN" placeholder="Numéro CIN" value={values.cin} onChange={set('cin')} />
      <AccountField
        label="Téléphone"
        placeholder="+261 34 XX XXX XX"
        value={values.phone}
        onChange={set('phone')}
      />
      <AccountField
        label="Adresse"
        required
        wide
        placeholder="Adresse complète"
        value={values.address}
        onChange={set('address')}
      />
    </FormSection>
  );
}

/**
 * A form's submit (or a button's click) handler: the page does not reload, and a failure of
 * the store leaves the form as it is, with the error on the console.
 */
export function submitHandler(action: () => Promise<void>) {
  return (event: Pick<FormEvent, 'preventDefault'>) => {
    event.preventDefault();
    action().catch((failure: unknown) => console.error(failure));
  };
}
