// Word that the stores were replaced as a whole (a restore), in this tab and in the others of the
// same browser. The database tells every tab which keys changed, so live reads follow by
// themselves; what a tab keeps computed from earlier readings listens here to drop it.
export const storesReplacedChannel = 'velkaro-stores-replaced';
const listeners = new Set<() => void>();
let channel: BroadcastChannel | undefined;

function openChannel(): BroadcastChannel | undefined {
  if (channel === undefined && typeof BroadcastChannel !== 'undefined') {
    channel = new BroadcastChannel(storesReplacedChannel);
    channel.onmessage = () => listeners.forEach((listener) => listener());
    // Outside a page (the tests' runtime) an open channel would keep the process alive.
    (channel as { unref?: () => void }).unref?.();
  }
  return channel;
}

/** Tells this tab's listeners, and those of every other tab, that the stores were replaced. */
export function announceStoresReplaced(): void {
  listeners.forEach((listener) => listener());
  // A channel does not hear its own messages: this tab's listeners were told above.
  openChannel()?.postMessage('replaced');
}

/** Calls `listener` whenever the stores are replaced, here or in another tab; returns its end. */
export function onStoresReplaced(listener: () => void): () => void {
  openChannel();
  listeners.add(listener);
  return () => listeners.delete(listener);
}
