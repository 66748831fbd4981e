import { alertDialog } from '../frame/dialogs';
import { Refusal } from './refusal';

/**
 * Runs an action and tells a refusal in a message box; gives whether the action went through.
 * Any other failure goes on to the caller (and from there to the console).
 */
export async function tellRefusal(action: () => Promise<unknown>): Promise<boolean> {
  try {
    await action();
    return true;
  } catch (error) {
    if (!(error instanceof Refusal)) throw error;
    await alertDialog(error.message);
    return false;
  }
}
