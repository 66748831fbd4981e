/*
 * Opens folders while refusing symbolic links in every component, and reports where an open
 * descriptor points. Opening tries one openat2 call first and falls back to walking down from the
 * root when the kernel does not offer it. Creating folders always takes the walk, which can make a
 * missing level before stepping into it. Failures come back as errno values, and descriptors
 * travel in Fd, so early returns close them.
 */
#include "access/link_free_open.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace velkaro::access {

namespace {

// O_NOFOLLOW guards only the last component of a path, which is why the walk opens a single name
// at a time.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// False once the kernel has said it has no openat2.
std::atomic<bool> g_has_openat2{true};

std::expected<Fd, int> openat2_without_links(const std::filesystem::path& folder) {
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how);
    if (fd >= 0) return Fd(static_cast<int>(fd));
    if (errno == EINTR || errno == EAGAIN) continue;
    return std::unexpected(errno);
  }
}

// One step down from `parent`: ELOOP for a link, whatever the kernel answers for it.
std::expected<Fd, int> open_child_folder(int parent, const std::string& name) {
  const int fd = ::openat(parent, name.c_str(), kFolderFlags);
  if (fd >= 0) return Fd(fd);
  // Saved first, because fstatat may overwrite errno.
  const int error = errno;
  struct stat info {};
  // ENOTDIR can mean a link or a plain file, so the entry itself is looked at: a link becomes
  // ELOOP, a file keeps ENOTDIR.
  if (error == ENOTDIR && ::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(info.st_mode)) {
    return std::unexpected(ELOOP);
  }
  return std::unexpected(error);
}

std::expected<Fd, int> walk_without_links(const std::filesystem::path& folder,
                                          std::optional<mode_t> create_mode) {
  if (!folder.is_absolute()) return std::unexpected(EINVAL);
  Fd current(::open("/", kFolderFlags));
  if (!current) return std::unexpected(errno);
  for (const auto& part : folder.relative_path()) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (name == "..") return std::unexpected(EINVAL);  // paths arrive normalised
    auto next = open_child_folder(current.get(), name);
    if (!next && next.error() == ENOENT && create_mode) {
      // EEXIST means the folder appeared in the meantime. That is fine, because the open below
      // still refuses it if it is a link or not a folder.
      if (::mkdirat(current.get(), name.c_str(), *create_mode) != 0 && errno != EEXIST) {
        return std::unexpected(errno);
      }
      next = open_child_folder(current.get(), name);
    }
    if (!next) return std::unexpected(next.error());
    // The parent is closed only now, after the child was opened relative to it. For "/a/b" the
    // walk holds "/", then "a", then "b".
    current = std::move(*next);
  }
  return current;
}

}  // namespace

void Fd::reset() {
  if (fd_ >= 0) ::close(fd_);
  // Marks it closed, so a second reset cannot close a number that has since been given to another
  // file.
  fd_ = -1;
}

std::expected<Fd, int> open_folder_without_links(const std::filesystem::path& folder) {
  if (!folder.is_absolute()) return std::unexpected(EINVAL);
  if (g_has_openat2.load(std::memory_order_relaxed)) {
    auto opened = openat2_without_links(folder);
    // Other errors, ELOOP among them, are final answers; only these two lead to the walk. Threads
    // racing on the flag at worst repeat a failed call.
    if (opened || (opened.error() != ENOSYS && opened.error() != EPERM)) return opened;
    g_has_openat2.store(false, std::memory_order_relaxed);  // old kernel, or a filter denies it
  }
  return walk_without_links(folder, std::nullopt);
}

std::expected<Fd, int> make_folders_without_links(const std::filesystem::path& folder,
                                                  mode_t mode) {
  // Folders already made stay in place if a later step fails.
  return walk_without_links(folder, mode);
}

std::optional<std::filesystem::path> current_path(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string target(4096, '\0');
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
  // readlink cuts off silently, so a completely filled buffer may hold a shortened path and counts
  // as unknown.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  target.resize(static_cast<std::size_t>(length));
  // Objects without a path, such as pipes, have targets that do not start with "/", and the kernel
  // adds the suffix once the entry is removed.
  if (target.front() != '/' || target.ends_with(" (deleted)")) return std::nullopt;
  return std::filesystem::path(target);
}

}  // namespace velkaro::access
