// What a button that makes a document does when making or saving it fails: the user is told in
// the message box, in French, and the error goes to the console for whoever looks into it.
import { alertDialog } from './dialogs';

/** Runs a document action; a failure is told with `failureMessage` and never passed on. */
export async function makeDocument(
  action: () => Promise<unknown>,
  failureMessage: string,
): Promise<void> {
  try {
    await action();
  } catch (error) {
    console.error(failureMessage, error);
    await alertDialog(failureMessage);
  }
}

export const documentFailures = {
  automaticInventory: 'Le PDF de l’inventaire automatique n’a pas pu être généré.',
  manualInventory: 'Le PDF de l’inventaire manuel n’a pas pu être généré.',
  accountingReport: 'Le rapport de comptabilité n’a pas pu être généré.',
  lowStockList: 'La liste des stocks bas n’a pas pu être générée.',
  invoiceReprint: 'La facture n’a pas pu être rééditée.',
} as const;
