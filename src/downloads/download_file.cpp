#include "downloads/download_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "common/file_claim.hpp"
#include "downloads/download_names.hpp"

namespace velkaro::downloads {

namespace {

constexpr std::string_view kStagingPrefix = ".telechargement-en-cours-";
// Inside each private folder; never a document's name, which has no leading dot.
constexpr const char* kClaimName = ".en-cours";

std::error_code error_of(int err) { return {err, std::generic_category()}; }
std::error_code last_error() { return error_of(errno); }

// A name mkdtemp gives from the prefix: six letters or digits.
bool is_staging_name(std::string_view name) {
  if (!name.starts_with(kStagingPrefix)) return false;
  const auto suffix = name.substr(kStagingPrefix.size());
  return suffix.size() == 6 && std::ranges::all_of(suffix, [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// The claim of the private folder at `path`: its lock file, held. Nothing when the folder is
// another's, or is gone (removed by a start that found it unclaimed).
std::optional<access::Fd> claim_folder(const std::filesystem::path& path) {
  const access::Fd folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder) return std::nullopt;
  return common::claim_file(folder.get(), kClaimName, true);
}

// Whether the file system refused the way of naming itself, rather than the name.
bool unsupported(Naming naming, int err) {
  switch (naming) {
    case Naming::rename_without_replacing:
      return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
    case Naming::hard_link:
      return err == EPERM || err == ENOSYS || err == EOPNOTSUPP;
    case Naming::reserve_then_rename:
      return false;
  }
  return false;
}

// One attempt at `target`: 0, or the errno value (EEXIST when the name is taken).
int try_name(const std::filesystem::path& from, const std::filesystem::path& target,
             Naming naming) {
  switch (naming) {
    case Naming::rename_without_replacing:
      return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0
                 ? 0
                 : errno;
    case Naming::hard_link:
      if (::link(from.c_str(), target.c_str()) != 0) return errno;
      // The document is whole under its name already; the staged name goes with its folder
      // should this fail.
      ::unlink(from.c_str());
      return 0;
    case Naming::reserve_then_rename: {
      // O_EXCL: the name is taken by whoever creates it first, and a link is never followed.
      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) return errno;
      ::close(fd);
      if (::rename(from.c_str(), target.c_str()) == 0) return 0;
      const int err = errno;
      ::unlink(target.c_str());
      return err;
    }
  }
  return EINVAL;
}

}  // namespace

std::expected<std::filesystem::path, std::error_code> give_unused_name(
    const std::filesystem::path& from, const std::filesystem::path& folder, std::string_view name,
    Naming naming) {
  // Far more than a download folder holds under one name; bounds the search all the same.
  constexpr unsigned kMaxNumber = 100'000;
  for (unsigned number = 0; number <= kMaxNumber; ++number) {
    const std::filesystem::path candidate = folder / numbered_name(name, number);
    int err = try_name(from, candidate, naming);
    while (err != 0 && unsupported(naming, err)) {
      naming = static_cast<Naming>(static_cast<int>(naming) + 1);
      err = try_name(from, candidate, naming);
    }
    if (err == 0) return candidate;
    if (err != EEXIST) return std::unexpected(error_of(err));
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::expected<StagedDownload, std::error_code> StagedDownload::create(std::filesystem::path folder,
                                                                      std::string name) {
  // A start that cleans up may find the folder before it is claimed and remove it: then the
  // claim fails, and another folder is made.
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // In the download folder itself, so that the finished file is renamed, never copied.
    std::string pattern = (folder / (std::string(kStagingPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return std::unexpected(last_error());
    if (auto claim = claim_folder(pattern)) {
      return StagedDownload(std::move(folder), std::move(name), std::move(pattern),
                            std::move(*claim));
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
  }
  return std::unexpected(std::make_error_code(std::errc::resource_unavailable_try_again));
}

StagedDownload::StagedDownload(std::filesystem::path folder, std::string name,
                               std::filesystem::path staging, access::Fd claim)
    : folder_(std::move(folder)),
      name_(std::move(name)),
      staging_(std::move(staging)),
      claim_(std::move(claim)) {}

StagedDownload::StagedDownload(StagedDownload&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      staging_(std::exchange(other.staging_, {})),
      claim_(std::move(other.claim_)) {}

StagedDownload& StagedDownload::operator=(StagedDownload&& other) noexcept {
  if (this != &other) {
    remove_staging();
    folder_ = std::move(other.folder_);
    name_ = std::move(other.name_);
    staging_ = std::exchange(other.staging_, {});
    claim_ = std::move(other.claim_);
  }
  return *this;
}

StagedDownload::~StagedDownload() { remove_staging(); }

std::filesystem::path StagedDownload::staging_path() const {
  // Shortened as the final name is: a longer one could not be created either.
  return staging_ / numbered_name(name_, 0);
}

std::expected<std::filesystem::path, std::error_code> StagedDownload::move_into_place(
    Naming naming) {
  if (staging_.empty()) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  const auto written = staging_path();
  if (::access(written.c_str(), F_OK) != 0) return std::unexpected(last_error());
  auto target = give_unused_name(written, folder_, name_, naming);
  if (!target) {
    staging_.clear();  // the document stays where it was written rather than be lost
    return target;
  }
  remove_staging();
  return target;
}

void StagedDownload::remove_staging() {
  // Removed while still claimed, so that no start that cleans up takes it halfway.
  if (!staging_.empty()) {
    std::error_code error;
    std::filesystem::remove_all(staging_, error);
    staging_.clear();
  }
  claim_.reset();
}

void remove_abandoned_downloads(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code type_error;
    if (is_staging_name(it->path().filename().string()) &&
        it->symlink_status(type_error).type() == std::filesystem::file_type::directory) {
      found.push_back(it->path());
    }
  }
  for (const auto& path : found) {
    // Removed while claimed: a download that claims it meanwhile finds it gone and makes another.
    if (const auto claim = claim_folder(path)) std::filesystem::remove_all(path, error);
  }
}

}  // namespace velkaro::downloads
