/*
 * Builds the application context from a one-entry asset table and checks what comes out: the
 * product identity, the settings of the single main window and the pixels of the default icon. The
 * ASSERT lines guard the pointer and the sizes that later lines rely on, so a wrong result stops
 * the test before a null or out-of-range read.
 */
#include "services/application_context.hpp"

#include <gtest/gtest.h>

namespace velkaro::services {
namespace {

TEST(ApplicationContext, IdentityWindowAndIcon) {
  std::string key = "/index.html";
  const std::vector<std::uint8_t> compressed = {0x0f, 0x00, 0x80, 0x61, 0x03};
  auto context = build_app_context(assets::AssetTable({{key, compressed, 1}}, {"'sha256-x'"}));

  EXPECT_EQ(context.config.product_name, "VELKARO");
  EXPECT_EQ(context.config.version, "1.1.0");
  EXPECT_EQ(context.package.version.major, 1u);
  EXPECT_EQ(context.package.version.minor, 1u);
  EXPECT_EQ(context.package.version.patch, 0u);
  EXPECT_EQ(context.config.identifier, "mg.velkaro.app");
  EXPECT_FALSE(context.config.content_security_policy);
  ASSERT_NE(context.assets, nullptr);
  EXPECT_NE(context.assets->find("/index.html"), nullptr);

  ASSERT_EQ(context.config.windows.size(), 1u);
  const auto& w = context.main_window();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "VELKARO");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 820);
  EXPECT_EQ(w.min_width, 1100);
  EXPECT_EQ(w.min_height, 700);
  EXPECT_FALSE(w.max_width);
  EXPECT_TRUE(w.center);
  EXPECT_FALSE(w.decorations);
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable);
  EXPECT_TRUE(w.visible && w.focus && w.shadow && w.drag_drop_enabled);
  EXPECT_FALSE(w.use_https_scheme);

  // 16 × 16 RGBA, mostly green with some white.
  const auto& icon = context.default_window_icon;
  ASSERT_EQ(icon.width, 16u);
  ASSERT_EQ(icon.height, 16u);
  // Four bytes per pixel: 16 × 16 × 4 = 1024. The loop reads up to i + 3, so this must hold first.
  ASSERT_EQ(icon.rgba.size(), 1024u);
  int green = 0, white = 0;
  for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
    const auto r = icon.rgba[i], g = icon.rgba[i + 1], b = icon.rgba[i + 2], a = icon.rgba[i + 3];
    // The sums are computed as int and cannot wrap: with r = 230 the bound is 270, which no green
    // byte reaches.
    if (a == 255 && g > r + 40 && g > b + 40) ++green;
    if (a == 255 && r == 255 && g == 255 && b == 255) ++white;
  }
  // More than half of the 256 pixels.
  EXPECT_GT(green, 128);
  EXPECT_GT(white, 10);
  EXPECT_LT(white, green);
}

}  // namespace
}  // namespace velkaro::services
