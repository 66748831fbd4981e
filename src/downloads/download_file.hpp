#pragma once
// Where a document downloaded by the page is saved. The web view writes it in a private
// folder beside the download folder's files; once complete it takes its name in one step:
// the first free name is created exclusively, then the written file is renamed over it. Two
// downloads started together never share a file, nothing is replaced, and a name never shows
// a half-written document.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace velkaro::downloads {

// Creates, empty, the first of `name`, "name (1)", "name (2)"… (see numbered_name) that
// does not exist in `folder`, and returns its path. The creation itself is the test: a name
// another download took a moment earlier, or any existing entry, a link included, is
// skipped. Fails with the system's error when a file cannot be created there.
std::expected<std::filesystem::path, std::error_code> create_unused_file(
    const std::filesystem::path& folder, std::string_view name);

// One download in progress; its private folder is removed with it.
class StagedDownload {
 public:
  // A private folder for the download of `name` in `folder`, which must exist.
  static std::expected<StagedDownload, std::error_code> create(std::filesystem::path folder,
                                                               std::string name);

  StagedDownload(StagedDownload&& other) noexcept;
  StagedDownload& operator=(StagedDownload&& other) noexcept;
  StagedDownload(const StagedDownload&) = delete;
  StagedDownload& operator=(const StagedDownload&) = delete;
  ~StagedDownload();

  // Where the web view is to write the document: a path that does not exist yet.
  std::filesystem::path staging_path() const;

  // Gives the written document the first free name in the folder; its path. When that
  // fails, the document is left where it was written, for the user to find.
  std::expected<std::filesystem::path, std::error_code> move_into_place();

 private:
  StagedDownload(std::filesystem::path folder, std::string name, std::filesystem::path staging);
  void remove_staging();

  std::filesystem::path folder_;
  std::string name_;
  std::filesystem::path staging_;  // the private folder; empty once removed or moved from
};

}  // namespace velkaro::downloads
