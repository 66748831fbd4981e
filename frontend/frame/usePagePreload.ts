import { useEffect } from 'react';
import type { PageId } from '../accounts/users';
import { preloadPage } from './pageRegistry';

type IdleStart = (run: () => void) => () => void;

// One page per idle period, so that fetching ahead never competes with the page on screen.
const whenIdle: IdleStart =
  typeof requestIdleCallback === 'function'
    ? (run) => {
        const handle = requestIdleCallback(run, { timeout: 2000 });
        return () => cancelIdleCallback(handle);
      }
    : (run) => {
        const handle = setTimeout(run, 50);
        return () => clearTimeout(handle);
      };

/** Fetches the code of every page in `pages` in idle time, from the moment they are known. */
export function usePagePreload(pages: readonly PageId[]): void {
  useEffect(() => {
    let stop = () => {};
    let stopped = false;
    const next = (index: number) => {
      if (stopped || index >= pages.length) return;
      stop = whenIdle(() => {
        void preloadPage(pages[index]).then(() => next(index + 1));
      });
    };
    next(0);
    return () => {
      stopped = true;
      stop();
    };
  }, [pages]);
}
