// Lets the page's own title bar move and maximise the frameless window.
(function () {
  'use strict';
  var internals = window.__VELKARO_INTERNALS__;
  if (!internals) return;
  var attribute = 'data-velkaro-drag-region';
  var clickableTags = ['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'];
  var clickableRoles = [
    'button',
    'link',
    'menuitem',
    'tab',
    'checkbox',
    'radio',
    'switch',
    'option',
  ];

  function isClickable(element) {
    if (clickableTags.indexOf(element.tagName) !== -1) return true;
    if (element.isContentEditable) return true;
    if (element.hasAttribute('tabindex') && element.getAttribute('tabindex') !== '-1') return true;
    var role = element.getAttribute('role');
    return role !== null && clickableRoles.indexOf(role) !== -1;
  }

  function startsDrag(event) {
    var path = event.composedPath();
    for (var i = 0; i < path.length; i++) {
      var element = path[i];
      if (!(element instanceof Element)) continue;
      if (element.hasAttribute(attribute)) {
        var value = element.getAttribute(attribute);
        if (value === 'false') return false;
        if (value === 'deep') return true;
        // Empty, "true" or any other value: only the marked element itself.
        return i === 0;
      }
      if (isClickable(element)) return false;
    }
    return false;
  }

  document.addEventListener('mousedown', function (event) {
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
    if (!startsDrag(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    var command = event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging';
    internals.invoke('plugin:window|' + command).catch(function (reason) {
      console.warn('[VELKARO] ' + command + ' : ' + reason);
    });
  });
})();
