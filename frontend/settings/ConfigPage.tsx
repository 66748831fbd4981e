import { useState } from 'react';
import { useLiveQuery } from 'dexie-react-hooks';
import { Settings } from 'lucide-react';
import { BackgroundColorPanel } from './BackgroundColorPanel';
import { BackupPanel } from './BackupPanel';
import { ResetSection } from './ResetSection';
import { ShopSettingsForm } from './ShopSettingsForm';
import type { ShopConfig } from '../database/records';
import { readShopConfig } from './shopConfig';
import { emptyShopForm, formOfConfig, headerPreview, type ShopForm } from './shopConfigForm';
import { Card, CardTitle } from '../ui/Card';
import { PageHeader } from '../ui/PageHeader';

function HeaderCard({ title, line }: { title: string; line: string }) {
  return (
    <PageHeader surface="white" title={title} line={line}>
      <Settings className="h-9 w-9 text-slate-400" aria-hidden />
    </PageHeader>
  );
}

function HeaderPreview({ form }: { form: ShopForm }) {
  const shown = headerPreview(form);
  return (
    <Card surface="white" aria-label="Aperçu En-tête Document" className="p-6">
      <CardTitle>Aperçu En-tête Document</CardTitle>
      <div className="mt-4 rounded-xl border border-slate-300 bg-white p-5 text-center">
        <p className="text-xl font-black tracking-wide text-slate-900">{shown.name}</p>
        <p className="text-sm text-slate-600">{shown.address}</p>
        <p className="text-sm text-slate-600">{shown.phone}</p>
        <div className="mt-3 flex justify-between border-t border-slate-300 pt-2 text-xs text-slate-600">
          <span>{shown.nif}</span>
          <span>{shown.stat}</span>
        </div>
      </div>
    </Card>
  );
}

/**
 * The configuration page: the owner's settings form, backup panel, header preview and reset;
 * for the other roles the background colour and the backup panel without its restore.
 */
export function ConfigPage({ backupOnly = false }: { backupOnly?: boolean }) {
  const stored = useLiveQuery(() => readShopConfig());
  const [form, setForm] = useState<ShopForm>(emptyShopForm);
  // Each record the live query delivers fills the fields again (and announces nothing).
  const [filledFrom, setFilledFrom] = useState<ShopConfig>();
  if (stored !== undefined && stored !== filledFrom) {
    setFilledFrom(stored);
    setForm(formOfConfig(stored));
  }
  const change = (changes: Partial<ShopForm>) => setForm((current) => ({ ...current, ...changes }));

  if (backupOnly) {
    return (
      <div className="flex flex-col gap-6">
        <HeaderCard
          title="Sauvegarde / Restauration"
          line="Votre rôle ne donne pas accès aux paramètres sensibles de la boutique."
        />
        <BackgroundColorPanel
          stored={stored}
          color={form.color}
          onColor={(color) => change({ color })}
        />
        {/* A restore replaces every account: the owner's alone. */}
        <BackupPanel mayRestore={false} />
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-6">
      <HeaderCard
        title="Configuration du Commerce"
        line="Personnalisez les informations de votre établissement"
      />
      <ShopSettingsForm form={form} onChange={change} />
      <BackupPanel />
      <HeaderPreview form={form} />
      <ResetSection />
    </div>
  );
}
