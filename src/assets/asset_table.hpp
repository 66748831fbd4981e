#pragma once
// The front end's build output, Brotli-compressed and compiled into the program
// by tools/embed_assets (library `velkaro_assets`), and the page protocol that
// serves it to the web view.
//
// Page origin: `kPageOrigin` ("velkaro://app"); the start page is
// "velkaro://app/index.html". The backend registers the scheme `kPageScheme` as
// secure and CORS-enabled and hands every request of that scheme either to
// `answer_page_request` or, for paths under `channel::kCommandPathPrefix`, to the
// command channel (see channel/command_channel.hpp).

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkaro::assets {

inline constexpr std::string_view kPageScheme = "velkaro";
inline constexpr std::string_view kPageOrigin = "velkaro://app";

struct AssetEntry {
  std::string_view path;                 // key, begins with "/", e.g. "/assets/x.js"
  std::span<const std::uint8_t> brotli;  // compressed bytes
  std::size_t plain_size = 0;            // size after decompression
};

// Read-only lookup over entries sorted by path (ascending byte order), plus the
// script hashes ("'sha256-<base64>'", one per ".js" entry, in path order). The
// hashes would feed a content-security policy; there is none, so they are carried
// but unused. Move-only: built once by `run`, then moved into the context.
class AssetTable {
 public:
  AssetTable(std::vector<AssetEntry> entries, std::vector<std::string> script_hashes);
  AssetTable(AssetTable&&) noexcept = default;
  AssetTable& operator=(AssetTable&&) noexcept = default;
  AssetTable(const AssetTable&) = delete;
  AssetTable& operator=(const AssetTable&) = delete;

  const AssetEntry* find(std::string_view key) const;  // exact key, or nullptr
  std::span<const AssetEntry> entries() const { return entries_; }
  std::span<const std::string> script_hashes() const { return script_hashes_; }

 private:
  std::vector<AssetEntry> entries_;
  std::vector<std::string> script_hashes_;
};

// The table compiled into the program (defined by the generated source).
AssetTable embedded_asset_table();

struct Asset {
  std::string path;  // the key that was found, e.g. "/index.html"
  std::vector<std::uint8_t> bytes;
  std::string content_type;
};

// Looks up a decoded request path ("" or "assets/x.js", no leading "/") with the
// fallbacks path + ".html", path + "/index.html", "index.html"; decompresses.
// Error: "asset not found: <path>".
std::expected<Asset, std::string> lookup_asset(const AssetTable& table, std::string_view path);

// Content type: ".svg" by extension; else sniffed from the leading bytes; else
// (unknown or plain text) by extension.
std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // includes Content-Type
  std::vector<std::uint8_t> body;

  std::string_view header(std::string_view name) const;  // case-insensitive, "" if absent
};

// Answers one request of the page protocol. `uri` is the full request address
// ("velkaro://app/assets/x.js?v=1#top") or just its path ("/assets/x.js").
// Pure and thread-safe: the backend may call it on a worker thread.
HttpResponse answer_page_request(const AssetTable& table, std::string_view uri);

// Percent-decoding shared by the page protocol and the command channel;
// invalid escapes are kept as they stand.
std::string percent_decode(std::string_view text);

}  // namespace velkaro::assets
