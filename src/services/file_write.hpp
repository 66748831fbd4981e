#pragma once
// Writing a file for the fs service without ever leaving it half-written.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "access/link_free_open.hpp"
#include "platform/platform.hpp"

namespace velkaro::services {

struct FileWriteOptions {
  bool append = false;
  bool create = true;                 // create the file when it does not exist
  bool create_new = false;            // fail when it exists
  std::optional<std::uint32_t> mode;  // asked permission bits of a created or replaced file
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

// A file written whole beside `target` and given the target's name only by `commit`: whatever
// happens before, the target keeps its old contents (or stays absent). Where the file system
// allows it the new file has no name at all until then (O_TMPFILE), so a process killed midway
// leaves nothing behind; elsewhere it has a hidden temporary name, removed again on every
// failure. Replacing an existing file gives even an unnamed file that hidden name for an
// instant. The new file is claimed (see common/file_claim.hpp) until it has the target's name,
// so that a temporary file a killed process left can be told from one in use (see
// remove_abandoned_replacements). It keeps its own handle on the target's folder, so it may
// outlive the `FileIn` it was made from.
class FileReplacement {
 public:
  enum class Temporary { unnamed_where_possible, named };

  // Checks the target as a replacing write does (a folder, pipe or device refused; an existing
  // file with `create_new`; a missing one without `create`) and creates the new file.
  static std::expected<FileReplacement, std::string> begin(
      const FileIn& target, const FileWriteOptions& options,
      Temporary temporary = Temporary::unnamed_where_possible);
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Adds `data` at the end. A failure drops the file: nothing can be committed after it.
  std::expected<void, std::string> write(std::span<const std::uint8_t> data);
  // Flushes the file, sets its mode and gives it the target's name, replacing the target at
  // once (or only where no file has that name when it must be new); on failure the new file is
  // dropped.
  std::expected<void, std::string> commit();
  // Drops the new file; the target stays as it was.
  void discard();

 private:
  FileReplacement() = default;
  std::expected<void, std::string> fail(int err);
  int name_unnamed_file();
  int name_named_file();

  access::Fd folder_;
  access::Fd file_;
  std::string temp_name_;  // empty for a file without a name
  std::string name_;
  std::filesystem::path path_;
  bool create_new_ = false;
  std::optional<std::uint32_t> final_mode_;  // set on the file before it is named
  bool open_ = false;                        // the new file exists and may be committed
};

// Removes from the application's folders, and the folders below them, the hidden temporary
// files of replacing writes that no running process is making (a process killed in the middle
// of a write leaves its file). Only files named as `FileReplacement` names them; the web view's
// data folder is left alone.
void remove_abandoned_replacements(const platform::AppFolders& folders);

// The permission bits a file gets for a `mode` asked by the page: only the read, write and
// execute bits (never set-user-id, set-group-id or sticky), less the process's umask.
mode_t permitted_mode(std::uint32_t requested);

// Replacing writes go to a new file in the same folder (see `FileReplacement`) that is
// flushed and then takes the target's name at once, so a crash leaves the old or the new
// contents.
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
