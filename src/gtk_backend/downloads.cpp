#include "gtk_backend/downloads.hpp"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "downloads/download_file.hpp"
#include "downloads/download_names.hpp"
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
    auto staged = downloads::StagedDownload::create(
        folder, downloads::safe_file_name(suggested ? suggested : ""));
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
  g_signal_connect_data(
      context, "download-started", G_CALLBACK(on_download_started),
      new DownloadCheck(std::move(is_own)),
      +[](gpointer check, GClosure*) { delete static_cast<DownloadCheck*>(check); },
      GConnectFlags{});
}

}  // namespace velkaro::gtk
