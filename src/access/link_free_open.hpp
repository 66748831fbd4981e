#pragma once
// Opening folders by an absolute path without following any symbolic link on the way, so
// that what a check approved is what gets used: a link swapped in between the check and
// the use makes the opening fail instead of leading elsewhere.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <utility>

namespace velkaro::access {

// A file descriptor, closed on every path out.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset();

 private:
  int fd_ = -1;
};

// The folder at `folder` (absolute), as a descriptor to use as the base of *at calls
// (O_PATH). openat2 with RESOLVE_NO_SYMLINKS where the kernel has it, otherwise one
// component at a time with O_NOFOLLOW. The errno value on failure: ELOOP when a component
// is a symbolic link.
std::expected<Fd, int> open_folder_without_links(const std::filesystem::path& folder);

// The same, creating the folders that are missing (with `mode` less the umask).
std::expected<Fd, int> make_folders_without_links(const std::filesystem::path& folder, mode_t mode);

// Where the object of `fd` is now, as the kernel tells it; nothing when it cannot tell.
std::optional<std::filesystem::path> current_path(int fd);

}  // namespace velkaro::access
