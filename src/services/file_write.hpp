#pragma once
// Writing a file for the fs service without ever leaving it half-written.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "access/link_free_open.hpp"

namespace velkaro::services {

struct FileWriteOptions {
  bool append = false;
  bool create = true;                 // create the file when it does not exist
  bool create_new = false;            // fail when it exists
  std::optional<std::uint32_t> mode;  // permission bits of a created or replaced file
};

// Reads the JSON text of the `options` header; absent or unreadable text gives
// the defaults (create if needed, replace the contents).
FileWriteOptions parse_write_options(std::string_view json_text);

// A file named inside an open folder: `folder` is the folder's descriptor (opened without
// following links), `name` one path component; `path` only names it in messages. Whatever
// is done acts inside that folder, never where a link would lead.
struct FileIn {
  int folder;
  std::string name;
  std::filesystem::path path;
};

// Replacing writes go to a temporary file in the same folder that is flushed and
// then renamed over the target, so a crash leaves the old or the new contents.
// Appending writes in place. A link in the last part is never followed.
std::expected<void, std::string> write_file(const FileIn& target,
                                            std::span<const std::uint8_t> data,
                                            const FileWriteOptions& options);
std::expected<std::vector<std::uint8_t>, std::string> read_file(const FileIn& target);
// The regular file `target` opened for reading (a link, folder or device refused).
std::expected<access::Fd, std::string> open_for_reading(const FileIn& target);

// The same for a normalised absolute path, whose folder is opened without following links.
std::expected<void, std::string> write_file(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> data,
                                            const FileWriteOptions& options);
std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path);

}  // namespace velkaro::services
