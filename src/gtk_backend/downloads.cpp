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

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  lib::guard_event_handler("échec d'un téléchargement", [&] {
    const auto folder = download_folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto target = downloads::create_unused_file(
        folder, downloads::safe_file_name(suggested ? suggested : ""));
    if (!target) {
      g_printerr("téléchargement impossible dans %s : %s\n", folder.c_str(),
                 target.error().message().c_str());
      webkit_download_cancel(download);
      return;
    }
    // The file exists already, made empty to hold the name: the download fills it.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, target->path.c_str());
    g_signal_connect_data(
        download, "failed", G_CALLBACK(+[](WebKitDownload*, GError*, gpointer file) {
          downloads::remove_if_unfilled(*static_cast<downloads::CreatedFile*>(file));
        }),
        std::make_unique<downloads::CreatedFile>(*target).release(),
        +[](gpointer file, GClosure*) { delete static_cast<downloads::CreatedFile*>(file); },
        GConnectFlags{});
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
