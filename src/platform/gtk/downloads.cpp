/*
 * Chains two signals: the context's "download-started" attaches a handler to each new download,
 * and that download's "decide-destination" then picks the folder, cleans the suggested name and
 * sets an unused path as target.
 */
#include "platform/gtk/downloads.hpp"

#include <filesystem>
#include <system_error>

#include "downloads/download_names.hpp"
#include "lib/startup_failure.hpp"

namespace velkaro::gtk {

namespace {

std::filesystem::path download_folder() {
  // GLib returns null when the user has no download folder configured; the home folder's
  // "Downloads" then stands in.
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

// TRUE tells WebKit that the destination has been decided here. A null suggestion is passed on as
// an empty name, because building a string from a null pointer is undefined.
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  lib::guard_event_handler("échec d'un téléchargement", [&] {
    const auto folder = download_folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto target =
        downloads::unused_path(folder, downloads::safe_file_name(suggested ? suggested : ""));
    webkit_download_set_destination(download, target.c_str());
  });
  return TRUE;
}

}  // namespace

void save_downloads_in_download_folder(WebKitWebContext* context) {
  g_signal_connect(context, "download-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer) {
                     g_signal_connect(download, "decide-destination",
                                      G_CALLBACK(on_decide_destination), nullptr);
                   }),
                   nullptr);
}

}  // namespace velkaro::gtk
