// Commands on the window that holds the page.
import { invoke } from './core';
import { shellInternals } from './internals';

export interface ShellWindow {
  readonly label: string;
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  isMaximized(): Promise<boolean>;
  close(): Promise<void>;
}

export function currentWindow(): ShellWindow {
  const label = shellInternals().metadata.currentWindow.label;
  const command = <T>(name: string) => invoke<T>(`plugin:window|${name}`, { label });
  return {
    label,
    minimize: () => command<void>('minimize'),
    toggleMaximize: () => command<void>('toggle_maximize'),
    isMaximized: () => command<boolean>('is_maximized'),
    close: () => command<void>('close'),
  };
}
