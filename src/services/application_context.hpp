#pragma once
// The compiled-in identity, window settings, permission set and embedded files
// the shell is built from. Produced once by `build_app_context` on the context
// thread, then moved into the application.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "access/access_table.hpp"
#include "assets/asset_table.hpp"

namespace velkaro::services {

struct WindowSettings {
  std::string label = "main";
  std::string title;
  std::string url = "index.html";
  double width = 800, height = 600;  // inner size, logical pixels
  std::optional<double> min_width, min_height, max_width, max_height;
  bool center = false;
  bool decorations = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool visible = true, focus = true, shadow = true, drag_drop_enabled = true;
  bool transparent = false, maximized = false, fullscreen = false, always_on_top = false,
       always_on_bottom = false, skip_taskbar = false, zoom_hotkeys_enabled = false;
  bool use_https_scheme = false;
};

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre, build;
};

struct ShellConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowSettings> windows;
  std::string development_url;
  std::string frontend_directory;
  std::vector<std::string> bundle_icons;
  std::optional<std::string> content_security_policy;  // none
};

struct PackageMetadata {
  std::string name;
  SemVer version;
};

struct WindowIcon {
  std::vector<std::uint8_t> rgba;  // 4 bytes per pixel, row by row
  std::uint32_t width = 0, height = 0;
};

struct ApplicationContext {
  ShellConfig config;
  PackageMetadata package;
  WindowIcon default_window_icon;
  access::AccessTable access;
  std::unique_ptr<assets::AssetTable> assets;  // boxed: the table is large and move-only

  const WindowSettings& main_window() const { return config.windows.front(); }
};

// Assembles the compiled-in constants. Throws std::runtime_error only if a
// compiled-in constant does not parse (a build mistake caught by the tests).
ApplicationContext build_app_context(assets::AssetTable assets);

}  // namespace velkaro::services
