// Replaces the page's message box and yes/no question by the shell's dialog commands.
(function () {
  'use strict';
  var internals = window.__VELKARO_INTERNALS__;
  if (!internals) return;
  window.alert = function (message) {
    // The page does not wait for the message box, as with the browser's own.
    internals.invoke('plugin:dialog|message', { message: String(message) }).catch(function () {});
  };
  window.confirm = function (message) {
    return internals.invoke('plugin:dialog|confirm', { message: String(message) });
  };
})();
