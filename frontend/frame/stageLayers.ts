// The page area's layers during a change of page. The next page is mounted, hidden, as soon as
// it is chosen, so that its code and first reads run while the old page fades out; it is shown
// only when the old page has gone.
import type { PageId } from '../accounts/users';

export type LayerPhase =
  /** Mounted but invisible: waits for the old page to fade out. */
  | 'waiting'
  /** Fading in. */
  | 'entering'
  /** On screen, at rest. */
  | 'shown'
  /** Fading out. */
  | 'leaving';

export interface StageLayer {
  /** New for every mount, so that a page shown again starts afresh. */
  key: number;
  page: PageId;
  phase: LayerPhase;
}

export interface StageState {
  /** The page fading out, while the next one waits. */
  leaving: StageLayer | null;
  /** The chosen page: waiting while `leaving` is there, else entering or shown. */
  current: StageLayer;
  nextKey: number;
}

export type StageEvent =
  | { type: 'choose'; page: PageId }
  | { type: 'left'; key: number }
  | { type: 'entered'; key: number };

/** The first page appears without a transition. */
export function initialStage(page: PageId): StageState {
  return { leaving: null, current: { key: 0, page, phase: 'shown' }, nextKey: 1 };
}

export function stageReducer(state: StageState, event: StageEvent): StageState {
  switch (event.type) {
    case 'choose':
      return choose(state, event.page);
    case 'left':
      if (state.leaving?.key !== event.key) return state;
      return { ...state, leaving: null, current: { ...state.current, phase: 'entering' } };
    case 'entered':
      if (state.current.key !== event.key || state.current.phase !== 'entering') return state;
      return { ...state, current: { ...state.current, phase: 'shown' } };
  }
}

function choose(state: StageState, page: PageId): StageState {
  const { leaving, current, nextKey } = state;
  if (page === current.page) return state;
  const next: StageLayer = { key: nextKey, page, phase: 'waiting' };
  if (leaving) {
    // Back to the page that is still fading out: it comes back as it is; the one that
    // waited is dropped.
    if (leaving.page === page)
      return { ...state, leaving: null, current: { ...leaving, phase: 'entering' } };
    // Another choice while the old page fades out: the old fade goes on, only the waiting
    // page changes.
    return { leaving, current: next, nextKey: nextKey + 1 };
  }
  return { leaving: { ...current, phase: 'leaving' }, current: next, nextKey: nextKey + 1 };
}

/** The layers in drawing order: the page on screen first, the waiting page over it. */
export function stageLayers(state: StageState): StageLayer[] {
  return state.leaving ? [state.leaving, state.current] : [state.current];
}
