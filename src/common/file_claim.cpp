/*
 * Claims a file by opening it, locking it, and then checking that its name still leads to the
 * locked file.
 */
#include "common/file_claim.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace velkaro::common {

bool lock_without_waiting(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A signal can interrupt the call without deciding who holds the lock, so only EINTR is
    // retried.
    if (errno != EINTR) return false;
  }
  return true;
}

std::optional<access::Fd> claim_file(int folder, const std::string& name, bool create) {
  // O_NONBLOCK: a pipe under that name is opened without waiting for its other end, then refused.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0);
  access::Fd fd(::openat(folder, name.c_str(), flags, 0600));
  struct stat held {};
  if (!fd || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) return std::nullopt;
  if (!lock_without_waiting(fd.get())) return std::nullopt;
  struct stat named {};
  // An earlier holder may have removed or replaced the file between openat and the lock, so link
  // count, device and inode are read afresh.
  if (::fstat(fd.get(), &held) != 0 || held.st_nlink == 0 ||
      ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
    return std::nullopt;
  }
  return fd;
}

}  // namespace velkaro::common
