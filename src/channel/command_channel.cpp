/*
 * Carries commands from the page to the services and their results back. HTTP requests enter at
 * handle and script messages at handle_message; both check the invoke key, have admit decide
 * whether the sender may call the command and which service has it, and have run execute it on a
 * worker. The Outcome is then turned into an HTTP response or a fallback reply. Impl holds the
 * shared state: scopes, file handles, services and worker pool. Its service map has no lock, so
 * plugins have to be set up before commands arrive.
 */
#include "channel/command_channel.hpp"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "access/file_scope.hpp"
#include "channel/worker_pool.hpp"
#include "common/headers.hpp"
#include "platform/platform.hpp"
#include "services/application_context.hpp"
#include "services/file_handles.hpp"
#include "services/file_write.hpp"
#include "services/service.hpp"

namespace velkaro::channel {
namespace {

using nlohmann::json;
using services::Outcome;

// Copying or printing a JSON value recurses once per level of nesting, so values
// from the page are cut off far below what a thread's stack can hold.
constexpr int kMaxJsonDepth = 128;

// Parses JSON text from the page; values nested deeper than kMaxJsonDepth are never
// built and `too_deep` is set. Syntax errors give a discarded value.
template <typename Text>
json parse_bounded(const Text& text, bool& too_deep) {
  too_deep = false;
  return json::parse(
      text.begin(), text.end(),
      [&too_deep](int depth, json::parse_event_t, json&) {
        // Returning false makes the parser drop the value and go on, so the result can look valid
        // while parts are missing. Callers therefore have to look at `too_deep` even when the
        // result is not discarded.
        if (depth <= kMaxJsonDepth) return true;
        too_deep = true;
        return false;
      },
      false);
}

std::string dump(const json& value) {
  // By default dump throws on a string that is not valid UTF-8; `replace` writes U+FFFD instead,
  // so such text can still be sent.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

HttpResponse http_answer(bool success, std::string content_type, std::vector<std::uint8_t> body) {
  HttpResponse r;
  r.status = success ? 200 : 400;
  // Under CORS a cross-origin script can read a custom response header only if it is exposed, so
  // the header that tells ok from error is listed.
  r.headers = {{"Content-Type", std::move(content_type)},
               {std::string(kHeaderResponse), success ? "ok" : "error"},
               {"Access-Control-Allow-Origin", std::string(assets::kPageOrigin)},
               {"Access-Control-Expose-Headers", std::string(kHeaderResponse)}};
  r.body = std::move(body);
  return r;
}

HttpResponse http_error(std::string_view text) {
  return http_answer(false, "text/plain", {text.begin(), text.end()});
}

HttpResponse http_from(Outcome outcome) {
  if (!outcome) return http_error(outcome.error());
  // The bytes are moved out, which is why the Outcome comes in by value. Anything else has to be
  // json, or std::get below throws.
  if (auto* bytes = std::get_if<services::Bytes>(&*outcome)) {
    return http_answer(true, "application/octet-stream", std::move(bytes->data));
  }
  const std::string text = dump(std::get<json>(*outcome));
  return http_answer(true, "application/json", {text.begin(), text.end()});
}

void report_key_mismatch() {
  std::cerr << "velkaro: a command arrived with an invoke key that does not match this run's key;"
               " it was dropped\n";
}

// A JSON array of byte values, as the page sends raw bytes in a fallback message.
bool is_byte_array(const json& value) {
  // The parser stores non-negative whole numbers as unsigned, so -1 and 1.5 fail here, as 256
  // does. [0,255] counts as raw bytes, [0,256] stays a JSON argument, and an empty array passes as
  // an empty body.
  return value.is_array() && std::ranges::all_of(value, [](const json& v) {
           return v.is_number_unsigned() && v.get<std::uint64_t>() <= 255;
         });
}

// Finds the top-level `callback` and `error` ids of a message without building any of it.
class CallbackIdScan : public json::json_sax_t {
 public:
  std::optional<std::uint32_t> callback, error;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t n) override {
    // Depth 1 is the inside of the outermost container, so ids nested in the payload are passed
    // over. In {"callback":7,"error":8,"payload":[1]} the 7 and 8 are stored, and value() returns
    // false after the 8, which stops the parser before the payload.
    if (depth_ == 1 && n <= 0xffffffffULL) {
      if (key_ == "callback") callback = static_cast<std::uint32_t>(n);
      if (key_ == "error") error = static_cast<std::uint32_t>(n);
    }
    return value();
  }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t& name) override {
    if (depth_ == 1) key_ = name;
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool value() {
    if (depth_ == 1) key_.clear();
    // Both found: nothing more is worth reading.
    return !(callback && error);
  }
  bool open() {
    if (depth_ == 1) key_.clear();
    ++depth_;
    return depth_ <= kMaxJsonDepth;
  }
  bool close() {
    --depth_;
    return true;
  }
  int depth_ = 0;
  std::string key_;
};

std::optional<std::pair<std::uint32_t, std::uint32_t>> callback_ids_of(std::string_view text) {
  CallbackIdScan scan;
  // The result is not tested, because false also means that the scan stopped early with both ids
  // found. Ids read before a syntax error count too.
  json::sax_parse(text.begin(), text.end(), &scan);
  if (!scan.callback || !scan.error) return std::nullopt;
  return std::pair{*scan.callback, *scan.error};
}

// Hands an answer on once; later ones are dropped.
class AnswerOnce {
 public:
  explicit AnswerOnce(std::function<void(Outcome)> answer) : answer_(std::move(answer)) {}
  void give(Outcome outcome) {
    std::function<void(Outcome)> answer;
    {
      const std::lock_guard lock(mutex_);
      // The callback is taken out under the lock but called after its release: a second give finds
      // it null, and a callback that calls give again does not deadlock.
      answer = std::exchange(answer_, nullptr);
    }
    if (answer) answer(std::move(outcome));
  }

 private:
  std::mutex mutex_;
  std::function<void(Outcome)> answer_;
};

}  // namespace

std::string_view CommandRequest::header(std::string_view name) const {
  return common::find_header(headers, name).value_or(std::string_view{});
}

// Tells an absent header from an empty one, which header() cannot.
bool CommandRequest::has_header(std::string_view name) const {
  return common::find_header(headers, name).has_value();
}

struct CommandChannel::Impl {
  Impl(const services::ApplicationContext& context, platform::Platform& platform, InvokeKey key)
      : context(context),
        platform(platform),
        key(std::move(key)),
        file_scope(context.access.global_scope("fs"), platform.app_folders()),
        url_scope(context.access.global_scope("opener")) {
    add(services::make_window_service(platform));
    add(services::make_app_service(context));
    add(services::make_resources_service(file_handles));
  }

  void add(std::unique_ptr<services::Service> service) {
    // The name is read first because the next line moves the service away. A service whose name is
    // already in the map replaces the older one.
    const std::string name(service->name());
    services[name] = std::move(service);
  }

  // The service of a command the sender may call, or the refusal's text; `call.command`
  // gets the command's name within its service.
  std::expected<services::Service*, std::string> admit(const std::string& command_key,
                                                       const std::string& window_label,
                                                       const std::string& webview_label,
                                                       const std::string& origin,
                                                       services::Call& call) {
    // Asked before the services are searched, so a sender without permission gets the same refusal
    // whether or not the command exists.
    if (!context.access.allows(command_key, window_label, webview_label, origin)) {
      return std::unexpected("Command " + command_key + " not allowed by ACL");
    }
    constexpr std::string_view kPrefix = "plugin:";
    if (command_key.starts_with(kPrefix)) {
      const auto bar = command_key.find('|');
      if (bar != std::string::npos) {
        // For "plugin:fs|write_file" the bar is at index 9 and the prefix is 7 long, so the
        // service is substr(7, 2), "fs", and the command is "write_file".
        const auto it = services.find(command_key.substr(kPrefix.size(), bar - kPrefix.size()));
        call.command = command_key.substr(bar + 1);
        if (it != services.end() && it->second->has_command(call.command)) {
          return it->second.get();
        }
      }
    }
    return std::unexpected("Command " + command_key + " not found");
  }

  // Runs an admitted call on a worker; `answer` is called exactly once, also when the
  // service throws.
  void run(services::Service* service, services::Call call, std::string command_key,
           std::function<void(Outcome)> answer) {
    // The raw service pointer relies on Impl destroying the workers before the service map. The
    // lambda is mutable so that it can move the call and the answer on.
    workers.post([service, call = std::move(call), command_key = std::move(command_key),
                  answer = std::move(answer)]() mutable {
      // Shared because a service may keep its callback after call returns. If it answers and then
      // throws, the answer from the catch block is dropped.
      auto once = std::make_shared<AnswerOnce>(std::move(answer));
      try {
        service->call(std::move(call), [once](Outcome outcome) { once->give(std::move(outcome)); });
      } catch (const std::exception& error) {
        once->give(services::fail(command_key + ": " + error.what()));
      } catch (...) {
        once->give(services::fail(command_key + ": erreur inconnue"));
      }
    });
  }

  // Checks shared by both transports, from the access table on; `answer` is
  // called exactly once.
  // `argument_error` refuses a call whose arguments could not be read, once the
  // command itself has passed the checks.
  void dispatch(const std::string& command_key, const std::string& window_label,
                const std::string& webview_label, const std::string& origin, services::Call call,
                std::function<void(Outcome)> answer, std::string argument_error = {}) {
    // handle_message comes through here; handle calls admit and run itself because it reads the
    // body between them. admit also fills in call.command, so it must run before the call is moved
    // on.
    auto service = admit(command_key, window_label, webview_label, origin, call);
    if (!service) return answer(services::fail(std::move(service.error())));
    if (!argument_error.empty()) return answer(services::fail(std::move(argument_error)));
    call.window_label = window_label;
    run(*service, std::move(call), command_key, std::move(answer));
  }

  const services::ApplicationContext& context;
  platform::Platform& platform;
  InvokeKey key;
  access::FileScope file_scope;
  access::UrlScope url_scope;
  services::FileHandles file_handles;  // before the services, which use it
  std::map<std::string, std::unique_ptr<services::Service>, std::less<>> services;
  WorkerPool workers{4};  // last: joined before the services go
};

CommandChannel::CommandChannel(const services::ApplicationContext& context,
                               platform::Platform& platform, InvokeKey key)
    : impl_(std::make_unique<Impl>(context, platform, std::move(key))) {}

// Defined here because unique_ptr needs the complete Impl to delete it. Members go in reverse
// order: workers, then services, then the file handles.
CommandChannel::~CommandChannel() = default;

std::expected<void, std::string> CommandChannel::setup_plugin(std::string_view name) {
  if (name == "dialog") {
    impl_->add(services::make_dialog_service(impl_->platform, impl_->file_scope,
                                             impl_->context.config.product_name));
  } else if (name == "fs") {
    // Before the page can write: what writes of a killed run left in the application's
    // folders goes.
    services::remove_abandoned_replacements(impl_->platform.app_folders());
    impl_->add(services::make_fs_service(impl_->file_scope, impl_->file_handles));
  } else if (name == "opener") {
    impl_->add(services::make_opener_service(impl_->platform, impl_->url_scope, impl_->file_scope));
  } else {
    return std::unexpected("unknown plugin: " + std::string(name));
  }
  return {};
}

void CommandChannel::page_gone() { impl_->file_handles.close_all(); }

bool CommandChannel::handle(CommandRequest request, ReplyFn reply) {
  // Only the presence of the callback and error headers matters here: the HTTP response itself
  // carries the result back, so their values are not read.
  for (const auto name : {kHeaderInvokeKey, kHeaderOrigin, kHeaderCallback, kHeaderError}) {
    if (!request.has_header(name)) {
      reply(http_error("missing " + std::string(name) + " header"));
      return true;
    }
  }
  if (!impl_->key.matches(request.header(kHeaderInvokeKey))) {
    report_key_mismatch();
    return false;
  }

  services::Call call;
  const std::string origin(request.header(kHeaderOrigin));
  auto service =
      impl_->admit(request.command_key, request.window_label, request.webview_label, origin, call);
  if (!service) {
    reply(http_error(service.error()));
    return true;
  }

  // Only now is the body worth reading.
  std::vector<std::uint8_t> body;
  // A reader takes precedence, and `request.body` is then ignored. Without one the size is checked
  // here, and exactly 64 MiB still passes.
  if (request.read_body) {
    auto read = request.read_body(kMaxBodyBytes);
    if (!read) {
      reply(http_error(read.error()));
      return true;
    }
    body = std::move(*read);
  } else if (request.body.size() > kMaxBodyBytes) {
    reply(http_error(kBodyTooLarge));
    return true;
  } else {
    body = std::move(request.body);
  }

  const auto content_type = request.header("Content-Type");
  if (content_type.starts_with("application/json")) {
    // Empty text is a syntax error to the parser, so an empty body skips it and leaves the args at
    // their default.
    if (!body.empty()) {
      bool too_deep = false;
      call.args = parse_bounded(body, too_deep);
      if (call.args.is_discarded() || too_deep) {
        reply(http_error("invalid JSON body"));
        return true;
      }
    }
  } else {
    call.body = std::move(body);
  }
  // content_type is a view into these headers, so they are moved only after its last use.
  call.headers = std::move(request.headers);
  call.window_label = request.window_label;
  impl_->run(*service, std::move(call), request.command_key,
             [reply = std::move(reply)](Outcome outcome) { reply(http_from(std::move(outcome))); });
  return true;
}

void CommandChannel::handle_message(std::string_view message_json, MessageSource source,
                                    FallbackReplyFn reply) {
  if (message_json.size() > kMaxMessageBytes) {
    // Refused unparsed: only the ids it is answered through are looked for.
    const auto ids = callback_ids_of(message_json);
    if (!ids) {
      std::cerr << "velkaro: a command message without callback ids was ignored\n";
      return;
    }
    // A failure is answered through the error id, the second of the pair, with its text as a JSON
    // string.
    return reply({ids->second, false, dump(json(std::string(kMessageTooLarge)))});
  }
  // A message nested too deeply keeps its outer fields, so ids, key and command can still be read.
  // dispatch refuses it afterwards, once the access check has passed.
  bool too_deep = false;
  const auto message = parse_bounded(message_json, too_deep);
  // contains comes first because [] on a const json must not be given a missing key. Text with a
  // syntax error is no object and so yields no ids. 4294967295 is accepted; 4294967296, -1 and "7"
  // are not.
  const auto id = [&](const char* field) -> std::optional<std::uint32_t> {
    if (!message.is_object() || !message.contains(field)) return std::nullopt;
    const auto& v = message[field];
    if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 0xffffffffULL) return std::nullopt;
    return v.get<std::uint32_t>();
  };
  const auto callback = id("callback");
  const auto error = id("error");
  if (!callback || !error) {
    std::cerr << "velkaro: a command message without callback ids was ignored\n";
    return;
  }
  // Usable only until `reply` is moved into the dispatch callback below.
  const auto refuse = [&](std::string text) { reply({*error, false, dump(json(text))}); };
  const std::string key_field(kMessageInvokeKeyField);
  if (!message.contains(key_field) || !message[key_field].is_string()) {
    return refuse("missing " + key_field + " field");
  }
  // The origin comes from the backend's MessageSource; an origin written in the message itself is
  // not read.
  if (source.origin.empty()) return refuse("missing origin");
  if (!impl_->key.matches(message[key_field].get<std::string>())) return report_key_mismatch();
  if (!message.contains("cmd") || !message["cmd"].is_string()) return refuse("missing cmd field");

  services::Call call;
  // A missing payload becomes null and is passed on as args. value() throws on a non-object, which
  // the ids found above rule out.
  const json payload = message.value("payload", json());
  if (is_byte_array(payload)) {
    call.body = payload.get<std::vector<std::uint8_t>>();
  } else {
    call.args = payload;
  }
  if (const auto options = message.value("options", json()); options.is_object()) {
    // Each level is checked to be an object before value() or items() reads it. Entries that are
    // not strings are left out: {"path":"a","n":1} passes on only `path`.
    if (const auto headers = options.value("headers", json()); headers.is_object()) {
      for (const auto& [name, value] : headers.items()) {
        if (value.is_string()) call.headers.emplace_back(name, value.get<std::string>());
      }
    }
  }
  // The callback copies the ids because it can run on a worker after this method has returned.
  // Result bytes 1 and 255 are sent as the text [1,255].
  impl_->dispatch(
      message["cmd"].get<std::string>(), source.window_label, source.webview_label, source.origin,
      std::move(call),
      [reply = std::move(reply), ok_id = *callback, error_id = *error](Outcome outcome) {
        if (!outcome) return reply({error_id, false, dump(json(outcome.error()))});
        if (auto* bytes = std::get_if<services::Bytes>(&*outcome)) {
          return reply({ok_id, true, dump(json(bytes->data))});
        }
        reply({ok_id, true, dump(std::get<json>(*outcome))});
      },
      too_deep ? "invalid JSON message" : "");
}

void CommandChannel::add_dropped_path(const std::filesystem::path& path) {
  std::error_code ec;
  // Given an error code, is_directory returns false instead of throwing, so a path that cannot be
  // examined is allowed as a single file.
  if (std::filesystem::is_directory(path, ec)) {
    impl_->file_scope.allow_folder(path, true);
  } else {
    impl_->file_scope.allow_file(path);
  }
}

const InvokeKey& CommandChannel::invoke_key() const { return impl_->key; }

}  // namespace velkaro::channel
