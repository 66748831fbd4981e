import { useRef, useState, type ChangeEvent, type FormEvent, type ReactNode } from 'react';
import { FileText, ImageIcon, MapPin, Palette, Percent, Phone, Save, Store } from 'lucide-react';
import { Button } from '../ui/Button';
import { cardClass } from '../ui/Card';
import { alertDialog, confirmDialog } from '../ui/dialogs';
import { fieldInputClass, fieldLabelClass } from '../ui/fieldStyle';
import { NumberField } from '../ui/NumberField';
import { useSaveOnce } from '../ui/useSaveOnce';
import { ColorInputs } from './ColorInputs';
import { writeShopConfig } from './shopConfig';
import { configOfForm, readVat, type ShopForm } from './shopConfigForm';

export const saveConfigQuestion = 'Voulez-vous enregistrer ces modifications de configuration ?';
export const configSavedMessage = 'Configuration enregistrée avec succès !';
export const configFailedMessage = "Erreur lors de l'enregistrement de la configuration.";
export const chooseLogoLabel = 'Choisir un logo';

function Field({
  label,
  icon,
  wide,
  children,
}: {
  label: ReactNode;
  icon: ReactNode;
  wide?: boolean;
  children: ReactNode;
}) {
  return (
    <label className={`flex flex-col gap-1 ${wide ? 'md:col-span-2' : ''}`}>
      <span className={`flex items-center gap-1.5 ${fieldLabelClass}`}>
        {icon}
        {label}
      </span>
      {children}
    </label>
  );
}

const icon = 'h-3.5 w-3.5';

/** The owner's settings form; it writes the whole configuration record after a question. */
export function ShopSettingsForm({
  form,
  onChange,
}: {
  form: ShopForm;
  onChange: (changes: Partial<ShopForm>) => void;
}) {
  const { busy, run } = useSaveOnce();
  const [logoFileName, setLogoFileName] = useState('');
  const vatBox = useRef<HTMLDivElement>(null);
  const vatInput = () => vatBox.current?.querySelector('input');

  const text = (field: keyof ShopForm) => ({
    value: form[field],
    onChange: (event: ChangeEvent<HTMLInputElement>) => onChange({ [field]: event.target.value }),
    className: fieldInputClass,
  });

  const chooseLogo = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    if (!file) return;
    setLogoFileName(file.name);
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === 'string') onChange({ logo: reader.result });
    };
    reader.readAsDataURL(file);
  };

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    // The rate is checked like a field of the form: the hint shows and nothing is asked.
    const vat = readVat(form.vat);
    if (!vat.ok) {
      vatInput()?.setCustomValidity(vat.message);
      vatInput()?.reportValidity();
      return;
    }
    void run(async () => {
      if (!(await confirmDialog(saveConfigQuestion))) return;
      try {
        await writeShopConfig(configOfForm(form, vat.value));
      } catch (error) {
        console.error(error);
        await alertDialog(configFailedMessage);
        return;
      }
      await alertDialog(configSavedMessage);
    });
  };

  return (
    <form
      onSubmit={submit}
      className={cardClass('white', 'p-6')}
      aria-label="Configuration du commerce"
    >
      <div className="grid gap-4 md:grid-cols-2">
        <Field label="Nom du Magasin / Grossiste" icon={<Store className={icon} aria-hidden />}>
          <input {...text('shopName')} required placeholder="Ex: VELKARO" />
        </Field>
        <Field label="Contact Téléphonique" icon={<Phone className={icon} aria-hidden />}>
          <input {...text('shopPhone')} required placeholder="+261 34 XX XXX XX" />
        </Field>
        <Field label="Adresse Complète" icon={<MapPin className={icon} aria-hidden />} wide>
          <input
            {...text('shopAddress')}
            required
            placeholder="Ex: Rue 123, Anosibe, Antananarivo"
          />
        </Field>
        <Field
          label="NIF (Numéro d'Identification Fiscale)"
          icon={<FileText className={icon} aria-hidden />}
        >
          <input {...text('shopNIF')} placeholder="Facultatif" />
        </Field>
        <Field label="STAT" icon={<FileText className={icon} aria-hidden />}>
          <input {...text('shopSTAT')} placeholder="Facultatif" />
        </Field>
        <Field
          label="Logo du Velkaro / Commerce"
          icon={<ImageIcon className={icon} aria-hidden />}
          wide
        >
          {/* The web view's own file button speaks its own language: a French one stands in. */}
          <input type="file" accept="image/*" onChange={chooseLogo} className="peer sr-only" />
          <span className="flex items-center gap-3 rounded-lg peer-focus-visible:ring-2 peer-focus-visible:ring-blue-500">
            <span className="cursor-pointer rounded-lg border border-slate-300 bg-slate-50 px-3 py-1.5 text-sm font-semibold text-slate-700 hover:bg-slate-100">
              {chooseLogoLabel}
            </span>
            <span className="min-w-0 truncate text-sm text-slate-500" data-logo-file-name>
              {logoFileName || (form.logo ? 'Logo enregistré' : 'Aucun fichier choisi')}
            </span>
          </span>
          {form.logo && (
            <img
              src={form.logo}
              alt="Logo"
              className="mt-2 h-20 w-auto self-start object-contain"
            />
          )}
        </Field>
        <Field
          label={
            <>
              TVA (%) <em className="font-normal text-slate-400">(Optionnel)</em>
            </>
          }
          icon={<Percent className={icon} aria-hidden />}
        >
          <div ref={vatBox}>
            <NumberField
              value={form.vat}
              placeholder="Ex: 20"
              aria-label="TVA (%)"
              onChange={(vat) => {
                vatInput()?.setCustomValidity('');
                onChange({ vat });
              }}
            />
          </div>
        </Field>
        <div className="flex flex-col gap-1 md:col-span-2">
          <span className={`flex items-center gap-1.5 ${fieldLabelClass}`}>
            <Palette className={icon} aria-hidden />
            Couleur de fond de l’application
          </span>
          <ColorInputs
            color={form.color}
            onColor={(color) => onChange({ color })}
            resetLabel="Réinitialiser"
          />
        </div>
      </div>
      <p className="mt-4 text-xs text-slate-500">
        * Ces informations apparaîtront sur vos factures et bons de commande automatiques.
      </p>
      <Button
        type="submit"
        className="mt-4 flex px-5 py-3 text-base shadow-sm disabled:opacity-50"
        disabled={busy}
      >
        <Save className="h-4 w-4" aria-hidden />
        Enregistrer la Configuration
      </Button>
    </form>
  );
}
