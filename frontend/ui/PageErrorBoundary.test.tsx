import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { PageErrorBoundary } from './PageErrorBoundary';

let broken = true;
function Page() {
  if (broken) throw new TypeError('e.trim is not a function');
  return <p>Produits</p>;
}

describe('PageErrorBoundary', () => {
  it('keeps a failing page inside its frame, logs the error and offers a way back', () => {
    broken = true;
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    const onBack = vi.fn();
    render(
      <div>
        <nav>Barre latérale</nav>
        <PageErrorBoundary onBack={onBack}>
          <Page />
        </PageErrorBoundary>
      </div>,
    );

    expect(screen.getByText('Barre latérale')).toBeInTheDocument();
    expect(screen.getByRole('alert')).toHaveTextContent('Cette page n’a pas pu s’afficher.');
    expect(
      consoleError.mock.calls.some((call) => call.some((arg) => arg instanceof TypeError)),
    ).toBe(true);

    fireEvent.click(screen.getByRole('button', { name: 'Retour au tableau de bord' }));
    expect(onBack).toHaveBeenCalledOnce();

    broken = false;
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(screen.getByText('Produits')).toBeInTheDocument();
  });
});
