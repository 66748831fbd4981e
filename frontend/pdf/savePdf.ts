// Hands a finished document to the shell's save dialog and file write; outside the shell, or
// when the shell cannot write, the web view downloads it instead. No message box on any path.
import { hasShellSign } from '../shell/internals';
import { oneAtATime } from './oneAtATime';

export interface SavableDocument {
  output(type: 'arraybuffer'): ArrayBuffer;
}

export function pdfFileName(name: string): string {
  return name.endsWith('.pdf') ? name : `${name}.pdf`;
}

// One save at a time: a document asked for while the save dialog of another is still open (a
// double click on a print button) is dropped rather than opening a second dialog.
export const savePdf = oneAtATime(async (doc: SavableDocument, name: string): Promise<void> => {
  const fileName = pdfFileName(name);
  if (hasShellSign()) {
    try {
      const [dialog, fs] = await Promise.all([import('../shell/dialog'), import('../shell/fs')]);
      const path = await dialog.save({
        defaultPath: fileName,
        filters: [{ name: 'Document PDF', extensions: ['pdf'] }],
      });
      if (!path) return;
      await fs.writeFile(path, new Uint8Array(doc.output('arraybuffer')));
      return;
    } catch (error) {
      console.error(
        "L'enregistrement du PDF par l'application a échoué ; téléchargement par le navigateur.",
        error,
      );
    }
  }
  downloadPdf(doc, fileName);
});

function downloadPdf(doc: SavableDocument, fileName: string): void {
  const blob = new Blob([doc.output('arraybuffer')], { type: 'application/pdf' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has taken the data by the next turn; keep the address a little longer anyway.
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
