import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useGrowingCount } from './useGrowingCount';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

/** An observer whose reports the test sends: `near(true)` says the end marker came into reach. */
class FakeObserver {
  static current: FakeObserver | undefined;
  observed: Element[] = [];
  constructor(readonly report: (entries: { isIntersecting: boolean }[]) => void) {
    FakeObserver.current = this;
  }
  observe(node: Element) {
    this.observed.push(node);
  }
  disconnect() {
    if (FakeObserver.current === this) FakeObserver.current = undefined;
  }
  static near(isIntersecting: boolean) {
    act(() => FakeObserver.current?.report([{ isIntersecting }]));
  }
}

function renderGrowing(initialProps: { count: number; search: string }) {
  const marker = document.createElement('tr');
  const hook = renderHook(({ count, search }) => useGrowingCount(count, search, 10, 25), {
    initialProps,
  });
  act(() => hook.result.current.endMarker(marker));
  return { ...hook, marker };
}

describe('a long list drawn a slice at a time', () => {
  it('grows only while its end is in reach, and starts again only on a new search', () => {
    vi.stubGlobal('IntersectionObserver', FakeObserver);
    const { result, rerender, marker } = renderGrowing({ count: 60, search: '' });
    expect(result.current.count).toBe(10);
    expect(FakeObserver.current?.observed).toEqual([marker]);

    FakeObserver.near(false);
    expect(result.current.count).toBe(10);
    FakeObserver.near(true);
    expect(result.current.count).toBe(35);
    FakeObserver.near(true);
    expect(result.current.count).toBe(60);
    // Everything is drawn: nothing is watched any more.
    expect(FakeObserver.current).toBeUndefined();

    // A stock update changes the items, not the search: nothing already drawn goes away.
    rerender({ count: 60, search: '' });
    expect(result.current.count).toBe(60);
    rerender({ count: 40, search: 'r' });
    expect(result.current.count).toBe(10);
  });

  it('without an observer, draws the whole list over a few turns of the event loop', () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    vi.useFakeTimers();
    const { result } = renderGrowing({ count: 60, search: '' });
    expect(result.current.count).toBe(10);
    for (let i = 0; i < 5; i++) act(() => vi.runOnlyPendingTimers());
    expect(result.current.count).toBe(60);
  });
});
