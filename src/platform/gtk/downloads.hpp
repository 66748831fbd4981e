#pragma once
// Documents the page downloads (the fallback of a PDF save) go to the user's download
// folder under a name that replaces nothing.

#include <webkit2/webkit2.h>

namespace velkaro::gtk {

void save_downloads_in_download_folder(WebKitWebContext* context);

}  // namespace velkaro::gtk
