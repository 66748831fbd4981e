/*
 * Turns the compiled-in JSON texts into one ApplicationContext. The application JSON supplies the
 * identity, windows and icon, the version text is split into its parts, and the permissions JSON
 * becomes the access table. Parsing stops at the first bad value by throwing, and
 * build_app_context converts JSON errors so that callers see std::runtime_error for any malformed
 * constant.
 */
#include "services/application_context.hpp"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "services/compiled_config.hpp"

namespace velkaro::services {
namespace {

using nlohmann::json;

std::uint64_t parse_number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit without an error, so the end check is what refuses
  // "12a". A sign, a space or a value beyond 64 bits is refused too.
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) {
    throw std::runtime_error("invalid version number: " + std::string(text));
  }
  return value;
}

// Splits from the back: "1.2.3-rc.1+b-7" first gives build "b-7", then pre "rc.1", then 1, 2 and
// 3. Cutting the build off first keeps its dash from being taken for the start of the pre-release,
// and cutting both keeps their dots out of the dot search.
SemVer parse_semver(std::string_view text) {
  SemVer v;
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    v.build = text.substr(plus + 1);
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    v.pre = text.substr(dash + 1);
    text = text.substr(0, dash);
  }
  const auto dot1 = text.find('.');
  const auto dot2 = dot1 == std::string_view::npos ? dot1 : text.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos)
    throw std::runtime_error("invalid version: " + std::string(text));
  v.major = parse_number(text.substr(0, dot1));
  v.minor = parse_number(text.substr(dot1 + 1, dot2 - dot1 - 1));
  v.patch = parse_number(text.substr(dot2 + 1));
  return v;
}

// Only the label is required. Other absent keys keep the WindowSettings defaults, while a key of
// the wrong type throws a JSON exception.
WindowSettings parse_window(const json& w) {
  WindowSettings s;
  s.label = w.at("label").get<std::string>();
  s.title = w.value("title", std::string{});
  s.url = w.value("url", s.url);
  s.width = w.value("width", s.width);
  s.height = w.value("height", s.height);
  // The limits have no default value; an absent key leaves the optional empty, meaning no limit
  // was configured.
  if (w.contains("minWidth")) s.min_width = w.at("minWidth").get<double>();
  if (w.contains("minHeight")) s.min_height = w.at("minHeight").get<double>();
  if (w.contains("maxWidth")) s.max_width = w.at("maxWidth").get<double>();
  if (w.contains("maxHeight")) s.max_height = w.at("maxHeight").get<double>();
  s.center = w.value("center", s.center);
  s.decorations = w.value("decorations", s.decorations);
  s.resizable = w.value("resizable", s.resizable);
  s.maximizable = w.value("maximizable", s.maximizable);
  s.minimizable = w.value("minimizable", s.minimizable);
  s.closable = w.value("closable", s.closable);
  s.visible = w.value("visible", s.visible);
  s.focus = w.value("focus", s.focus);
  s.shadow = w.value("shadow", s.shadow);
  s.drag_drop_enabled = w.value("dragDropEnabled", s.drag_drop_enabled);
  s.use_https_scheme = w.value("useHttpsScheme", s.use_https_scheme);
  return s;
}

// Each character of a pixel row is a palette key for one RGBA colour, so 2 rows of 3 characters
// give width 3, height 2 and 24 bytes. A character without a palette entry throws.
WindowIcon parse_icon(const json& icon) {
  const auto& palette = icon.at("palette");
  const auto rows = icon.at("pixels").get<std::vector<std::string>>();
  WindowIcon out;
  out.height = static_cast<std::uint32_t>(rows.size());
  out.width = rows.empty() ? 0 : static_cast<std::uint32_t>(rows.front().size());
  for (const auto& row : rows) {
    // The first row sets the width; a row of another length would shift all pixels after it, as
    // rgba stores no row boundaries.
    if (row.size() != out.width) throw std::runtime_error("window icon rows differ in width");
    for (char c : row) {
      const auto rgba = palette.at(std::string(1, c)).get<std::vector<std::uint8_t>>();
      if (rgba.size() != 4) throw std::runtime_error("window icon colour needs 4 channels");
      out.rgba.insert(out.rgba.end(), rgba.begin(), rgba.end());
    }
  }
  return out;
}

}  // namespace

ApplicationContext build_app_context(assets::AssetTable assets) {
  try {
    const auto app = json::parse(compiled_application_json());
    ShellConfig config;
    config.product_name = app.at("productName").get<std::string>();
    config.version = app.at("version").get<std::string>();
    config.identifier = app.at("identifier").get<std::string>();
    for (const auto& w : app.at("windows")) config.windows.push_back(parse_window(w));
    // ApplicationContext::main_window() takes the first element unchecked, so the list must not be
    // empty.
    if (config.windows.empty()) throw std::runtime_error("no window configured");
    config.development_url = app.value("developmentUrl", std::string{});
    config.frontend_directory = app.value("frontendDirectory", std::string{});
    config.bundle_icons = app.value("bundleIcons", std::vector<std::string>{});

    // Has to come before the return statement, which moves config away while this still reads its
    // name and version.
    PackageMetadata package{config.product_name, parse_semver(config.version)};
    auto access = access::AccessTable::from_json(compiled_permissions_json());
    if (!access) throw std::runtime_error(access.error());

    return ApplicationContext{std::move(config), std::move(package),
                              parse_icon(app.at("windowIcon")), std::move(*access),
                              std::make_unique<assets::AssetTable>(std::move(assets))};
  } catch (const json::exception& e) {
    // Only JSON exceptions are rewrapped; the runtime_errors thrown above pass through with their
    // own text.
    throw std::runtime_error(std::string("invalid application configuration: ") + e.what());
  }
}

}  // namespace velkaro::services
