#include "services/file_write.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace velkaro::services {
namespace {

// Closes a descriptor on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string os_error(std::string_view what, const std::filesystem::path& path, int err) {
  return std::string(what) + " " + path.string() + " : " + std::strerror(err);
}

// Pipes and devices are no files to save to or restore from: opening a pipe would
// wait for its other end, and a device may never reach its end.
std::string not_a_file(std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + " : ce n'est pas un fichier ordinaire";
}

bool write_all(int fd, std::span<const std::uint8_t> data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data = data.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

std::expected<void, std::string> append_to(const std::filesystem::path& path,
                                           std::span<const std::uint8_t> data,
                                           const FileWriteOptions& options) {
  // The path arrives with its links resolved; a link still in its last part points
  // nowhere yet, and following it would create a file outside the checked place.
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    return std::unexpected(not_a_file("impossible d'écrire", path));
  }
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  if (options.create || options.create_new) flags |= O_CREAT;
  if (options.create_new) flags |= O_EXCL;
  Fd fd(::open(path.c_str(), flags, options.mode.value_or(0666) & 07777));
  if (fd.get() < 0) return std::unexpected(os_error("impossible d'ouvrir", path, errno));
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::unexpected(not_a_file("impossible d'écrire", path));
  }
  if (!write_all(fd.get(), data) || ::fsync(fd.get()) != 0) {
    return std::unexpected(os_error("impossible d'écrire", path, errno));
  }
  return {};
}

// A fresh file beside `target`, created with `mode` less the umask.
std::expected<std::filesystem::path, std::string> create_temp_beside(
    const std::filesystem::path& target, mode_t mode, Fd& out) {
  // Short enough that the temporary name stays within the 255 bytes of a file name.
  constexpr std::size_t kNameKept = 200;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::uint64_t salt = 0;
    if (getrandom(&salt, sizeof salt, 0) != static_cast<ssize_t>(sizeof salt)) salt += attempt;
    auto temp = target;
    std::string name = ".";
    name += target.filename().string().substr(0, kNameKept);
    name += ".tmp-";
    name += std::to_string(salt % 1000000000);
    temp.replace_filename(name);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      out = Fd(fd);
      return temp;
    }
    if (errno != EEXIST) return std::unexpected(os_error("impossible d'écrire", target, errno));
  }
  return std::unexpected(os_error("impossible d'écrire", target, EEXIST));
}

}  // namespace

FileWriteOptions parse_write_options(std::string_view json_text) {
  FileWriteOptions options;
  if (json_text.empty()) return options;
  const auto doc = nlohmann::json::parse(json_text, nullptr, false);
  if (!doc.is_object()) return options;
  const auto flag = [&](const char* key, bool fallback) {
    const auto it = doc.find(key);
    return it != doc.end() && it->is_boolean() ? it->get<bool>() : fallback;
  };
  options.append = flag("append", options.append);
  options.create = flag("create", options.create);
  options.create_new = flag("createNew", options.create_new);
  if (const auto it = doc.find("mode"); it != doc.end() && it->is_number_unsigned()) {
    options.mode = it->get<std::uint32_t>() & 07777;
  }
  return options;
}

std::expected<void, std::string> write_file(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> data,
                                            const FileWriteOptions& options) {
  if (options.append) return append_to(path, data, options);

  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    return std::unexpected(os_error("impossible d'écrire", path, EISDIR));
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    return std::unexpected(not_a_file("impossible d'écrire", path));
  }
  if (exists && options.create_new)
    return std::unexpected(os_error("impossible de créer", path, EEXIST));
  if (!exists && !options.create && !options.create_new) {
    return std::unexpected(os_error("impossible d'écrire", path, ENOENT));
  }

  // The new contents are written before the final mode is set: until then the
  // temporary file must be no more open than the file it replaces or the mode asked.
  mode_t temp_mode = 0666;
  if (exists) temp_mode &= existing.st_mode;
  if (options.mode) temp_mode &= *options.mode;
  Fd fd(-1);
  auto temp = create_temp_beside(path, temp_mode, fd);
  if (!temp) return std::unexpected(temp.error());
  const auto discard = [&](int err) {
    ::unlink(temp->c_str());
    return std::unexpected(os_error("impossible d'écrire", path, err));
  };
  if (!write_all(fd.get(), data)) return discard(errno);
  // A replaced file keeps its permissions unless a mode is asked for.
  if (options.mode || exists) {
    if (::fchmod(fd.get(), options.mode.value_or(existing.st_mode & 07777)) != 0)
      return discard(errno);
  }
  if (::fsync(fd.get()) != 0) return discard(errno);
  if (::close(fd.release()) != 0) return discard(errno);

  if (options.create_new) {
    // link() fails when the name appeared meanwhile: never replaces a file.
    if (::link(temp->c_str(), path.c_str()) != 0) return discard(errno);
    ::unlink(temp->c_str());
  } else if (::rename(temp->c_str(), path.c_str()) != 0) {
    return discard(errno);
  }
  Fd dir(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path) {
  struct stat info {};
  // Checked before opening too: opening some devices has effects of its own.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    return std::unexpected(not_a_file("impossible de lire", path));
  }
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) return std::unexpected(os_error("impossible de lire", path, errno));
  if (::fstat(fd.get(), &info) != 0)
    return std::unexpected(os_error("impossible de lire", path, errno));
  if (S_ISDIR(info.st_mode)) return std::unexpected(os_error("impossible de lire", path, EISDIR));
  if (!S_ISREG(info.st_mode)) return std::unexpected(not_a_file("impossible de lire", path));
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error("impossible de lire", path, errno));
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

}  // namespace velkaro::services
