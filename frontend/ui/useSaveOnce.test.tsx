import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useSaveOnce } from './useSaveOnce';

function SaveButton({ save }: { save: () => Promise<unknown> }) {
  const { busy, run } = useSaveOnce();
  return (
    <button type="button" disabled={busy} onClick={() => void run(save).catch(() => {})}>
      ENREGISTRER
    </button>
  );
}

function deferred() {
  let settle: { resolve: () => void; reject: (error: Error) => void } = {
    resolve: () => {},
    reject: () => {},
  };
  const promise = new Promise<void>((resolve, reject) => {
    settle = { resolve, reject };
  });
  return { promise, ...settle };
}

describe('useSaveOnce', () => {
  it('runs one write for two clicks of the same frame and frees the button when it ends', async () => {
    const pending = deferred();
    const save = vi.fn(() => pending.promise);
    render(<SaveButton save={save} />);
    const button = screen.getByRole('button');

    // Both clicks land before React re-renders the button as inactive.
    act(() => {
      button.click();
      button.click();
    });
    expect(save).toHaveBeenCalledTimes(1);
    expect(button).toBeDisabled();

    await act(async () => pending.resolve());
    expect(button).toBeEnabled();
    fireEvent.click(button);
    expect(save).toHaveBeenCalledTimes(2);
  });

  it('frees the button after a failed write', async () => {
    const pending = deferred();
    const save = vi.fn(() => pending.promise);
    render(<SaveButton save={save} />);
    const button = screen.getByRole('button');
    fireEvent.click(button);
    await act(async () => pending.reject(new Error('disque plein')));
    expect(button).toBeEnabled();
  });
});
