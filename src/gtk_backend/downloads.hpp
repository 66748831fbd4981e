#pragma once
// Documents the application's own page downloads (the fallback of a PDF or backup save) go to
// the user's download folder under a name that replaces nothing; every other download is
// refused.

#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

namespace velkaro::gtk {

// Whether a download of this address is one the application's page asked for.
using DownloadCheck = std::function<bool(std::string_view uri)>;

void save_own_downloads_in_download_folder(WebKitWebContext* context, DownloadCheck is_own);

}  // namespace velkaro::gtk
