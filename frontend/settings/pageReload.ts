/** Loads the page's own path again, without its previous query, with "?name=<now in ms>". */
export function reloadWithMarker(name: 'restored' | 'reset'): void {
  window.location.assign(`${window.location.pathname}?${name}=${Date.now()}`);
}
