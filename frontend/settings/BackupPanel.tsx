import { useRef, useState, type ChangeEvent } from 'react';
import { Download, ShieldCheck, TriangleAlert, Upload } from 'lucide-react';
import { Button } from '../ui/Button';
import { Card, CardTitle } from '../ui/Card';
import { confirmDialog } from '../ui/dialogs';
import { useBringIntoView } from '../ui/useBringIntoView';
import { useSaveOnce } from '../ui/useSaveOnce';
import { backupProgressText, restoreProgressText } from './backupProgress';
import { buildBackup } from './buildBackup';
import { downloadBackup, readChosenFile } from './backupTransport';
import { confirmAndRestore } from './restoreFlow';

export const createBackupQuestion =
  'Voulez-vous créer une sauvegarde complète des données de l’application ?';

function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

const panelButton = 'py-3 text-base shadow-sm disabled:opacity-50';

/**
 * Creates a backup of the whole database and, when `mayRestore`, restores one; every outcome in
 * its message line.
 */
export function BackupPanel({ mayRestore = true }: { mayRestore?: boolean }) {
  const { busy, run } = useSaveOnce();
  const [message, setMessage] = useState('');
  const fileInput = useRef<HTMLInputElement>(null);
  // Under the buttons, the line may lie below the window's edge: each new text is brought up.
  const messageLine = useBringIntoView<HTMLParagraphElement>(message);

  const createBackup = async () => {
    if (!(await confirmDialog(createBackupQuestion))) return;
    await run(async () => {
      setMessage('');
      try {
        const backup = await buildBackup((progress) => setMessage(backupProgressText(progress)));
        const bridge = window.grossisteApp;
        if (bridge?.saveBackupFile) {
          const result = await bridge.saveBackupFile(backup);
          if (result.ok) {
            const where = result.filePath ? ` : ${result.filePath}` : '';
            setMessage(`Sauvegarde enregistrée avec succès${where}.`);
          } else if (result.canceled) {
            setMessage(result.message || 'Sauvegarde annulée.');
          } else {
            throw new Error(result.message || 'Sauvegarde impossible.');
          }
        } else {
          await downloadBackup(backup);
          setMessage('Sauvegarde téléchargée avec succès.');
        }
      } catch (error) {
        setMessage(messageOf(error, 'Erreur pendant la sauvegarde.'));
      }
    });
  };

  const chooseAndRestore = () =>
    run(async () => {
      setMessage('');
      const bridge = window.grossisteApp;
      if (!bridge?.openBackupFile) {
        // Opened within the click itself, as browsers ask; the choice arrives in restoreFromFile.
        fileInput.current?.click();
        return;
      }
      try {
        const result = await bridge.openBackupFile((progress) =>
          setMessage(restoreProgressText(progress)),
        );
        if (result.ok) await confirmAndRestore(result.backup, setMessage);
        else if (result.canceled) setMessage(result.message || 'Restauration annulée.');
        else throw new Error(result.message || 'Lecture de sauvegarde impossible.');
      } catch (error) {
        setMessage(messageOf(error, 'Erreur pendant la restauration.'));
      }
    });

  const restoreFromFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    if (!file) return;
    await run(async () => {
      setMessage('');
      try {
        const content = await readChosenFile(file, (progress) =>
          setMessage(restoreProgressText(progress)),
        );
        await confirmAndRestore(content, setMessage);
      } catch (error) {
        setMessage(messageOf(error, 'Fichier de sauvegarde invalide.'));
      } finally {
        // Choosing the same file again starts a new restore.
        input.value = '';
      }
    });
  };

  return (
    <Card surface="white" className="p-6">
      <div className="flex items-start gap-3">
        <ShieldCheck className="h-7 w-7 shrink-0 text-emerald-600" aria-hidden />
        <div>
          <CardTitle>Sauvegarde et restauration</CardTitle>
          <p className="text-sm text-slate-600">
            Sauvegarde complète des produits, stock, ventes, dettes, contacts, recettes,
            configuration et utilisateurs hors ligne.
          </p>
        </div>
      </div>
      {mayRestore && (
        <p className="mt-4 flex items-center gap-2 rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-900">
          <TriangleAlert className="h-4 w-4 shrink-0" aria-hidden />
          La restauration remplace les données actuelles par celles du fichier choisi.
        </p>
      )}
      <div className="mt-4 grid gap-3 sm:grid-cols-2">
        <Button
          colour="emerald"
          className={panelButton}
          disabled={busy}
          onClick={() => void createBackup()}
        >
          <Download className="h-4 w-4" aria-hidden />
          Créer une sauvegarde
        </Button>
        {mayRestore && (
          <Button
            colour="dark"
            className={panelButton}
            disabled={busy}
            onClick={() => void chooseAndRestore()}
          >
            <Upload className="h-4 w-4" aria-hidden />
            Restaurer une sauvegarde
          </Button>
        )}
      </div>
      {mayRestore && (
        <input
          ref={fileInput}
          type="file"
          accept=".json,.rqbackup.json,application/json"
          className="hidden"
          data-testid="backup-file-input"
          onChange={(event) => void restoreFromFile(event)}
        />
      )}
      {message !== '' && (
        <p
          ref={messageLine}
          role="status"
          className="mt-4 rounded-xl bg-slate-100 px-4 py-3 text-sm font-semibold break-words text-slate-800"
        >
          {message}
        </p>
      )}
    </Card>
  );
}
