// Native dialogs of the shell: choosing a file to save or open, and a message box.
import { invoke } from './core';

export interface DialogFilter {
  /** Text shown in the dialog's list of file types. */
  name: string;
  /** Extensions without the leading dot ("pdf", "tar.gz"). */
  extensions: string[];
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
  canCreateDirectories?: boolean;
}

export interface OpenDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  multiple?: boolean;
  directory?: boolean;
  defaultPath?: string;
  recursive?: boolean;
  canCreateDirectories?: boolean;
  pickerMode?: 'document' | 'media' | 'image' | 'video';
  fileAccessMode?: 'copy' | 'scoped';
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
}

/** The chosen path, or null when the user cancels. The path may be written at once. */
export function save(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|save', { options });
}

/** The chosen path (a list when `multiple`), or null when the user cancels. */
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('plugin:dialog|open', { options });
}

export async function message(text: string, options: MessageOptions = {}): Promise<void> {
  await invoke<unknown>('plugin:dialog|message', { message: text, ...options });
}
