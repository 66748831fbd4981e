// The page-global `grossisteApp`: how the front end asks the desktop shell to act on its
// window. Installed only when the page runs inside the shell.
import { isInShell } from '../shell/internals';
import type { ShellWindow } from '../shell/window';
import type { BuiltBackup } from '../settings/backupFile';
import type { ProgressListener, RestoreProgress } from '../settings/backupProgress';
import type { BackupOpenResult, BackupSaveResult } from '../settings/backupTransport';
import type { ResetResult } from '../settings/reset';

export interface GrossisteApp {
  platform: string;
  minimizeWindow(): Promise<void>;
  /** Returns whether the window is maximised after the toggle. */
  toggleMaximizeWindow(): Promise<boolean>;
  closeWindow(): Promise<void>;
  saveBackupFile(backup: BuiltBackup): Promise<BackupSaveResult>;
  /** `onProgress` is told how much of the chosen file has been read. */
  openBackupFile(onProgress?: ProgressListener<RestoreProgress>): Promise<BackupOpenResult>;
  /** Deletes every database of the web view and empties its storage. */
  resetAppData(): Promise<ResetResult>;
}

declare global {
  interface Window {
    grossisteApp?: GrossisteApp;
  }
}

const shellName = 'velkaro';

function reportedPlatform(): string {
  const data = (navigator as Navigator & { userAgentData?: { platform?: string } }).userAgentData;
  return data?.platform || navigator.platform || shellName;
}

// The window-command module is loaded on first use only; later calls reuse it.
let windowModule: Promise<typeof import('../shell/window')> | undefined;

async function mainWindow(): Promise<ShellWindow> {
  windowModule ??= import('../shell/window');
  try {
    return (await windowModule).currentWindow();
  } catch (error) {
    windowModule = undefined;
    throw error;
  }
}

export function installDesktopBridge(): void {
  if (!isInShell()) return;
  window.grossisteApp = {
    platform: reportedPlatform(),
    async minimizeWindow() {
      await (await mainWindow()).minimize();
    },
    async toggleMaximizeWindow() {
      const current = await mainWindow();
      await current.toggleMaximize();
      return current.isMaximized();
    },
    async closeWindow() {
      await (await mainWindow()).close();
    },
    // The backup code loads with the first backup, not with the page.
    // Each never fails: not even when its code cannot be loaded.
    async saveBackupFile(backup) {
      const transport = await import('../settings/backupTransport').catch(() => null);
      if (!transport) return { ok: false, message: 'Erreur pendant la sauvegarde.' };
      return transport.saveBackupFile(backup);
    },
    async openBackupFile(onProgress) {
      const transport = await import('../settings/backupTransport').catch(() => null);
      if (!transport) return { ok: false, message: 'Impossible de lire la sauvegarde.' };
      return transport.openBackupFile(onProgress);
    },
    async resetAppData() {
      const reset = await import('../settings/reset').catch(() => null);
      if (!reset) return { ok: false, message: 'Erreur reset' };
      return reset.resetAppData();
    },
  };
}

export function hasDesktopBridge(): boolean {
  return typeof window !== 'undefined' && window.grossisteApp !== undefined;
}
