import { isInShell } from '../shell/internals';

let requested = false;

/**
 * In a plain browser, asks once per page load that the shop's data be kept
 * under storage pressure. The desktop shell keeps its web-view data itself.
 */
export async function requestPersistentStorage(): Promise<boolean> {
  if (requested || isInShell()) return false;
  requested = true;
  try {
    return (await navigator.storage?.persist?.()) ?? false;
  } catch {
    return false;
  }
}
