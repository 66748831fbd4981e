#pragma once
// Test variant only: lets the desktop end-to-end tests run scripts in the page.

#include <webkit2/webkit2.h>

namespace velkaro::gtk {

// Listens on the Unix socket named by VELKARO_TEST_SOCKET (nothing when unset). Each
// line {"id": n, "script": "<function body>"} is run in the page, awaited when it
// returns a promise, and answered by one line {"id": n, "ok": true, "value": …} or
// {"id": n, "ok": false, "error": "…"}.
void start_test_control(WebKitWebView* view);

}  // namespace velkaro::gtk
