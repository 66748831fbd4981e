import {
  memo,
  useEffect,
  useLayoutEffect,
  useReducer,
  useRef,
  useState,
  type CSSProperties,
  type Dispatch,
  type ReactNode,
} from 'react';
import { flushSync } from 'react-dom';
import type { PageId } from '../accounts/users';
import { scrollingAncestor } from '../ui/useScrollAreaHeight';
import { fadeIn, fadeOut, settle } from './fade';
import {
  initialStage,
  stageLayers,
  stageReducer,
  type StageEvent,
  type StageLayer,
} from './stageLayers';

export interface PageStageProps {
  /** The chosen page. */
  page: PageId;
  /** Draws a page; it is called once per mount of a page, so it should be stable. */
  renderPage: (page: PageId) => ReactNode;
}

/**
 * The page area's changes of page: the old page fades out while moving up, then the new one
 * fades in while rising. The new page is mounted hidden at once, so that it loads and reads
 * during the fade-out and its first frame comes when the fade-out ends. `data-frame-page` marks
 * the page on screen, one at a time.
 */
export function PageStage({ page, renderPage }: PageStageProps) {
  const [stage, dispatch] = useReducer(stageReducer, page, initialStage);
  // The choice is taken during the drawing itself, so the waiting page mounts in the same commit.
  if (stage.current.page !== page) dispatch({ type: 'choose', page });
  return (
    <div className="relative">
      {stageLayers(stage).map((layer) => (
        <Layer key={layer.key} layer={layer} dispatch={dispatch} renderPage={renderPage} />
      ))}
    </div>
  );
}

// Laid out at the page's width but drawn nowhere, taking no room, no pointer and no focus.
const waitingStyle: CSSProperties = {
  position: 'absolute',
  top: 0,
  left: 0,
  right: 0,
  maxHeight: 0,
  overflow: 'hidden',
  visibility: 'hidden',
};

interface LayerProps {
  layer: StageLayer;
  dispatch: Dispatch<StageEvent>;
  renderPage: (page: PageId) => ReactNode;
}

const Layer = memo(function Layer({ layer, dispatch, renderPage }: LayerProps) {
  const { key, page, phase } = layer;
  const ref = useRef<HTMLDivElement>(null);
  // A page mounted to wait gives the old page's fade its first frame before it draws itself.
  const [mountedWaiting] = useState(phase === 'waiting');
  const waited = useRef(phase === 'waiting');

  useLayoutEffect(() => {
    const element = ref.current;
    if (phase === 'waiting') return;
    // A page that comes in opens at its top, whatever the page before it was scrolled to; one
    // called back while it was still fading out keeps its place.
    if (phase === 'entering' && waited.current && element) {
      const area = scrollingAncestor(element);
      if (area) {
        area.scrollTop = 0;
        area.scrollLeft = 0;
      }
    }
    waited.current = false;
  }, [phase]);

  useLayoutEffect(() => {
    const element = ref.current;
    if (!element || (phase !== 'leaving' && phase !== 'entering')) return;
    let live = true;
    if (phase === 'leaving') {
      void fadeOut(element).finished.then(() => {
        // The next page's first frame is the one right after the fade.
        if (live) flushSync(() => dispatch({ type: 'left', key }));
      });
    } else {
      void fadeIn(element).finished.then(() => {
        if (!live) return;
        settle(element);
        dispatch({ type: 'entered', key });
      });
    }
    return () => {
      live = false;
    };
  }, [phase, key, dispatch]);

  const waiting = phase === 'waiting';
  return (
    <div
      ref={ref}
      data-frame-page={waiting ? undefined : page}
      data-frame-incoming={waiting ? page : undefined}
      inert={waiting || phase === 'leaving'}
      aria-hidden={waiting || undefined}
      style={waiting ? waitingStyle : undefined}
    >
      <LayerContent page={page} renderPage={renderPage} deferred={mountedWaiting} />
    </div>
  );
});

interface LayerContentProps {
  page: PageId;
  renderPage: (page: PageId) => ReactNode;
  deferred: boolean;
}

// Apart from the layer, so that the page is not drawn again when only its phase changes.
const LayerContent = memo(function LayerContent({ page, renderPage, deferred }: LayerContentProps) {
  const [ready, setReady] = useState(!deferred);
  useEffect(() => {
    if (ready) return;
    // After the next frame: the old page's fade has started on screen by then, and the work of
    // drawing this page no longer holds it back.
    let task: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      task = setTimeout(() => setReady(true), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(task);
    };
  }, [ready]);
  return ready ? renderPage(page) : null;
});
