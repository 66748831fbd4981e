import { act, render } from '@testing-library/react';
import { useEffect, useState } from 'react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { PageId } from '../accounts/users';
import { PageStage } from './PageStage';
import { initialStage, stageLayers, stageReducer, type StageState } from './stageLayers';

describe('stage layers', () => {
  const after = (...events: Parameters<typeof stageReducer>[1][]): StageState =>
    events.reduce(stageReducer, initialStage('dashboard'));
  const shape = (state: StageState) =>
    stageLayers(state).map((layer) => `${layer.page}:${layer.phase}`);

  test.each<[string, Parameters<typeof stageReducer>[1][], string[]]>([
    ['the first page stands without a fade', [], ['dashboard:shown']],
    [
      'choosing the shown page changes nothing',
      [{ type: 'choose', page: 'dashboard' }],
      ['dashboard:shown'],
    ],
    [
      'the next page waits while the old one leaves',
      [{ type: 'choose', page: 'pos' }],
      ['dashboard:leaving', 'pos:waiting'],
    ],
    [
      'a stale end of fade is ignored',
      [
        { type: 'choose', page: 'pos' },
        { type: 'left', key: 7 },
        { type: 'entered', key: 1 },
      ],
      ['dashboard:leaving', 'pos:waiting'],
    ],
    [
      'the next page enters when the old one has left, then stands',
      [
        { type: 'choose', page: 'pos' },
        { type: 'left', key: 0 },
      ],
      ['pos:entering'],
    ],
    [
      'a third choice during the fade replaces the waiting page only',
      [
        { type: 'choose', page: 'pos' },
        { type: 'choose', page: 'products' },
      ],
      ['dashboard:leaving', 'products:waiting'],
    ],
    [
      'back to the leaving page brings it back and drops the waiting one',
      [
        { type: 'choose', page: 'pos' },
        { type: 'choose', page: 'dashboard' },
      ],
      ['dashboard:entering'],
    ],
    [
      'a choice during the fade-in makes the entering page leave',
      [
        { type: 'choose', page: 'pos' },
        { type: 'left', key: 0 },
        { type: 'choose', page: 'credits' },
      ],
      ['pos:leaving', 'credits:waiting'],
    ],
  ])('%s', (_, events, layers) => {
    expect(shape(after(...events))).toEqual(layers);
  });

  test('every mount has its own key, so a page shown again starts afresh', () => {
    const state = after(
      { type: 'choose', page: 'pos' },
      { type: 'left', key: 0 },
      { type: 'choose', page: 'dashboard' },
    );
    expect(stageLayers(state).map((layer) => layer.key)).toEqual([1, 2]);
  });
});

describe('page changes on screen', () => {
  const mounts: string[] = [];

  function StandIn({ page }: { page: PageId }) {
    const [count, setCount] = useState(0);
    useEffect(() => {
      mounts.push(`+${page}`);
      return () => void mounts.push(`-${page}`);
    }, [page]);
    return (
      <button type="button" onClick={() => setCount(count + 1)}>
        {page} {count}
      </button>
    );
  }
  const renderPage = (page: PageId) => <StandIn page={page} />;

  beforeEach(() => {
    vi.useFakeTimers();
    mounts.length = 0;
  });
  afterEach(() => vi.useRealTimers());

  const shown = (container: HTMLElement) =>
    [...container.querySelectorAll('[data-frame-page]')].map((node) => node.textContent);
  const waiting = (container: HTMLElement) =>
    container.querySelector<HTMLElement>('[data-frame-incoming]');
  const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

  test('the next page mounts hidden at the choice and appears when the old page has gone', async () => {
    const { container, rerender } = render(<PageStage page="dashboard" renderPage={renderPage} />);
    rerender(<PageStage page="pos" renderPage={renderPage} />);
    // Drawn after the old page's first frame of fading.
    await wait(20);
    expect(mounts).toEqual(['+dashboard', '+pos']);
    expect(shown(container)).toEqual(['dashboard 0']);
    const next = waiting(container)!;
    expect(next).toHaveAttribute('inert');
    expect(next).toHaveAttribute('aria-hidden', 'true');
    expect(next.style.visibility).toBe('hidden');

    await wait(179);
    expect(shown(container)).toEqual(['dashboard 0']);
    await wait(1);
    expect(shown(container)).toEqual(['pos 0']);
    expect(waiting(container)).toBeNull();
    expect(mounts).toEqual(['+dashboard', '+pos', '-dashboard']);
  });

  test('rapid choices end on the last one with one page shown; the page in between never shows', async () => {
    const { container, rerender } = render(<PageStage page="dashboard" renderPage={renderPage} />);
    for (const page of ['pos', 'products', 'credits'] as const) {
      rerender(<PageStage page={page} renderPage={renderPage} />);
      await wait(50);
    }
    expect(shown(container)).toEqual(['dashboard 0']);
    await wait(50);
    expect(shown(container)).toEqual(['credits 0']);
    await wait(400);
    expect(shown(container)).toEqual(['credits 0']);
    expect(mounts).toEqual([
      '+dashboard',
      '+pos',
      '-pos',
      '+products',
      '-products',
      '+credits',
      '-dashboard',
    ]);
  });

  test('a page left and chosen again starts afresh; chosen again before it has gone, it keeps its state', async () => {
    const { container, rerender, getByRole } = render(
      <PageStage page="dashboard" renderPage={renderPage} />,
    );
    act(() => getByRole('button').click());
    expect(shown(container)).toEqual(['dashboard 1']);

    rerender(<PageStage page="pos" renderPage={renderPage} />);
    await wait(100);
    rerender(<PageStage page="dashboard" renderPage={renderPage} />);
    await wait(400);
    expect(shown(container)).toEqual(['dashboard 1']);

    rerender(<PageStage page="pos" renderPage={renderPage} />);
    await wait(400);
    rerender(<PageStage page="dashboard" renderPage={renderPage} />);
    await wait(400);
    expect(shown(container)).toEqual(['dashboard 0']);
  });
});
