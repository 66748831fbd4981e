#include "downloads/download_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "downloads/download_names.hpp"

namespace velkaro::downloads {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

std::expected<std::filesystem::path, std::error_code> create_unused_file(
    const std::filesystem::path& folder, std::string_view name) {
  // Far more than a download folder holds under one name; bounds the search all the same.
  constexpr unsigned kMaxNumber = 100'000;
  for (unsigned number = 0; number <= kMaxNumber; ++number) {
    const std::filesystem::path candidate = folder / numbered_name(name, number);
    // O_EXCL: the name is taken by whoever creates it first, and a link is never followed.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    if (errno != EEXIST) return std::unexpected(last_error());
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::expected<StagedDownload, std::error_code> StagedDownload::create(std::filesystem::path folder,
                                                                      std::string name) {
  // In the download folder itself, so that the finished file is renamed, never copied.
  std::string pattern = (folder / ".telechargement-en-cours-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return std::unexpected(last_error());
  return StagedDownload(std::move(folder), std::move(name), std::move(pattern));
}

StagedDownload::StagedDownload(std::filesystem::path folder, std::string name,
                               std::filesystem::path staging)
    : folder_(std::move(folder)), name_(std::move(name)), staging_(std::move(staging)) {}

StagedDownload::StagedDownload(StagedDownload&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      staging_(std::exchange(other.staging_, {})) {}

StagedDownload& StagedDownload::operator=(StagedDownload&& other) noexcept {
  if (this != &other) {
    remove_staging();
    folder_ = std::move(other.folder_);
    name_ = std::move(other.name_);
    staging_ = std::exchange(other.staging_, {});
  }
  return *this;
}

StagedDownload::~StagedDownload() { remove_staging(); }

std::filesystem::path StagedDownload::staging_path() const {
  // Shortened as the final name is: a longer one could not be created either.
  return staging_ / numbered_name(name_, 0);
}

std::expected<std::filesystem::path, std::error_code> StagedDownload::move_into_place() {
  if (staging_.empty()) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  const auto written = staging_path();
  if (::access(written.c_str(), F_OK) != 0) return std::unexpected(last_error());
  auto target = create_unused_file(folder_, name_);
  // Over the empty file that holds the name: the name is never free in between.
  if (target && ::rename(written.c_str(), target->c_str()) != 0) {
    const auto error = last_error();
    ::unlink(target->c_str());
    target = std::unexpected(error);
  }
  if (!target) {
    staging_.clear();  // the document stays where it was written rather than be lost
    return target;
  }
  remove_staging();
  return target;
}

void StagedDownload::remove_staging() {
  if (staging_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(staging_, error);
  staging_.clear();
}

}  // namespace velkaro::downloads
