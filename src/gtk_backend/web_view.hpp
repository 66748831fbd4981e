#pragma once
// Setting up the web view: its persistent data, the page scheme, the injected scripts and
// the message handler of the fallback transport, and its settings.

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace velkaro::gtk {

// A web context whose website data (IndexedDB, local storage) and cache live in the web
// view's data folder, so they survive a restart; French is its preferred language. The
// caller owns the reference.
WebKitWebContext* new_web_context(const platform::AppFolders& folders);

// Sends every request of the page scheme to `handler`, and marks the scheme secure and
// CORS-enabled so that IndexedDB, Web Crypto and `fetch` POSTs work on it.
void register_page_scheme(WebKitWebContext* context, WebKitURISchemeRequestCallback handler,
                          gpointer data);

// The page scripts, injected at document start into the top frame, and the message handler
// `message_handler`, which only the top frame's page scripts reach, through a DOM event
// "velkaro-ipc-message" on their document whose detail is the message. The caller owns the
// reference.
WebKitUserContentManager* new_content_manager(const std::vector<std::string>& page_scripts,
                                              const char* message_handler);

// The shell's own script world: page scripts, of any frame, cannot reach into it.
inline constexpr const char* kShellWorld = "velkaro-shell";

// Injects `source` at document start into the shell's world of the top frame, its "@HANDLER@"
// replaced by `message_handler`, a handler registered in that world.
void add_shell_script(WebKitUserContentManager* content, std::string source,
                      const char* message_handler);

// The view, without developer tools, pop-ups or navigation gestures. Takes no reference.
WebKitWebView* new_web_view(WebKitWebContext* context, WebKitUserContentManager* content);

}  // namespace velkaro::gtk
