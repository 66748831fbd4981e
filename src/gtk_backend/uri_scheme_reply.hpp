#pragma once
// Reading requests of the application's URI scheme and answering them.

#include <webkit2/webkit2.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "assets/asset_table.hpp"
#include "channel/command_channel.hpp"
#include "platform/platform.hpp"

namespace velkaro::gtk {

std::vector<std::pair<std::string, std::string>> request_headers(WebKitURISchemeRequest* request);

// Main thread only.
void respond(WebKitURISchemeRequest* request, const assets::HttpResponse& response);

// A reply callback that may run on any thread and answers on the main thread. A request
// never answered (a dropped command) is released on the main thread too.
channel::ReplyFn reply_on_main_thread(WebKitURISchemeRequest* request,
                                      platform::Platform& platform);

// Requests dropped without an answer (a wrong invoke key). WebKit holds a request and its
// body until the request is finished, so only the latest few stay pending: when one more
// comes, the oldest is ended with an error, which the page sees as a failed load.
// Main thread only.
class UnansweredRequests {
 public:
  static constexpr std::size_t kKept = 16;

  UnansweredRequests() = default;
  ~UnansweredRequests();
  UnansweredRequests(const UnansweredRequests&) = delete;
  UnansweredRequests& operator=(const UnansweredRequests&) = delete;

  void keep(WebKitURISchemeRequest* request);

 private:
  std::deque<WebKitURISchemeRequest*> kept_;  // our references, oldest first
};

// Page requests still being read from the asset table on worker threads. Whoever owns the
// table waits for none to be left before it lets the table go.
class PendingPageRequests {
 public:
  void begin();
  void end();
  void wait_until_none();

 private:
  std::mutex mutex_;
  std::condition_variable none_left_;
  std::size_t count_ = 0;
};

// Decompresses and answers a page request on a worker thread.
void answer_page_request_async(WebKitURISchemeRequest* request, const assets::AssetTable& table,
                               PendingPageRequests& pending);

}  // namespace velkaro::gtk
