// Checks the table compiled from the real front-end build.
#include <gtest/gtest.h>

#include "assets/asset_table.hpp"
#include "assets/script_hash.hpp"

namespace velkaro::assets {
namespace {

TEST(EmbeddedAssets, EveryEntryDecompressesAndScriptsAreHashedInPathOrder) {
  const AssetTable table = embedded_asset_table();
  ASSERT_NE(table.find("/index.html"), nullptr);

  std::vector<std::string> expected_hashes;
  std::string previous;
  for (const auto& entry : table.entries()) {
    // Strictly less, so a duplicate path fails as well as a misplaced one. As previous starts
    // empty, an empty first path fails too.
    EXPECT_LT(previous, entry.path);
    previous = entry.path;
    // Table paths begin with a slash, while lookup_asset is given the path without it:
    // "/index.html" is looked up as "index.html".
    const std::string path(entry.path.substr(1));
    const auto asset = lookup_asset(table, path);
    ASSERT_TRUE(asset) << asset.error();
    EXPECT_EQ(asset->path, entry.path);
    EXPECT_EQ(asset->bytes.size(), entry.plain_size);
    if (entry.path.ends_with(".js")) {
      // Hashed over the decompressed bytes and gathered in table order, so the comparison after
      // the loop checks the order as well as the values.
      expected_hashes.push_back(script_hash(asset->bytes));
      EXPECT_EQ(asset->content_type, "text/javascript");
    }
    if (entry.path.ends_with(".woff2")) EXPECT_EQ(asset->content_type, "font/woff2");
  }
  EXPECT_EQ(std::vector<std::string>(table.script_hashes().begin(), table.script_hashes().end()),
            expected_hashes);

  const auto page = answer_page_request(table, "velkaro://app/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.header("Content-Type"), "text/html");
}

}  // namespace
}  // namespace velkaro::assets
