import type { CSSProperties, MouseEvent, ReactNode } from 'react';
import { dragRegionAttribute } from '../shell/dragRegion';
import { hasDesktopBridge, type GrossisteApp } from './desktopBridge';
import { alertDialog } from '../ui/dialogs';
import { mergeClassNames } from '../ui/mergeClassNames';

export const titleBarHeight = 32;

export const windowActionFailedMessage =
  'Action de fenêtre impossible. Vérifiez les autorisations de fenêtre de l’application, puis redémarrez-la.';

const dragStyle = { WebkitAppRegion: 'drag', appRegion: 'drag' } as CSSProperties;
const noDragStyle = { WebkitAppRegion: 'no-drag', appRegion: 'no-drag' } as CSSProperties;

type WindowAction = 'minimise' | 'maximise' | 'close';

const actions: Record<WindowAction, (bridge: GrossisteApp) => Promise<unknown>> = {
  minimise: (bridge) => bridge.minimizeWindow(),
  maximise: (bridge) => bridge.toggleMaximizeWindow(),
  close: (bridge) => bridge.closeWindow(),
};

/** Runs a window action through the bridge; a failure is logged and told to the user. */
export async function runWindowAction(action: WindowAction): Promise<void> {
  const bridge = window.grossisteApp;
  if (!bridge) return;
  try {
    await actions[action](bridge);
  } catch (error) {
    console.error(`Action de fenêtre impossible (${action}) :`, error);
    await alertDialog(windowActionFailedMessage);
  }
}

// A press on a button is consumed there: it neither starts a window drag nor takes the focus.
function consume(event: MouseEvent) {
  event.preventDefault();
  event.stopPropagation();
}

function WindowButton(props: {
  title: string;
  action: WindowAction;
  danger?: boolean;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={props.title}
      aria-label={props.title}
      {...{ [dragRegionAttribute]: 'false' }}
      style={noDragStyle}
      className={mergeClassNames(
        'flex h-8 w-[46px] cursor-pointer items-center justify-center border-0 bg-transparent text-[#475569] transition-colors duration-150',
        props.danger ? 'hover:bg-[#dc2626] hover:text-white' : 'hover:bg-[#f1f5f9]',
      )}
      onMouseDown={consume}
      onClick={(event) => {
        consume(event);
        void runWindowAction(props.action);
      }}
    >
      {props.children}
    </button>
  );
}

/** The window's own title bar; drawn only inside the desktop shell. */
export function TitleBar() {
  if (!hasDesktopBridge()) return null;
  const dragMarks = { [dragRegionAttribute]: 'true', style: dragStyle };
  return (
    <div
      className="fixed inset-x-0 top-0 z-[99999] h-8 border-b border-[#e2e8f0] bg-[rgba(255,255,255,0.97)] select-none"
      data-title-bar="true"
    >
      <div className="absolute top-0 bottom-0 left-0 right-[138px]" {...dragMarks} />
      <div
        className="pointer-events-none absolute inset-0 flex items-center justify-center text-[10px] font-bold tracking-[0.15em] text-[#94a3b8]"
        {...dragMarks}
      >
        VELKARO
      </div>
      <div className="absolute top-0 right-0 flex h-8" style={noDragStyle}>
        <WindowButton title="Minimiser" action="minimise">
          <span className="text-[18px] leading-none">‒</span>
        </WindowButton>
        <WindowButton title="Agrandir / Restaurer" action="maximise">
          <span className="block h-[10px] w-[10px] rounded-[1px] border-[1.5px] border-current" />
        </WindowButton>
        <WindowButton title="Fermer" action="close" danger>
          <span className="text-[20px] leading-none">✕</span>
        </WindowButton>
      </div>
    </div>
  );
}
