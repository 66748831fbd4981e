import { startTransition, useEffect } from 'react';
import { afterFrameShown } from './afterNextPaint';

/**
 * Hands `value` to `follow` once the frame that shows it is on screen: a typed key shows in
 * its field at once, and the heavier drawing that the new value brings elsewhere (a list
 * filtered again) comes in a later frame, in a transition that a newer key interrupts. Keys
 * typed faster than a frame are followed once, with the last of them. `follow` should keep its
 * identity (a state setter).
 */
export function useFollowAfterPaint<T>(value: T, follow: (value: T) => void): void {
  useEffect(() => {
    let live = true;
    void afterFrameShown().then(() => {
      if (live) startTransition(() => follow(value));
    });
    return () => {
      live = false;
    };
  }, [value, follow]);
}
