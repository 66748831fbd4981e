#pragma once
// The shell side of the command channel.
//
// Main transport: the page POSTs to
//     velkaro://app/ipc/<percent-encoded command key>      (same origin as the page)
// with the headers Content-Type, Ipc-Callback, Ipc-Error, Ipc-Invoke-Key, Origin
// and the call's extra headers (for file writes: `path`, `options`). The backend
// routes every request of the page scheme whose path starts with
// `kCommandPathPrefix` here, fills a `CommandRequest` and answers with the
// `HttpResponse` given to the reply callback. `Ipc-Response` is "ok" on success
// and "error" otherwise; a success body is JSON ("application/json") or raw bytes
// ("application/octet-stream"), an error body is its text ("text/plain").
//
// Fallback transport: a script message handler receives the JSON text of a
// `CommandMessage` {cmd, callback, error, payload, options, invokeKey}; the
// backend passes it to `handle_message` with the origin of the view's current
// address and answers by calling the page's callback with the `FallbackReply`.
//
// Checks, in order: required headers; invoke key (a mismatch writes one line to
// stderr and drops the request: the reply callback is never called, and the body is
// never read); access table; known command; the body, read only now and never beyond
// kMaxBodyBytes; its JSON; then the command runs (worker thread, or the main thread
// through the platform for anything that touches the window or a dialog). Whatever a
// service throws is answered as a refusal: nothing a page sends ends the process.
//
// The reply callbacks may be called on any thread, exactly once (or never for a
// dropped request); the backend marshals them to the main thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_table.hpp"
#include "channel/invoke_key.hpp"

namespace velkaro::platform {
class Platform;
}
namespace velkaro::services {
struct ApplicationContext;
}

namespace velkaro::channel {

inline constexpr std::string_view kCommandPathPrefix = "/ipc/";

// Header names (compared case-insensitively).
inline constexpr std::string_view kHeaderCallback = "Ipc-Callback";
inline constexpr std::string_view kHeaderError = "Ipc-Error";
inline constexpr std::string_view kHeaderInvokeKey = "Ipc-Invoke-Key";
inline constexpr std::string_view kHeaderResponse = "Ipc-Response";
inline constexpr std::string_view kHeaderOrigin = "Origin";
// Field of a fallback message that carries the invoke key.
inline constexpr std::string_view kMessageInvokeKeyField = "invokeKey";

// The largest request body read: a backup piece or a whole saved document fits; anything
// larger is refused before it is read whole.
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;
inline constexpr std::string_view kBodyTooLarge = "request body too large: the limit is 64 MiB";
// The largest fallback message parsed. Bytes travel in it as JSON numbers, each made a value of
// its own, so a message costs many times its length once parsed: a few MiB of file per message.
inline constexpr std::size_t kMaxMessageBytes = 32 * 1024 * 1024;
inline constexpr std::string_view kMessageTooLarge =
    "command message too large: the limit is 32 MiB (a few MiB of file bytes)";

// Reads a request's body, at most `limit` bytes: more than that, or a body that cannot be
// read, gives the refusal's text.
using BodyReader =
    std::function<std::expected<std::vector<std::uint8_t>, std::string>(std::size_t limit)>;

struct CommandRequest {
  std::string command_key;  // percent-decoded path after the prefix, "plugin:fs|write_file"
  // As received (all of them, including Origin and Content-Type); names compared
  // case-insensitively.
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;  // used when `read_body` is empty
  BodyReader read_body;            // the backend's reader, called once the checks passed
  std::string window_label = "main";
  std::string webview_label = "main";

  std::string_view header(std::string_view name) const;  // "" when absent
  bool has_header(std::string_view name) const;
};

using HttpResponse = assets::HttpResponse;
using ReplyFn = std::function<void(HttpResponse)>;

// Who sent a fallback message.
struct MessageSource {
  std::string origin;  // origin of the web view's current address, "velkaro://app"
  std::string window_label = "main";
  std::string webview_label = "main";
};

struct FallbackReply {
  std::uint32_t callback_id = 0;  // the message's `callback` on success, `error` on failure
  bool ok = false;
  std::string json;  // the argument for the callback, as JSON text (bytes → array of numbers)
};
using FallbackReplyFn = std::function<void(FallbackReply)>;

class CommandChannel {
 public:
  // Sets up the core services ("window", "app"). The context and the platform
  // must outlive the channel.
  CommandChannel(const services::ApplicationContext& context, platform::Platform& platform,
                 InvokeKey key);
  ~CommandChannel();  // waits for running command bodies
  CommandChannel(const CommandChannel&) = delete;
  CommandChannel& operator=(const CommandChannel&) = delete;

  // Sets up one plugin service: "dialog", "fs" or "opener". Error text otherwise.
  std::expected<void, std::string> setup_plugin(std::string_view name);

  // False when the request was dropped for a wrong invoke key: `reply` will never be called.
  bool handle(CommandRequest request, ReplyFn reply);
  void handle_message(std::string_view message_json, MessageSource source, FallbackReplyFn reply);

  // A file or folder dropped on the window joins the file scope (folders with
  // everything below) for the rest of the process. Thread-safe.
  void add_dropped_path(const std::filesystem::path& path);

  // The page's document was replaced (reload, navigation): the files it opened are closed.
  // Thread-safe.
  void page_gone();

  const InvokeKey& invoke_key() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velkaro::channel
