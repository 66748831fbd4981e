// Whether an element is whole on screen as a user sees it, without scrolling anything.
import type { Locator } from 'playwright-core';

/**
 * In the page: whether the whole element shows: inside the window, inside every box that clips
 * it, on top. Passed to the page as a function (browser tests) or as its source (desktop tests).
 */
export function elementInView(element: Element): boolean {
  const box = element.getBoundingClientRect();
  if (box.width === 0 || box.height === 0) return false;
  if (box.top < 0 || box.left < 0 || box.bottom > innerHeight || box.right > innerWidth) {
    return false;
  }
  for (let parent = element.parentElement; parent; parent = parent.parentElement) {
    const style = getComputedStyle(parent);
    if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
    const frame = parent.getBoundingClientRect();
    const top = frame.top + parent.clientTop;
    const left = frame.left + parent.clientLeft;
    if (
      box.top < top - 0.5 ||
      box.left < left - 0.5 ||
      box.bottom > top + parent.clientHeight + 0.5 ||
      box.right > left + parent.clientWidth + 0.5
    ) {
      return false;
    }
  }
  const hit = document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  return hit !== null && (hit === element || element.contains(hit));
}

export function fullyInView(locator: Locator): Promise<boolean> {
  return locator.evaluate(elementInView);
}
