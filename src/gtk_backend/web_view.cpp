#include "gtk_backend/web_view.hpp"

#include <string_view>

#include "assets/asset_table.hpp"

namespace velkaro::gtk {

WebKitWebContext* new_web_context(const platform::AppFolders& folders) {
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", folders.web_view_data().c_str(), "base-cache-directory",
      folders.web_view_cache().c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);
  g_object_unref(data_manager);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The shop works in French: the page's language, number and date formats follow this.
  const char* const languages[] = {"fr-FR", "fr", nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  return context;
}

void register_page_scheme(WebKitWebContext* context, WebKitURISchemeRequestCallback handler,
                          gpointer data) {
  const std::string scheme{assets::kPageScheme};
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), handler, data, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

namespace {

// Runs in the shell's world of the top frame only, where alone the message handler exists.
// The page's internals object, also only in the top frame, hands it each message as the
// detail of a DOM event on its document; no other frame can send an event to that document
// unless it has the page's own origin, and then it could call the internals object itself.
constexpr const char* kMessageRelay = R"js((function () {
  'use strict';
  var handler = window.webkit.messageHandlers['@HANDLER@'];
  document.addEventListener('velkaro-ipc-message', function (event) {
    if (typeof event.detail === 'string') handler.postMessage(event.detail);
  });
})();)js";

void add_top_frame_script(WebKitUserContentManager* content, const std::string& source,
                          const char* world) {
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

WebKitUserContentManager* new_content_manager(const std::vector<std::string>& page_scripts,
                                              const char* message_handler) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  for (const auto& source : page_scripts) add_top_frame_script(content, source, nullptr);
  // Not in the page's world: there every frame, a sandboxed one of another origin included,
  // would see the handler, and WebKit does not tell which frame sent a message.
  webkit_user_content_manager_register_script_message_handler_in_world(content, message_handler,
                                                                       kShellWorld);
  add_shell_script(content, kMessageRelay, message_handler);
  return content;
}

void add_shell_script(WebKitUserContentManager* content, std::string source,
                      const char* message_handler) {
  source.replace(source.find("@HANDLER@"), std::string_view("@HANDLER@").size(), message_handler);
  add_top_frame_script(content, source, kShellWorld);
}

WebKitWebView* new_web_view(WebKitWebContext* context, WebKitUserContentManager* content) {
  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
      "enable-back-forward-navigation-gestures", FALSE, nullptr);
#ifdef VELKARO_TEST_CONTROL
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
#endif
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", content, "settings", settings, nullptr));
  g_object_unref(settings);
  return view;
}

}  // namespace velkaro::gtk
