#include "gtk_backend/request_body.hpp"

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <mutex>

namespace velkaro::gtk {

namespace {

// WebKit (2.50) hands a scheme request's body over through the Blob registry, which exists
// only in its network process: for a body that holds a Blob (fetch or XMLHttpRequest with a
// Blob, a File or a FormData with one) it reads through a null registry in this process, at
// a small address, before any data is read. No public call tells such a body apart
// beforehand, so that one read is caught: a fault at the null page while this thread is
// inside the call jumps back here, and the request is refused. Any other fault goes on to
// whoever handled it before. What WebKit had built for the body until then stays allocated.
constexpr std::uintptr_t kNullPage = 4096;

thread_local sigjmp_buf* t_inside_body_call = nullptr;
struct sigaction g_previous_handler {};

void on_fault(int signal, siginfo_t* info, void* context) {
  if (t_inside_body_call && reinterpret_cast<std::uintptr_t>(info->si_addr) < kNullPage) {
    siglongjmp(*t_inside_body_call, 1);
  }
  const auto& previous = g_previous_handler;
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
      previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  // Returning runs the faulting instruction again, which now ends the process as before.
  std::signal(signal, SIG_DFL);
}

void catch_null_reads() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &g_previous_handler);
  });
}

// The body's stream (null for an empty body), or false when WebKit could not hand it over.
bool body_stream(WebKitURISchemeRequest* request, GInputStream** stream) {
  catch_null_reads();
  sigjmp_buf inside;
  if (sigsetjmp(inside, 1) != 0) {
    t_inside_body_call = nullptr;
    return false;
  }
  t_inside_body_call = &inside;
  *stream = webkit_uri_scheme_request_get_http_body(request);
  t_inside_body_call = nullptr;
  return true;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> read_request_body(
    WebKitURISchemeRequest* request, std::size_t limit, std::string_view too_large) {
  GInputStream* stream = nullptr;
  if (!body_stream(request, &stream)) {
    return std::unexpected(
        "unreadable request body: send the bytes themselves (text or an ArrayBuffer), not a Blob");
  }
  std::vector<std::uint8_t> body;
  if (!stream) return body;
  std::expected<std::vector<std::uint8_t>, std::string> result;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    GError* error = nullptr;
    const gssize read = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, &error);
    if (read < 0) {
      result = std::unexpected(std::string("unreadable request body: ") +
                               (error ? error->message : "read error"));
      g_clear_error(&error);
      break;
    }
    if (read == 0) {
      result = std::move(body);
      break;
    }
    if (body.size() + static_cast<std::size_t>(read) > limit) {
      result = std::unexpected(std::string(too_large));
      break;
    }
    body.insert(body.end(), chunk, chunk + read);
  }
  g_object_unref(stream);
  return result;
}

}  // namespace velkaro::gtk
