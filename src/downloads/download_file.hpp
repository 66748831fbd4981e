#pragma once
// The file a document downloaded by the page is saved to: chosen and created in one step,
// so that two downloads started together never share a file and nothing is replaced.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace velkaro::downloads {

// A file made to hold a name, and which file it is, to tell it from a later one of that name.
struct CreatedFile {
  std::filesystem::path path;
  dev_t device = 0;
  ino_t inode = 0;
};

// Creates, empty, the first of `name`, "name (1)", "name (2)"… (see numbered_name) that
// does not exist in `folder`, and returns its path. The creation itself is the test: a name
// another download took a moment earlier, or any existing entry, a link included, is
// skipped. Fails with the system's error when a file cannot be created there.
std::expected<CreatedFile, std::error_code> create_unused_file(const std::filesystem::path& folder,
                                                               std::string_view name);

// Removes `file` if it is still the one created and still empty: the download that was to
// fill it failed.
void remove_if_unfilled(const CreatedFile& file);

}  // namespace velkaro::downloads
