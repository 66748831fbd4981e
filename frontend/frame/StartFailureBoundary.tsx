// Keeps a failure of the whole application (a database that cannot be opened makes its first
// reads fail while it draws) from leaving an empty window: the title bar stays, so that the
// window can still be closed, with a short French message under it.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { hasDesktopBridge } from './desktopBridge';
import { TitleBar, titleBarHeight } from './TitleBar';

export const appFailedTexts = {
  title: 'L’application n’a pas pu s’afficher.',
  todo: 'Fermez puis rouvrez l’application. Aucune donnée n’a été modifiée.',
} as const;

interface State {
  detail: string | null;
}

export class StartFailureBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { detail: null };

  static getDerivedStateFromError(error: unknown): State {
    return { detail: error instanceof Error ? error.message || error.name : String(error) };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('Application failed to render:', error, info.componentStack);
  }

  override render() {
    if (this.state.detail === null) return this.props.children;
    return (
      <>
        <TitleBar />
        <div
          role="alert"
          className="flex h-full items-center justify-center bg-slate-950 p-6"
          style={{ paddingTop: hasDesktopBridge() ? titleBarHeight : 0 }}
        >
          <div className="w-full max-w-lg rounded-3xl bg-white p-8 text-[#0f172a] shadow-2xl">
            <h1 className="text-xl font-black">{appFailedTexts.title}</h1>
            <p className="mt-3 text-sm text-slate-700">{appFailedTexts.todo}</p>
            <p className="mt-4 text-xs break-words text-slate-500">Détail : {this.state.detail}</p>
          </div>
        </div>
      </>
    );
  }
}
