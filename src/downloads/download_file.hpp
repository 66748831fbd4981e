#pragma once
// Where a document downloaded by the page is saved. The web view writes it in a private
// folder beside the download folder's files; once complete it takes the first free name in one
// step that never replaces a file, so that the name only ever shows the whole document. Two
// downloads started together never share a file, and a private folder that a killed process
// left is removed at the next start.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "access/link_free_open.hpp"

namespace velkaro::downloads {

// How a finished document takes its name, best first; none replaces a file. The first two
// give the name to the whole document at once. The last reserves the name, empty, and then
// renames the document over it: only for a file system that has neither of the others, as a
// process killed in between leaves the name empty.
enum class Naming { rename_without_replacing, hard_link, reserve_then_rename };

// Gives the file `from` the first of `name`, "name (1)", "name (2)"… (see numbered_name) that
// does not exist in `folder`, and returns its path. Any existing entry, a link included, is a
// taken name, as is one another download took a moment earlier. Starts with `naming` and goes
// down the list where the file system does not support it. Fails with the system's error;
// `from` is then left as it was.
std::expected<std::filesystem::path, std::error_code> give_unused_name(
    const std::filesystem::path& from, const std::filesystem::path& folder, std::string_view name,
    Naming naming = Naming::rename_without_replacing);

// One download in progress; its private folder is removed with it. The folder is claimed (see
// common/file_claim.hpp) for as long as this object lives.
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
  // fails, the document is left where it was written, until the program's next start.
  std::expected<std::filesystem::path, std::error_code> move_into_place(
      Naming naming = Naming::rename_without_replacing);

 private:
  StagedDownload(std::filesystem::path folder, std::string name, std::filesystem::path staging,
                 access::Fd claim);
  void remove_staging();

  std::filesystem::path folder_;
  std::string name_;
  std::filesystem::path staging_;  // the private folder; empty once removed or moved from
  access::Fd claim_;               // held while the private folder is in use
};

// Removes from `folder` the private folders of downloads that no running process is writing
// (a process killed during a download leaves its folder, document included). Nothing else is
// touched: only folders named as this program names them.
void remove_abandoned_downloads(const std::filesystem::path& folder);

}  // namespace velkaro::downloads
