/*
 * Answers requests of the page's URI scheme and keeps the ones still open alive. Responses end in
 * respond(), which must run on the main thread: reply_on_main_thread posts to it, while
 * answer_page_request_async builds the response on a worker and returns through a GTask callback.
 * PendingPageRequests counts the workers still reading the asset table so that its owner can wait
 * for them. UnansweredRequests holds a bounded queue of requests that get no response.
 */
#include "gtk_backend/uri_scheme_reply.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <string_view>

namespace velkaro::gtk {

namespace {

// Holds a reference to a request and drops it on the main thread.
std::shared_ptr<WebKitURISchemeRequest> hold(WebKitURISchemeRequest* request) {
  g_object_ref(request);
  // The last holder may let go on any thread, so the deleter only queues the unref as an idle
  // callback for the main loop.
  return {request, [](WebKitURISchemeRequest* held) {
            g_idle_add(
                [](gpointer data) -> gboolean {
                  g_object_unref(data);
                  return G_SOURCE_REMOVE;
                },
                held);
          }};
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    default:
      // Any other status from 500 up shares one phrase, so 503 gives "Internal Server Error"; the
      // rest, such as 204, give an empty phrase, which respond() passes on as null.
      return status >= 500 ? "Internal Server Error" : "";
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> request_headers(WebKitURISchemeRequest* request) {
  std::vector<std::pair<std::string, std::string>> headers;
  SoupMessageHeaders* soup_headers = webkit_uri_scheme_request_get_http_headers(request);
  if (!soup_headers) return headers;
  soup_message_headers_foreach(
      soup_headers,
      [](const char* name, const char* value, gpointer data) {
        // Copies both strings, since they belong to the soup headers; a repeated name gets an
        // entry of its own.
        static_cast<std::vector<std::pair<std::string, std::string>>*>(data)->emplace_back(name,
                                                                                           value);
      },
      &headers);
  return headers;
}

UnansweredRequests::~UnansweredRequests() {
  // What is left in the queue is released without being finished.
  for (auto* request : kept_) g_object_unref(request);
}

void UnansweredRequests::keep(WebKitURISchemeRequest* request) {
  kept_.push_back(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
  // With kKept at 16, the 17th request makes the size 17 and pushes out the first, bringing it
  // back to 16.
  if (kept_.size() <= kKept) return;
  WebKitURISchemeRequest* oldest = kept_.front();
  kept_.pop_front();
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "dropped");
  // Finished while our reference still holds the request, and taken off the queue before, so the
  // destructor cannot release it again.
  webkit_uri_scheme_request_finish_error(oldest, error);
  g_error_free(error);
  g_object_unref(oldest);
}

void respond(WebKitURISchemeRequest* request, const assets::HttpResponse& response) {
  // Copies the body, so the response may be destroyed as soon as this function returns, even if
  // WebKit reads the stream later.
  GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body.size()));
  g_object_unref(stream);
  const std::string reason{reason_phrase(response.status)};
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status),
                                        reason.empty() ? nullptr : reason.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Appending rather than replacing keeps repeated headers.
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  const std::string content_type{response.header("Content-Type")};
  if (!content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(answer, content_type.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
}

channel::ReplyFn reply_on_main_thread(WebKitURISchemeRequest* request,
                                      platform::Platform& platform) {
  auto held = hold(request);
  // The callback shares the request with the posted task; if it is destroyed without being called,
  // the last copy releases the request. The platform is held by reference and must outlive the
  // callback.
  return [held, &platform](assets::HttpResponse response) {
    platform.run_on_main_thread(
        [held, response = std::move(response)] { respond(held.get(), response); });
  };
}

void PendingPageRequests::begin() {
  const std::lock_guard lock(mutex_);
  ++count_;
}

void PendingPageRequests::end() {
  const std::lock_guard lock(mutex_);
  // Notifying under the lock keeps a waiter from returning, and perhaps destroying this object,
  // before notify_all is done.
  if (--count_ == 0) none_left_.notify_all();
}

void PendingPageRequests::wait_until_none() {
  std::unique_lock lock(mutex_);
  none_left_.wait(lock, [this] { return count_ == 0; });
}

void answer_page_request_async(WebKitURISchemeRequest* request, const assets::AssetTable& table,
                               PendingPageRequests& pending) {
  struct PageJob {
    const assets::AssetTable* table;
    PendingPageRequests* pending;
    std::string uri;  // copied on the main thread: the request is not touched elsewhere
  };
  // The task holds a reference to the request as its source object, and its callback runs in the
  // main context of the thread that created it, not on the worker.
  GTask* task = g_task_new(
      request, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        std::unique_ptr<assets::HttpResponse> response(
            static_cast<assets::HttpResponse*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
        if (response) respond(WEBKIT_URI_SCHEME_REQUEST(source), *response);
      },
      nullptr);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  auto job = std::make_unique<PageJob>(PageJob{&table, &pending, uri ? uri : "/"});
  // Counted before the worker starts; otherwise wait_until_none could see zero while a job is
  // about to read the table.
  pending.begin();
  g_task_set_task_data(task, job.release(),
                       [](gpointer data) { delete static_cast<PageJob*>(data); });
  g_task_run_in_thread(task, [](GTask* running, gpointer, gpointer data, GCancellable*) {
    const auto& page = *static_cast<const PageJob*>(data);
    auto response =
        std::make_unique<assets::HttpResponse>(assets::answer_page_request(*page.table, page.uri));
    page.pending->end();  // the table is not read any more
    // The response passes to the task, whose deleter frees it if the callback never collects it.
    g_task_return_pointer(running, response.release(),
                          [](gpointer owned) { delete static_cast<assets::HttpResponse*>(owned); });
  });
  // The running task keeps its own reference, so ours can go now.
  g_object_unref(task);
}

}  // namespace velkaro::gtk
