// The page fades: 0.2 s of opacity and a 10 px vertical move, run by the Web Animations API so
// that the end of a fade is known exactly (it decides when the next page appears).

export const fadeMilliseconds = 200;

export interface Fade {
  finished: Promise<void>;
  cancel: () => void;
}

const outOf = { opacity: '1', transform: 'translateY(0px)' };
const gone = { opacity: '0', transform: 'translateY(-10px)' };
const below = { opacity: '0', transform: 'translateY(10px)' };

/**
 * Fades a page out while it moves up, from wherever it stands now. The fade is timed from the
 * frame of the click, not from the first frame it is drawn in, so that the next page's turn
 * comes 0.2 s after the click however busy that first frame is.
 */
export function fadeOut(element: HTMLElement): Fade {
  return play(element, [currentLook(element) ?? outOf, gone], 'ease-out', true);
}

/** Fades a page in while it rises from 10 px below, or back from wherever it stands now. */
export function fadeIn(element: HTMLElement): Fade {
  return play(element, [currentLook(element) ?? below, outOf], 'ease-out');
}

/** Drops the end look of a finished fade: the page stands in its own style again. */
export function settle(element: HTMLElement): void {
  if (typeof element.getAnimations !== 'function') return;
  for (const animation of element.getAnimations()) animation.cancel();
}

/** The look of an element as its running fade leaves it, before that fade is replaced. */
function currentLook(element: HTMLElement): Keyframe | undefined {
  if (typeof element.getAnimations !== 'function') return undefined;
  const running = element.getAnimations();
  if (running.length === 0) return undefined;
  const style = getComputedStyle(element);
  return {
    opacity: style.opacity,
    transform: style.transform === 'none' ? 'none' : style.transform,
  };
}

function play(
  element: HTMLElement,
  keyframes: Keyframe[],
  easing: string,
  fromThisFrame = false,
): Fade {
  if (typeof element.animate !== 'function') {
    // Without the animation API (test environments) the same duration passes on a timer.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const finished = new Promise<void>((done) => {
      timer = setTimeout(done, fadeMilliseconds);
    });
    return { finished, cancel: () => clearTimeout(timer) };
  }
  for (const old of element.getAnimations()) old.cancel();
  const animation = element.animate(keyframes, {
    duration: fadeMilliseconds,
    easing,
    // The end look holds until the frame drops the page or settles it.
    fill: 'forwards',
  });
  let timer: ReturnType<typeof setTimeout> | undefined;
  const finished = new Promise<void>((done) => {
    // A cancelled fade never finishes: its successor decides.
    animation.finished.then(
      () => done(),
      () => {},
    );
    const now = document.timeline?.currentTime;
    if (!fromThisFrame || typeof now !== 'number') return;
    animation.startTime = now;
    // The promise above settles with the first frame after the end; a timer at the end itself
    // lets the next page be drawn into that very frame.
    timer = setTimeout(
      () => {
        if (animation.playState !== 'idle') done();
      },
      Math.max(0, now + fadeMilliseconds - performance.now()),
    );
  });
  return {
    finished,
    cancel: () => {
      clearTimeout(timer);
      animation.cancel();
    },
  };
}
