import { Component, type ErrorInfo, type ReactNode } from 'react';
import { Button } from './Button';

export const pageFailedMessage = 'Cette page n’a pas pu s’afficher.';

interface Props {
  children: ReactNode;
  /** Leaves the failed page (the frame goes back to the dashboard). */
  onBack?: () => void;
  /** The label of the way back. */
  backLabel?: string;
}

interface State {
  failed: boolean;
}

/**
 * Keeps a page's failure inside the page: the frame, the sidebar and the other pages go on
 * working, the user reads a short message with a way back, and the error reaches the console.
 */
export class PageErrorBoundary extends Component<Props, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('Page failed to render:', error, info.componentStack);
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    const { onBack, backLabel = 'Retour au tableau de bord' } = this.props;
    return (
      <div
        role="alert"
        data-page-error
        className="rounded-2xl border border-red-200 bg-white/95 p-8 text-center shadow-sm"
      >
        <p className="text-base font-bold text-slate-900">{pageFailedMessage}</p>
        <p className="mt-2 text-sm text-slate-600">
          Une donnée enregistrée n’a pas la forme attendue ou une erreur est survenue.
        </p>
        <div className="mt-5 flex justify-center gap-3">
          <Button
            colour="grey"
            className="border border-slate-300 text-slate-800"
            onClick={() => this.setState({ failed: false })}
          >
            Réessayer
          </Button>
          {onBack && <Button onClick={onBack}>{backLabel}</Button>}
        </div>
      </div>
    );
  }
}
