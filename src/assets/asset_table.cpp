/*
 * Turns a request address into a response built from the compressed entries of a table.
 * answer_page_request cuts the address down to a path, decodes it and passes it to lookup_asset,
 * which tries up to four keys and decompresses the first entry found. The content type is then
 * worked out from the name and the unpacked bytes. Either step can fail with a text, which becomes
 * the body of a status 500 response.
 */
#include "assets/asset_table.hpp"

#include <brotli/decode.h>

#include "common/headers.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace velkaro::assets {
namespace {

using common::iequals;

// The length test comes first so that the comparison stays inside the span; input shorter than the
// pattern is no match. The cast matters where char is signed: 0xff would be -1 there and not equal
// 255.
bool starts_with_bytes(std::span<const std::uint8_t> bytes, std::string_view magic,
                       std::size_t offset = 0) {
  if (bytes.size() < offset + magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), bytes.begin() + offset,
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

// Types recognised from leading bytes; "" when the bytes say nothing.
std::string_view sniff(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  struct Magic {
    std::string_view bytes;
    std::string_view type;
  };
  // The `sv` suffix keeps the full length of patterns that contain zero bytes. Converted from a
  // plain literal, a pattern that starts with zero would be empty and match everything.
  static constexpr std::array<Magic, 12> kMagic = {{
      {"\x89PNG\r\n\x1a\n"sv, "image/png"},
      {"\xff\xd8\xff"sv, "image/jpeg"},
      {"GIF87a"sv, "image/gif"},
      {"GIF89a"sv, "image/gif"},
      {"%PDF-"sv, "application/pdf"},
      {"wOFF"sv, "font/woff"},
      {"wOF2"sv, "font/woff2"},
      {"OTTO"sv, "font/otf"},
      {"\x00\x01\x00\x00\x00"sv, "font/ttf"},
      {"\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
      {"\x1f\x8b\x08"sv, "application/gzip"},
      {"\x00\x61\x73\x6d"sv, "application/wasm"},
  }};
  for (const auto& m : kMagic) {
    if (starts_with_bytes(bytes, m.bytes)) return m.type;
  }
  // Bytes 4 to 7 hold the RIFF chunk size, which varies by file, so only the two tags around it
  // are compared.
  if (starts_with_bytes(bytes, "RIFF") && starts_with_bytes(bytes, "WEBP", 8)) return "image/webp";
  return {};
}

std::string_view extension_of(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  return name.substr(dot + 1);
}

std::string type_by_extension(std::string_view path) {
  const auto ext_raw = extension_of(path);
  // A null pointer means the name has no dot at all. A name ending in a dot gives an empty view
  // into the path instead, which matches no table entry and becomes "text/html".
  if (ext_raw.data() == nullptr) return "application/octet-stream";
  std::string ext(ext_raw);
  std::ranges::transform(ext, ext.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  struct Entry {
    std::string_view ext, type;
  };
  static constexpr std::array<Entry, 20> kTable = {{
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
      // The front end ships its web fonts; "text/html" would make the view reject them.
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
  }};
  for (const auto& e : kTable) {
    if (e.ext == ext) return std::string(e.type);
  }
  return "text/html";
}

std::expected<std::vector<std::uint8_t>, std::string> decompress(const AssetEntry& entry) {
  // The decoder gets `size` as the room available and sets it to the bytes written. Comparing it
  // with plain_size catches output that is too short; output that needs more room fails in the
  // decoder.
  std::vector<std::uint8_t> out(entry.plain_size);
  std::size_t size = out.size();
  const auto result =
      BrotliDecoderDecompress(entry.brotli.size(), entry.brotli.data(), &size, out.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != entry.plain_size) {
    return std::unexpected("asset could not be decompressed: " + std::string(entry.path));
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

AssetTable::AssetTable(std::vector<AssetEntry> entries, std::vector<std::string> script_hashes)
    : entries_(std::move(entries)), script_hashes_(std::move(script_hashes)) {
  // find does a binary search by path, so this order must hold before the first lookup.
  std::ranges::sort(entries_, {}, &AssetEntry::path);
}

const AssetEntry* AssetTable::find(std::string_view key) const {
  const auto it = std::ranges::lower_bound(entries_, key, {}, &AssetEntry::path);
  // lower_bound gives the first path not below the key, which may be a different one. The pointer
  // refers to the table's own entry.
  return it != entries_.end() && it->path == key ? &*it : nullptr;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist: in "a%4" i + 2 is 3, equal to the size, so the percent sign is
    // copied unchanged. "%41" gives 4 * 16 + 1 = 65, the letter A, and i skips the digits.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  if (iequals(extension_of(path), "svg")) return "image/svg+xml";
  if (const auto sniffed = sniff(bytes); !sniffed.empty()) return std::string(sniffed);
  return type_by_extension(path);
}

std::expected<Asset, std::string> lookup_asset(const AssetTable& table, std::string_view path) {
  const std::string p(path);
  // For "docs" the keys are /docs, /docs.html, /docs/index.html and /index.html. The last does not
  // depend on the path, so an unknown address gets the start page if the table has one.
  const std::array<std::string, 4> candidates = {"/" + p, "/" + p + ".html",
                                                 "/" + p + "/index.html", "/index.html"};
  for (const auto& key : candidates) {
    const AssetEntry* entry = table.find(key);
    if (entry == nullptr) continue;
    auto bytes = decompress(*entry);
    // An entry that fails to decompress ends the lookup; later candidates are not tried.
    if (!bytes) return std::unexpected(bytes.error());
    Asset asset{key, std::move(*bytes), {}};
    asset.content_type = content_type_for(asset.path, asset.bytes);
    return asset;
  }
  return std::unexpected("asset not found: " + p);
}

std::string_view HttpResponse::header(std::string_view name) const {
  return common::find_header(headers, name).value_or(std::string_view{});
}

HttpResponse answer_page_request(const AssetTable& table, std::string_view uri) {
  // Query and fragment play no part in the lookup.
  uri = uri.substr(0, uri.find_first_of("?#"));
  // Strip the origin, keeping the path with its leading "/".
  if (const auto scheme_end = uri.find("://"); scheme_end != std::string_view::npos) {
    const auto path_start = uri.find('/', scheme_end + 3);
    uri = path_start == std::string_view::npos ? std::string_view{} : uri.substr(path_start);
  }
  if (uri.ends_with('/')) uri.remove_suffix(1);
  // Decoding comes after the cut at "?" and "#", so an escaped %3F stays part of the path.
  std::string path = percent_decode(uri);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  HttpResponse response;
  auto asset = lookup_asset(table, path);
  if (!asset) {
    // Reached when not even /index.html is in the table, or when decompression failed.
    response.status = 500;
    response.headers = {{"Content-Type", "text/plain"},
                        {"Access-Control-Allow-Origin", std::string(kPageOrigin)}};
    response.body.assign(asset.error().begin(), asset.error().end());
    return response;
  }
  response.headers = {{"Content-Type", asset->content_type},
                      {"Access-Control-Allow-Origin", std::string(kPageOrigin)}};
  response.body = std::move(asset->bytes);
  return response;
}

}  // namespace velkaro::assets
