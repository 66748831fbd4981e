#pragma once
// The application builder: the per-run invoke key and the ordered list of services
// with the scripts they inject into every page.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/invoke_key.hpp"

namespace velkaro::lib {

struct ServiceEntry {
  std::string name;
  std::optional<std::string_view> script;  // injected before the page's own scripts
};

class AppBuilder {
 public:
  // Makes this run's invoke key; fails only if the system's random source does.
  static std::expected<AppBuilder, std::string> with_defaults();

  AppBuilder& register_service(std::string name, std::optional<std::string_view> script);

  const channel::InvokeKey& invoke_key() const { return key_; }
  const std::vector<ServiceEntry>& services() const { return services_; }

  // Scripts for every page of the window `label`, in injection order: the internals
  // object (with this run's key), the core window service's script, then the
  // registered services' scripts in registration order.
  std::vector<std::string> page_scripts(std::string_view window_label) const;

 private:
  explicit AppBuilder(channel::InvokeKey key) : key_(std::move(key)) {}
  channel::InvokeKey key_;
  std::vector<ServiceEntry> services_;
};

// Fills the internals script's markers; the values are written as JavaScript strings.
std::string render_internals_script(std::string_view invoke_key, std::string_view command_base,
                                    std::string_view window_label);

}  // namespace velkaro::lib
