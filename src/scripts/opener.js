// Opens web, mail and telephone links that ask for a new window with the system's handler.
(function () {
  'use strict';
  var internals = window.__VELKARO_INTERNALS__;
  if (!internals) return;
  var schemes = ['http:', 'https:', 'mailto:', 'tel:'];

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link || !link.href) return;
    var newWindow = link.target === '_blank' || event.ctrlKey || event.shiftKey;
    if (!newWindow) return;
    var url;
    try {
      url = new URL(link.href, window.location.href);
    } catch (_) {
      return;
    }
    if (schemes.indexOf(url.protocol) === -1) return;
    event.preventDefault();
    internals.invoke('plugin:opener|open_url', { url: url.href }).catch(function (reason) {
      console.warn('[VELKARO] ' + reason);
    });
  });
})();
