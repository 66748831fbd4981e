#pragma once
// Documents the application's own page downloads (the fallback of a PDF or backup save) go to
// the user's download folder under a name that replaces nothing; every other download is
// refused. What downloads of a killed run left there is removed at start.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "downloads/clicked_links.hpp"

namespace velkaro::gtk {

// Whether a download of this address is one the application's page asked for.
using DownloadCheck = std::function<bool(std::string_view uri)>;

void save_own_downloads_in_download_folder(WebKitWebContext* context, DownloadCheck is_own);

// Download links the page's main frame clicks. WebKit keeps one pending navigation per frame:
// links clicked in one turn cancel each other's download, and a blob address the page revokes
// at once goes with its cancelled navigation. So the shell's script world copies each clicked
// link's document, as it is clicked, into a blob of its own; the link's navigation is dropped
// and the copy is downloaded on its own, under the link's name. Every clicked link is kept
// until its copy is ready, however many the page clicks in one turn.
class DownloadLinks {
 public:
  explicit DownloadLinks(DownloadCheck is_own);
  DownloadLinks(const DownloadLinks&) = delete;
  DownloadLinks& operator=(const DownloadLinks&) = delete;

  // Has the top frame report its download links, before their navigation, and their copies.
  void watch(WebKitUserContentManager* content);
  // The view whose page the links are clicked in; it downloads the copies.
  void set_view(WebKitWebView* view);
  // Whether a navigation to `uri` is a reported link's, to be dropped for its copy.
  bool take_navigation(std::string_view uri) { return links_.take_navigation(uri); }

 private:
  void on_message(JSCValue* message);

  DownloadCheck is_own_;
  WebKitWebView* view_ = nullptr;
  downloads::ClickedLinks links_;
};

}  // namespace velkaro::gtk
