// Whether a page has come on screen: the frame mounts the next page hidden while the old one
// fades out, and what that page does not need for its first frame is best read after it.
import { useEffect, useState } from 'react';

/** At the latest after this long, in case the page is on screen but never reported so. */
const latestStart = 1000;

/**
 * True from the first moment the element given to `ref` is seen at least in part (clipped to
 * nothing while the page waits hidden), and from then on. Without IntersectionObserver, true
 * at once.
 */
export function useOnScreen(): [boolean, (node: Element | null) => void] {
  const [element, ref] = useState<Element | null>(null);
  const [seen, setSeen] = useState(() => typeof IntersectionObserver === 'undefined');
  useEffect(() => {
    if (seen || !element) return;
    // A threshold above 0: clipped to nothing, the element may count as touching the view (a
    // ratio of 0), and a change from there to shown would cross no threshold of 0.
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.intersectionRatio > 0)) setSeen(true);
      },
      { threshold: 0.01 },
    );
    observer.observe(element);
    const timer = setTimeout(() => setSeen(true), latestStart);
    return () => {
      observer.disconnect();
      clearTimeout(timer);
    };
  }, [element, seen]);
  return [seen, ref];
}
