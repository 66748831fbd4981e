#pragma once
// What the command channel needs of a service, and the services it sets up.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velkaro::platform {
class Platform;
}
namespace velkaro::access {
class FileScope;
class UrlScope;
}  // namespace velkaro::access

namespace velkaro::services {

struct ApplicationContext;
class FileHandles;

// One decoded command call.
struct Call {
  std::string command;             // "write_file"
  nlohmann::json args;             // the JSON argument object; null when the body was raw bytes
  std::vector<std::uint8_t> body;  // raw body (file contents)
  std::vector<std::pair<std::string, std::string>> headers;
  std::string window_label = "main";

  std::string_view header(std::string_view name) const;  // case-insensitive, "" if absent
  bool has_header(std::string_view name) const;
};

struct Bytes {
  std::vector<std::uint8_t> data;
};
// A JSON result, raw bytes (file contents) or the error's text.
using Outcome = std::expected<std::variant<nlohmann::json, Bytes>, std::string>;
using Done = std::function<void(Outcome)>;

class Service {
 public:
  virtual ~Service() = default;
  virtual std::string_view name() const = 0;
  virtual bool has_command(std::string_view command) const = 0;
  // Runs on a worker thread; `done` is called exactly once, on any thread. Arguments of
  // the wrong shape are answered with a refusal that names the command, never thrown.
  virtual void call(Call call, Done done) = 0;
};

std::unique_ptr<Service> make_window_service(platform::Platform& platform);
std::unique_ptr<Service> make_app_service(const ApplicationContext& context);
std::unique_ptr<Service> make_dialog_service(platform::Platform& platform,
                                             access::FileScope& file_scope,
                                             std::string default_title);
std::unique_ptr<Service> make_fs_service(const access::FileScope& file_scope, FileHandles& handles);
std::unique_ptr<Service> make_resources_service(FileHandles& handles);
std::unique_ptr<Service> make_opener_service(platform::Platform& platform,
                                             const access::UrlScope& url_scope,
                                             const access::FileScope& file_scope);

// Helpers shared by the services.
inline Outcome ok(nlohmann::json value = nullptr) { return Outcome{std::move(value)}; }
inline Outcome fail(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace velkaro::services
