/*
 * Collects services and turns them into the list of scripts to inject into a page. with_defaults()
 * generates the invoke key first, so a builder cannot be obtained from it without one.
 * page_scripts() then fills that key, the command base and the window label into the internals
 * template and adds the other scripts behind it.
 */
#include "lib/app_builder.hpp"

#include <utility>

#include "assets/asset_table.hpp"
#include "channel/command_channel.hpp"
#include "lib/page_scripts_source.hpp"

namespace velkaro::lib {

namespace {

// The values are constants or Z85 text, but escape anyway so that no value can end
// the string literal it is placed in.
std::string js_string_content(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be
    // negative, count as a control character and be escaped. A '<' (0x3c) becomes \x3c.
    if (c == '\\' || c == '\'' || c == '"' || c == '<' || static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

void replace_marker(std::string& text, std::string_view marker, std::string_view value) {
  // Replaces the first occurrence only; a text without the marker stays as it is.
  const auto at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), js_string_content(value));
}

}  // namespace

std::expected<AppBuilder, std::string> AppBuilder::with_defaults() {
  auto key = channel::InvokeKey::generate();
  if (!key) return std::unexpected(key.error());
  return AppBuilder(std::move(*key));
}

AppBuilder& AppBuilder::register_service(std::string name, std::optional<std::string_view> script) {
  // The script is stored as a view, so its characters must outlive the builder's use of it.
  services_.push_back(ServiceEntry{std::move(name), script});
  return *this;
}

std::vector<std::string> AppBuilder::page_scripts(std::string_view window_label) const {
  std::string command_base{assets::kPageOrigin};
  command_base += channel::kCommandPathPrefix;
  std::vector<std::string> scripts;
  // Goes first, so that the scripts after it can rely on the internals object.
  scripts.push_back(render_internals_script(key_.text(), command_base, window_label));
  scripts.emplace_back(scripts::drag_region);
  for (const auto& service : services_) {
    if (service.script) scripts.emplace_back(*service.script);
  }
  return scripts;
}

std::string render_internals_script(std::string_view invoke_key, std::string_view command_base,
                                    std::string_view window_label) {
  std::string text{scripts::internals};
  replace_marker(text, "@INVOKE_KEY@", invoke_key);
  replace_marker(text, "@COMMAND_BASE@", command_base);
  replace_marker(text, "@WINDOW_LABEL@", window_label);
  return text;
}

}  // namespace velkaro::lib
