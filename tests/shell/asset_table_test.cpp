/*
 * Checks how a page request becomes an answer: the URI is reduced to a path, looked up in a table
 * of Brotli-compressed files with fallbacks, and the decompressed bytes go out with a content type
 * and an origin header. The fixture compresses its own small files to fill the table. Content type
 * choice, script hashes and percent decoding are also tested directly, without a table.
 */
#include "assets/asset_table.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <array>
#include <list>

#include "assets/script_hash.hpp"

namespace velkaro::assets {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }
std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Far from a whole image: these leading bytes are enough for the content to be recognised.
const std::vector<std::uint8_t> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};

// A small front end: the page, a bundle, a style sheet, a page icon, a font and a
// sub-page reachable through the ".html" and "/index.html" fallbacks.
class AssetTableTest : public ::testing::Test {
 protected:
  AssetTableTest() : table_(make_entries(), {}) {}

  std::vector<AssetEntry> make_entries() {
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
        {"/index.html", bytes_of("<!doctype html><title>VELKARO</title>")},
        {"/assets/index-abc.js", bytes_of("console.log('bundle')")},
        {"/assets/index-abc.css", bytes_of("body{margin:0}")},
        {"/assets/favicon-x.png", kPng},
        {"/assets/font-x.woff2", bytes_of("wOF2\x00\x01rest")},
        {"/aide.html", bytes_of("<p>aide</p>")},
        {"/docs/index.html", bytes_of("<p>docs</p>")},
        {"/assets/été.txt", bytes_of("accents")},
    };
    std::vector<AssetEntry> entries;
    for (const auto& [path, plain] : files) {
      // The size variable goes in as the buffer's capacity and comes back as the number of bytes
      // written. The resize has to precede push_back, or the entry would be given the unused tail
      // too.
      auto& compressed = storage_.emplace_back(BrotliEncoderMaxCompressedSize(plain.size()) + 16);
      std::size_t size = compressed.size();
      // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in
      // a function that returns one.
      EXPECT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, plain.size(), plain.data(),
                                        &size, compressed.data()));
      compressed.resize(size);
      entries.push_back({keys_.emplace_back(path), compressed, plain.size()});
    }
    return entries;
  }

  // Both lists must stay declared before table_, whose initialiser runs make_entries() and appends
  // to them. A std::list also keeps the addresses of its elements while it grows, which a vector
  // would not.
  std::list<std::vector<std::uint8_t>> storage_;
  std::list<std::string> keys_;
  AssetTable table_;
};

TEST_F(AssetTableTest, PageRequestsFindTheirFile) {
  struct Case {
    std::string_view uri;
    std::string_view body;
    std::string_view type;
  };
  // The first three rows all lead to /index.html. Query and fragment are cut before the lookup, so
  // "index-abc.js?v=2#top" finds /assets/index-abc.js; "aide" is found as /aide.html and "docs/"
  // as /docs/index.html. Escapes are decoded first: each %C3%A9 becomes one "é".
  const std::array<Case, 10> cases = {{
      {"velkaro://app/", "<!doctype html><title>VELKARO</title>", "text/html"},
      {"velkaro://app", "<!doctype html><title>VELKARO</title>", "text/html"},
      {"", "<!doctype html><title>VELKARO</title>", "text/html"},
      {"velkaro://app/index.html?restored=1718000000000", "<!doctype html><title>VELKARO</title>",
       "text/html"},
      {"velkaro://app/assets/index-abc.js?v=2#top", "console.log('bundle')", "text/javascript"},
      {"/assets/index-abc.css", "body{margin:0}", "text/css"},
      {"velkaro://app/aide", "<p>aide</p>", "text/html"},
      {"velkaro://app/docs/", "<p>docs</p>", "text/html"},
      {"velkaro://app/assets/%C3%A9t%C3%A9.txt", "accents", "text/plain"},
      // Nothing behind the path, nor with ".html" or "/index.html": the page itself.
      {"velkaro://app/ventes/123", "<!doctype html><title>VELKARO</title>", "text/html"},
  }};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    const auto response = answer_page_request(table_, c.uri);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(text_of(response.body), c.body);
    EXPECT_EQ(response.header("Content-Type"), c.type);
    // Asked for in lower case here and in mixed case further down, so header() has to ignore case.
    EXPECT_EQ(response.header("access-control-allow-origin"), kPageOrigin);
    EXPECT_EQ(response.header("Content-Security-Policy"), "");
  }
}

TEST_F(AssetTableTest, IconIsServedAsPngFromItsContentAndFontsAsFonts) {
  auto icon = answer_page_request(table_, "velkaro://app/assets/favicon-x.png");
  EXPECT_EQ(icon.header("Content-Type"), "image/png");
  EXPECT_EQ(icon.body, kPng);
  EXPECT_EQ(answer_page_request(table_, "/assets/font-x.woff2").header("Content-Type"),
            "font/woff2");
}

TEST(AssetLookup, MissingPageAnswers500WithItsText) {
  const std::vector<std::uint8_t> compressed = {0x0f, 0x00, 0x80, 0x61, 0x03};  // "a"
  std::string key = "/assets/a.js";
  // This table has no /index.html, so even the last fallback finds nothing and the answer becomes
  // a 500.
  AssetTable table({{key, compressed, 1}}, {});
  const auto response = answer_page_request(table, "velkaro://app/nothing/here?x");
  EXPECT_EQ(response.status, 500);
  // The path is named without its leading slash and without the query.
  EXPECT_EQ(text_of(response.body), "asset not found: nothing/here");
  EXPECT_EQ(response.header("Access-Control-Allow-Origin"), kPageOrigin);
  EXPECT_EQ(text_of(answer_page_request(table, "/assets/a.js").body), "a");
}

TEST(ContentType, SniffingThenExtensionTable) {
  // The default content matches no known signature, which leaves the decision to the extension.
  const auto type = [](std::string_view path, std::string_view content = "plain text") {
    const std::vector<std::uint8_t> bytes(content.begin(), content.end());
    return content_type_for(path, bytes);
  };
  // An unknown extension gives text/html, while a name without any gives application/octet-stream.
  // The dot in "dir.v2/noextension" belongs to the folder and does not count. "A.JS" shows that
  // letter case is ignored.
  const std::array<std::pair<std::string_view, std::string_view>, 22> by_extension = {{
      {"a.css", "text/css"},
      {"a.less", "text/css"},
      {"a.sass", "text/css"},
      {"a.styl", "text/css"},
      {"a.csv", "text/csv"},
      {"a.html", "text/html"},
      {"a.ico", "image/vnd.microsoft.icon"},
      {"a.js", "text/javascript"},
      {"a.mjs", "text/javascript"},
      {"a.json", "application/json"},
      {"a.jsonld", "application/ld+json"},
      {"a.mp4", "video/mp4"},
      {"a.bin", "application/octet-stream"},
      {"a.rtf", "application/rtf"},
      {"a.svg", "image/svg+xml"},
      {"a.txt", "text/plain"},
      {"a.woff", "font/woff"},
      {"a.woff2", "font/woff2"},
      {"a.unknown", "text/html"},
      {"noextension", "application/octet-stream"},
      {"dir.v2/noextension", "application/octet-stream"},
      {"A.JS", "text/javascript"},
  }};
  for (const auto& [path, expected] : by_extension) EXPECT_EQ(type(path), expected) << path;

  // Content wins over the extension, except for ".svg".
  const std::string png(kPng.begin(), kPng.end());
  EXPECT_EQ(type("icon.bin", png), "image/png");
  EXPECT_EQ(type("noextension", png), "image/png");
  EXPECT_EQ(type("picture.svg", png), "image/svg+xml");
  EXPECT_EQ(type("photo.jpg", "\xff\xd8\xff\xe0"), "image/jpeg");
}

TEST(ScriptHash, DigestsAndFormMatchKnownValues) {
  const auto digest = [](std::string_view text) {
    return base64_encode(sha256(std::vector<std::uint8_t>(text.begin(), text.end())));
  };
  // Published SHA-256 vectors, including the two-block padding case.
  EXPECT_EQ(digest(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  EXPECT_EQ(digest("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  // These 56 bytes need one padding byte and eight length bytes more, 65 in all, so they spill
  // over a 64-byte block.
  EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE=");
  EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{'f', 'o'}), "Zm8=");
  EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{'f'}), "Zg==");

  const std::string js = "console.log(1)";
  const auto hash = script_hash(std::vector<std::uint8_t>(js.begin(), js.end()));
  // A 32-byte digest takes 44 base64 characters, the last one "="; with 8 for the opening quote
  // and "sha256-" and 1 for the closing quote that makes 53.
  EXPECT_EQ(hash.size(), 53u);
  EXPECT_TRUE(hash.starts_with("'sha256-"));
  EXPECT_TRUE(hash.ends_with("='"));
}

TEST(PercentDecode, DecodesValidEscapesOnly) {
  EXPECT_EQ(percent_decode("a%20b%2Fc"), "a b/c");
  EXPECT_EQ(percent_decode("100%"), "100%");
  // An escape needs two hexadecimal digits; "%zz" and the cut-off "%4" are kept as they stand
  // instead of failing.
  EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
  EXPECT_EQ(percent_decode("%C3%A9"), "\xc3\xa9");
}

}  // namespace
}  // namespace velkaro::assets
