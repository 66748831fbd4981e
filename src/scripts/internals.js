// Shell internals object, injected into the top frame before the page's own scripts.
// The shell replaces the three @…@ markers when it starts; the invoke key changes every run.
(function () {
  'use strict';
  if (window.__VELKARO_INTERNALS__) return;

  var invokeKey = '@INVOKE_KEY@';
  var commandBase = '@COMMAND_BASE@';
  var windowLabel = '@WINDOW_LABEL@';
  var serializeKey = '__velkaroToIpc__';
  // The shell takes messages only from this frame's document (see postMessage below).
  var messageEvent = 'velkaro-ipc-message';

  var callbacks = new Map();
  var useFallback = false;

  function randomId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  function transformCallback(callback, once) {
    var id;
    do id = randomId();
    while (callbacks.has(id));
    var oneShot = once !== false;
    callbacks.set(id, function (data) {
      if (oneShot) callbacks.delete(id);
      if (callback) callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    var callback = callbacks.get(id);
    if (callback) callback(data);
    else console.warn('[VELKARO] réponse pour un rappel inconnu : ' + id);
  }

  function jsonReplacer(_key, value) {
    if (value instanceof Map) return Object.fromEntries(value);
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
    if (ArrayBuffer.isView(value)) {
      return Array.from(new Uint8Array(value.buffer, value.byteOffset, value.byteLength));
    }
    if (value && typeof value === 'object' && typeof value[serializeKey] === 'function') {
      return value[serializeKey]();
    }
    return value;
  }

  function toJson(value) {
    var text = JSON.stringify(value === undefined ? {} : value, jsonReplacer);
    return text === undefined ? 'null' : text;
  }

  // Bytes travel as the raw request body; anything else as JSON text.
  function encodeBody(args) {
    if (args instanceof ArrayBuffer) {
      return { contentType: 'application/octet-stream', body: new Uint8Array(args) };
    }
    if (ArrayBuffer.isView(args)) {
      var view = new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
      return { contentType: 'application/octet-stream', body: view };
    }
    if (Array.isArray(args)) {
      return { contentType: 'application/octet-stream', body: Uint8Array.from(args) };
    }
    return { contentType: 'application/json', body: toJson(args) };
  }

  function readAnswer(response) {
    var type = (response.headers.get('Content-Type') || '').toLowerCase();
    if (type.indexOf('application/json') === 0) return response.json();
    if (type.indexOf('text/plain') === 0) return response.text();
    return response.arrayBuffer();
  }

  function sendByMessage(command, args, callback, error, options) {
    var message = {
      cmd: command,
      callback: callback,
      error: error,
      payload: args === undefined ? {} : args,
      options: Object.assign({}, options, { customProtocolIpcBlocked: true }),
      invokeKey: invokeKey,
    };
    window.ipc.postMessage(JSON.stringify(message, jsonReplacer));
  }

  function sendByPost(command, args, callback, error, options) {
    var encoded = encodeBody(args);
    var headers = Object.assign({}, options && options.headers, {
      'Content-Type': encoded.contentType,
      'Ipc-Callback': String(callback),
      'Ipc-Error': String(error),
      'Ipc-Invoke-Key': invokeKey,
    });
    return fetch(commandBase + encodeURIComponent(command), {
      method: 'POST',
      body: encoded.body,
      headers: headers,
    }).then(
      function (response) {
        var ok = response.headers.get('Ipc-Response') === 'ok';
        return readAnswer(response).then(function (data) {
          runCallback(ok ? callback : error, data);
        });
      },
      function (reason) {
        console.warn(
          '[VELKARO] le canal de commandes par requête a échoué, passage aux messages.',
          reason,
        );
        useFallback = true;
        sendByMessage(command, args, callback, error, options);
      },
    );
  }

  function invoke(command, args, options) {
    return new Promise(function (resolve, reject) {
      var callback = transformCallback(function (data) {
        unregisterCallback(error);
        resolve(data);
      });
      var error = transformCallback(function (data) {
        unregisterCallback(callback);
        reject(data);
      });
      try {
        if (useFallback) sendByMessage(command, args, callback, error, options);
        else {
          sendByPost(command, args, callback, error, options).catch(function (reason) {
            unregisterCallback(callback);
            unregisterCallback(error);
            reject(reason);
          });
        }
      } catch (reason) {
        unregisterCallback(callback);
        unregisterCallback(error);
        reject(reason);
      }
    });
  }

  if (!window.ipc) {
    Object.defineProperty(window, 'ipc', {
      value: Object.freeze({
        postMessage: function (message) {
          var event = new window.CustomEvent(messageEvent, { detail: String(message) });
          window.document.dispatchEvent(event);
        },
      }),
    });
  }

  Object.defineProperty(window, '__VELKARO_INTERNALS__', {
    value: Object.freeze({
      invoke: invoke,
      transformCallback: transformCallback,
      unregisterCallback: unregisterCallback,
      runCallback: runCallback,
      serializeKey: serializeKey,
      metadata: Object.freeze({ currentWindow: Object.freeze({ label: windowLabel }) }),
    }),
  });
})();
