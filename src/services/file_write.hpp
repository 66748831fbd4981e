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

// A file written whole under a temporary name beside `target` and given the target's name only
// by `commit`: whatever happens before, the target keeps its old contents (or stays absent).
// Dropped uncommitted, or after a failed write, the temporary file is removed. It keeps its own
// handle on the target's folder, so it may outlive the `FileIn` it was made from.
class FileReplacement {
 public:
  // Checks the target as a replacing write does (a folder, pipe or device refused; an existing
  // file with `create_new`; a missing one without `create`) and creates the temporary file.
  static std::expected<FileReplacement, std::string> begin(const FileIn& target,
                                                           const FileWriteOptions& options);
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Adds `data` at the end. A failure drops the file: nothing can be committed after it.
  std::expected<void, std::string> write(std::span<const std::uint8_t> data);
  // Flushes the file, sets its mode and moves it over the target (or links it there when it
  // must be new); on failure the temporary file is removed.
  std::expected<void, std::string> commit();
  // Removes the temporary file; the target stays as it was.
  void discard();

 private:
  FileReplacement() = default;
  std::expected<void, std::string> fail(int err);

  access::Fd folder_;
  access::Fd file_;
  std::string temp_name_;
  std::string name_;
  std::filesystem::path path_;
  bool create_new_ = false;
  std::optional<std::uint32_t> final_mode_;  // set on the file before it is named
  bool open_ = false;                        // the temporary file exists and may be committed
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
