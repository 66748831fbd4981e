#include "downloads/download_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "downloads/download_names.hpp"

namespace velkaro::downloads {

std::expected<CreatedFile, std::error_code> create_unused_file(const std::filesystem::path& folder,
                                                               std::string_view name) {
  // Far more than a download folder holds under one name; bounds the search all the same.
  constexpr unsigned kMaxNumber = 100'000;
  for (unsigned number = 0; number <= kMaxNumber; ++number) {
    const std::filesystem::path candidate = folder / numbered_name(name, number);
    // O_EXCL: the name is taken by whoever creates it first, and a link is never followed.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      struct stat made {};
      const bool known = ::fstat(fd, &made) == 0;
      ::close(fd);
      return CreatedFile{candidate, known ? made.st_dev : 0, known ? made.st_ino : 0};
    }
    if (errno != EEXIST) return std::unexpected(std::error_code(errno, std::generic_category()));
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

void remove_if_unfilled(const CreatedFile& file) {
  struct stat now {};
  if (::lstat(file.path.c_str(), &now) != 0 || now.st_dev != file.device ||
      now.st_ino != file.inode || now.st_size != 0 || file.inode == 0) {
    return;
  }
  ::unlink(file.path.c_str());
}

}  // namespace velkaro::downloads
