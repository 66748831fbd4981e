#include "gtk_backend/downloads.hpp"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "downloads/download_file.hpp"
#include "downloads/download_names.hpp"
#include "gtk_backend/web_view.hpp"
#include "lib/startup_failure.hpp"

namespace velkaro::gtk {

namespace {

std::filesystem::path download_folder() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

// What a download in progress carries, from its destination to its end.
struct InProgress {
  downloads::StagedDownload staged;
  bool failed = false;
};
constexpr const char* kInProgressKey = "velkaro-download-in-progress";

// A download the shell started from a link's copy: the link's name, and the copy's address,
// let go once the download has ended.
struct LinkCopy {
  std::string name;
  std::string address;
};
constexpr const char* kLinkCopyKey = "velkaro-download-link-copy";

constexpr const char* kLinkHandler = "velkaroDownloadLink";
// In the capture phase, so before the link's navigation and before the page can revoke the
// address: reports the link, then reads its document into a copy that stays until the shell
// lets it go.
constexpr const char* kLinkWatch = R"js((function () {
  'use strict';
  var handler = window.webkit.messageHandlers['@HANDLER@'];
  function downloadLink(event) {
    var path = event.composedPath();
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node instanceof HTMLAnchorElement && node.hasAttribute('download')) return node;
    }
    return null;
  }
  window.addEventListener('click', function (event) {
    var link = downloadLink(event);
    if (!link || link.protocol !== 'blob:') return;
    var address = link.href;
    var name = link.download;
    handler.postMessage({ clicked: address });
    var copy = null;
    fetch(address)
      .then(function (response) {
        return response.blob();
      })
      .then(function (blob) {
        copy = URL.createObjectURL(blob);
        // The shell's download reaches the network process by another way than the copy's
        // address did: once the copy has been read here, that address is known there.
        return fetch(copy);
      })
      .then(
        function (response) {
          if (response.body) response.body.cancel();
          handler.postMessage({ copied: address, copy: copy, name: name });
        },
        function () {
          if (copy) URL.revokeObjectURL(copy);
          handler.postMessage({ copied: address });
        },
      );
  }, true);
})();)js";
std::string string_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  char* chars = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  std::string text = chars ? chars : "";
  g_free(chars);
  g_object_unref(value);
  return text;
}

// Lets go of a copy the shell's script world made. Its address, from URL.createObjectURL, holds
// no quote; one that does is not from there and is left alone.
void revoke_copy(WebKitWebView* view, const std::string& address) {
  if (!view || address.find_first_of("'\\\n") != std::string::npos) return;
  const std::string script = "URL.revokeObjectURL('" + address + "');";
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, kShellWorld, nullptr, nullptr,
                                      nullptr, nullptr);
}

InProgress* in_progress(WebKitDownload* download) {
  return static_cast<InProgress*>(g_object_get_data(G_OBJECT(download), kInProgressKey));
}

// Once WebKit has written the whole document, it takes its name. WebKit ends a failed
// download with "finished" too: that one is dropped with its private folder.
void on_download_finished(WebKitDownload* download, gpointer) {
  InProgress* progress = in_progress(download);
  if (!progress) return;
  if (!progress->failed) {
    const auto written = progress->staged.staging_path();
    if (const auto saved = progress->staged.move_into_place(); !saved) {
      g_printerr("le document téléchargé n'a pas pu être nommé (%s) ; il reste dans %s\n",
                 saved.error().message().c_str(), written.c_str());
    }
  }
  // Now, not whenever WebKit lets go of the download: its private folder goes with it.
  g_object_set_data(G_OBJECT(download), kInProgressKey, nullptr);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  lib::guard_event_handler("échec d'un téléchargement", [&] {
    const auto folder = download_folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto* copy = static_cast<LinkCopy*>(g_object_get_data(G_OBJECT(download), kLinkCopyKey));
    auto staged =
        downloads::StagedDownload::create(folder, downloads::safe_file_name(copy        ? copy->name
                                                                            : suggested ? suggested
                                                                                        : ""));
    if (!staged) {
      g_printerr("téléchargement impossible dans %s : %s\n", folder.c_str(),
                 staged.error().message().c_str());
      webkit_download_cancel(download);
      return;
    }
    webkit_download_set_destination(download, staged->staging_path().c_str());
    // Lives as long as the download object; takes the private folder with it.
    g_object_set_data_full(
        G_OBJECT(download), kInProgressKey,
        std::make_unique<InProgress>(std::move(*staged)).release(),
        +[](gpointer data) { delete static_cast<InProgress*>(data); });
    g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload* failed, GError*, gpointer) {
                       if (InProgress* progress = in_progress(failed)) progress->failed = true;
                     }),
                     nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), nullptr);
  });
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer check) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri || !(*static_cast<DownloadCheck*>(check))(uri)) {
    g_printerr("téléchargement refusé : %s\n", uri ? uri : "(adresse inconnue)");
    webkit_download_cancel(download);
    return;
  }
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

void save_own_downloads_in_download_folder(WebKitWebContext* context, DownloadCheck is_own) {
  downloads::remove_abandoned_downloads(download_folder());
  g_signal_connect_data(
      context, "download-started", G_CALLBACK(on_download_started),
      new DownloadCheck(std::move(is_own)),
      +[](gpointer check, GClosure*) { delete static_cast<DownloadCheck*>(check); },
      GConnectFlags{});
}

DownloadLinks::DownloadLinks(DownloadCheck is_own) : is_own_(std::move(is_own)) {}

void DownloadLinks::watch(WebKitUserContentManager* content) {
  webkit_user_content_manager_register_script_message_handler_in_world(content, kLinkHandler,
                                                                       kShellWorld);
  g_signal_connect(
      content, (std::string("script-message-received::") + kLinkHandler).c_str(),
      G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer self) {
        lib::guard_event_handler("échec d'un lien de téléchargement", [&] {
          static_cast<DownloadLinks*>(self)->on_message(
              webkit_javascript_result_get_js_value(message));
        });
      }),
      this);
  add_shell_script(content, kLinkWatch, kLinkHandler);
}

void DownloadLinks::set_view(WebKitWebView* view) {
  view_ = view;
  // The script world of a replaced page is gone with the copies it was making.
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer links) {
                     if (event == WEBKIT_LOAD_COMMITTED)
                       static_cast<downloads::ClickedLinks*>(links)->forget_page();
                   }),
                   &links_);
}

void DownloadLinks::on_message(JSCValue* message) {
  if (!jsc_value_is_object(message)) return;
  if (std::string clicked = string_property(message, "clicked"); !clicked.empty()) {
    if (is_own_(clicked)) links_.clicked(std::move(clicked));
    return;
  }
  const std::string copied = string_property(message, "copied");
  std::string copy = string_property(message, "copy");
  const bool navigated = links_.copied(copied);
  if (copy.empty()) {
    g_printerr("le document du lien %s n'a pas pu être lu\n", copied.c_str());
    return;
  }
  // Only the application's own documents, and not a link whose navigation the page prevented.
  if (!navigated || !is_own_(copy) || !view_) {
    revoke_copy(view_, copy);
    return;
  }
  WebKitDownload* download = webkit_web_view_download_uri(view_, copy.c_str());
  g_object_set_data_full(
      G_OBJECT(download), kLinkCopyKey,
      std::make_unique<LinkCopy>(LinkCopy{string_property(message, "name"), std::move(copy)})
          .release(),
      +[](gpointer data) { delete static_cast<LinkCopy*>(data); });
  g_signal_connect(
      download, "finished", G_CALLBACK(+[](WebKitDownload* ended, gpointer) {
        if (auto* copy = static_cast<LinkCopy*>(g_object_get_data(G_OBJECT(ended), kLinkCopyKey)))
          revoke_copy(webkit_download_get_web_view(ended), copy->address);
      }),
      nullptr);
  g_object_unref(download);
}

}  // namespace velkaro::gtk
