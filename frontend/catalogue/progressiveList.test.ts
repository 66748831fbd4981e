import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { useProgressiveCount } from './progressiveList';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** Lets every pending slice be drawn (each slice schedules the next once rendered). */
function drawAll() {
  for (let i = 0; i < 10; i++) act(() => vi.runOnlyPendingTimers());
}

it('draws a first slice, grows to the whole list, and starts again only on a new search', () => {
  vi.useFakeTimers();
  const { result, rerender } = renderHook(
    ({ count, search }) => useProgressiveCount(count, search, 10, 25),
    { initialProps: { count: 60, search: '' } },
  );
  expect(result.current).toBe(10);
  drawAll();
  expect(result.current).toBe(60);
  // A stock update changes the items, not the search: nothing already drawn goes away.
  rerender({ count: 60, search: '' });
  expect(result.current).toBe(60);
  rerender({ count: 40, search: 'r' });
  expect(result.current).toBe(10);
  drawAll();
  expect(result.current).toBe(40);
});
