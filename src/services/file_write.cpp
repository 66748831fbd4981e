#include "services/file_write.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "access/link_free_open.hpp"
#include "common/file_claim.hpp"

namespace velkaro::services {
namespace {

using access::Fd;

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

std::expected<void, std::string> append_to(const FileIn& target, std::span<const std::uint8_t> data,
                                           const FileWriteOptions& options) {
  const auto& path = target.path;
  // The path arrives with its links resolved; a link still in its last part points
  // nowhere yet, and following it would create a file outside the checked place.
  struct stat info {};
  if (::fstatat(target.folder, target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    return std::unexpected(not_a_file("impossible d'écrire", path));
  }
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  if (options.create || options.create_new) flags |= O_CREAT;
  if (options.create_new) flags |= O_EXCL;
  Fd fd(::openat(target.folder, target.name.c_str(), flags,
                 options.mode ? permitted_mode(*options.mode) : 0666));
  if (fd.get() < 0) return std::unexpected(os_error("impossible d'ouvrir", path, errno));
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::unexpected(not_a_file("impossible d'écrire", path));
  }
  if (!write_all(fd.get(), data) || ::fsync(fd.get()) != 0) {
    return std::unexpected(os_error("impossible d'écrire", path, errno));
  }
  return {};
}

// Short enough that a temporary name stays within the 255 bytes of a file name.
constexpr std::size_t kNameKept = 200;
constexpr int kNameAttempts = 16;

// A hidden name beside `name` that is unlikely to be taken: ".name.tmp-123456789".
std::string temporary_name(const std::string& name, int attempt) {
  std::uint64_t salt = 0;
  if (getrandom(&salt, sizeof salt, 0) != static_cast<ssize_t>(sizeof salt)) salt += attempt;
  std::string out = ".";
  out += name.substr(0, kNameKept);
  out += ".tmp-";
  out += std::to_string(salt % 1000000000);
  return out;
}

// Whether `name` is one temporary_name gives: a leading dot, a name, ".tmp-" and digits.
bool is_temporary_name(std::string_view name) {
  constexpr std::string_view kMark = ".tmp-";
  const auto mark = name.rfind(kMark);
  if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2) return false;
  const auto digits = name.substr(mark + kMark.size());
  return !digits.empty() && digits.size() <= 9 &&
         std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
}

// A fresh named file beside `target`, created with `mode` less the umask, and claimed (see
// common/file_claim.hpp) so that a start that cleans up meanwhile leaves it alone.
std::expected<std::string, std::string> create_temp_beside(const FileIn& target, mode_t mode,
                                                           Fd& out) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = temporary_name(target.name, attempt);
    Fd fd(::openat(target.folder, name.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    if (!fd && errno != EEXIST) {
      return std::unexpected(os_error("impossible d'écrire", target.path, errno));
    }
    // Between its creation and its lock, a start that cleans up may have taken it for a
    // leftover: then another is made.
    struct stat info {};
    if (fd && common::lock_without_waiting(fd.get()) && ::fstat(fd.get(), &info) == 0 &&
        info.st_nlink > 0) {
      out = std::move(fd);
      return name;
    }
  }
  return std::unexpected(os_error("impossible d'écrire", target.path, EEXIST));
}

std::string proc_fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A file without a name in `folder` (created with `mode` less the umask), or nothing where the
// file system has no such files or no name could be given to it later: an unnamed file is
// named through /proc, which some sandboxes do not mount.
// The file is claimed (see common/file_claim.hpp) before it has a name: the hidden name it
// takes for an instant while replacing a file is never taken for a leftover.
Fd create_unnamed_in(int folder, mode_t mode) {
  Fd fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  if (!fd) return fd;
  if (::faccessat(AT_FDCWD, proc_fd_path(fd.get()).c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0 ||
      !common::lock_without_waiting(fd.get())) {
    fd.reset();
  }
  return fd;
}

// Links the unnamed file `file` into `folder` as `name`: 0, or the errno value (EEXIST when the
// name is taken, which is never replaced).
int link_unnamed(int file, int folder, const std::string& name) {
  if (::linkat(AT_FDCWD, proc_fd_path(file).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) ==
      0) {
    return 0;
  }
  return errno;
}

// Read once before any thread exists, for kernels that do not report the umask in /proc.
const mode_t g_umask_at_start = [] {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}();

// The process's umask, read without setting it: umask() can only read it by changing it, and
// a file another thread created meanwhile would get the wrong one.
mode_t process_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("Umask:")) continue;
    std::istringstream value(line.substr(6));
    unsigned mask = 0;
    if (value >> std::oct >> mask) return static_cast<mode_t>(mask & 0777);
    break;
  }
  return g_umask_at_start;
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

mode_t permitted_mode(std::uint32_t requested) {
  return static_cast<mode_t>(requested & 0777) & ~process_umask();
}

std::expected<FileReplacement, std::string> FileReplacement::begin(const FileIn& target,
                                                                   const FileWriteOptions& options,
                                                                   Temporary temporary) {
  const auto& path = target.path;

  // A link in the last part is replaced, never followed.
  struct stat existing {};
  const bool exists =
      ::fstatat(target.folder, target.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISLNK(existing.st_mode);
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

  FileReplacement out;
  out.folder_ = Fd(::fcntl(target.folder, F_DUPFD_CLOEXEC, 0));
  if (!out.folder_) return std::unexpected(os_error("impossible d'écrire", path, errno));
  out.name_ = target.name;
  out.path_ = path;
  out.create_new_ = options.create_new;
  // A replaced file keeps its permissions unless a mode is asked for; set-id and sticky bits
  // are never carried over to new contents.
  if (options.mode) {
    out.final_mode_ = permitted_mode(*options.mode);
  } else if (exists) {
    out.final_mode_ = existing.st_mode & 0777;
  }
  // The new contents are written before the final mode is set: until then the
  // new file must be no more open than the file it replaces or the mode asked.
  mode_t temp_mode = 0666;
  if (exists) temp_mode &= existing.st_mode;
  if (out.final_mode_) temp_mode &= *out.final_mode_;
  if (temporary == Temporary::unnamed_where_possible) {
    out.file_ = create_unnamed_in(out.folder_.get(), temp_mode);
  }
  if (!out.file_) {
    auto temp =
        create_temp_beside(FileIn{out.folder_.get(), target.name, path}, temp_mode, out.file_);
    if (!temp) return std::unexpected(temp.error());
    out.temp_name_ = std::move(*temp);
  }
  out.open_ = true;
  return out;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : folder_(std::move(other.folder_)),
      file_(std::move(other.file_)),
      temp_name_(std::move(other.temp_name_)),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)),
      create_new_(other.create_new_),
      final_mode_(other.final_mode_),
      open_(std::exchange(other.open_, false)) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    discard();
    folder_ = std::move(other.folder_);
    file_ = std::move(other.file_);
    temp_name_ = std::move(other.temp_name_);
    name_ = std::move(other.name_);
    path_ = std::move(other.path_);
    create_new_ = other.create_new_;
    final_mode_ = other.final_mode_;
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() {
  if (!open_) return;
  open_ = false;
  file_.reset();  // an unnamed file goes with its last descriptor
  if (!temp_name_.empty()) ::unlinkat(folder_.get(), temp_name_.c_str(), 0);
}

std::expected<void, std::string> FileReplacement::fail(int err) {
  discard();
  return std::unexpected(os_error("impossible d'écrire", path_, err));
}

std::expected<void, std::string> FileReplacement::write(std::span<const std::uint8_t> data) {
  if (!open_) {
    return std::unexpected("impossible d'écrire " + path_.string() +
                           " : le fichier n'est plus ouvert en écriture");
  }
  if (!write_all(file_.get(), data)) return fail(errno);
  return {};
}

std::expected<void, std::string> FileReplacement::commit() {
  if (!open_) {
    return std::unexpected("impossible d'écrire " + path_.string() +
                           " : le fichier n'est plus ouvert en écriture");
  }
  if (final_mode_ && ::fchmod(file_.get(), *final_mode_) != 0) return fail(errno);
  if (::fsync(file_.get()) != 0) return fail(errno);
  if (const int err = temp_name_.empty() ? name_unnamed_file() : name_named_file(); err != 0) {
    return fail(err);
  }
  file_.reset();
  open_ = false;
  Fd dir(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
  return {};
}

// Both names are taken in the same folder handle: the file lands where it was checked.
int FileReplacement::name_unnamed_file() {
  // link() never replaces a file: a file that must be new, or one whose name is still free,
  // takes it at once.
  const int err = link_unnamed(file_.get(), folder_.get(), name_);
  if (err != EEXIST || create_new_) return err;
  // Replacing needs a rename, which only a named file can do: the file has a hidden name
  // for that instant only.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temp = temporary_name(name_, attempt);
    const int linked = link_unnamed(file_.get(), folder_.get(), temp);
    if (linked == EEXIST) continue;
    if (linked != 0) return linked;
    if (::renameat(folder_.get(), temp.c_str(), folder_.get(), name_.c_str()) != 0) {
      const int renamed = errno;
      ::unlinkat(folder_.get(), temp.c_str(), 0);
      return renamed;
    }
    return 0;
  }
  return EEXIST;
}

int FileReplacement::name_named_file() {
  // Closed first to hear of a late write error; the copy keeps the claim until named.
  const Fd claim(::fcntl(file_.get(), F_DUPFD_CLOEXEC, 0));
  if (::close(file_.release()) != 0) return errno;
  if (create_new_) {
    // link() fails when the name appeared meanwhile: never replaces a file.
    if (::linkat(folder_.get(), temp_name_.c_str(), folder_.get(), name_.c_str(), 0) != 0) {
      return errno;
    }
    ::unlinkat(folder_.get(), temp_name_.c_str(), 0);
  } else if (::renameat(folder_.get(), temp_name_.c_str(), folder_.get(), name_.c_str()) != 0) {
    return errno;
  }
  return 0;
}

std::expected<void, std::string> write_file(const FileIn& target,
                                            std::span<const std::uint8_t> data,
                                            const FileWriteOptions& options) {
  if (options.append) return append_to(target, data, options);
  auto file = FileReplacement::begin(target, options);
  if (!file) return std::unexpected(file.error());
  if (auto written = file->write(data); !written) return written;
  return file->commit();
}

std::expected<Fd, std::string> open_for_reading(const FileIn& target) {
  const auto& path = target.path;
  struct stat info {};
  // Checked before opening too: opening some devices has effects of its own.
  if (::fstatat(target.folder, target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode)) {
    return std::unexpected(not_a_file("impossible de lire", path));
  }
  Fd fd(
      ::openat(target.folder, target.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) return std::unexpected(os_error("impossible de lire", path, errno));
  if (::fstat(fd.get(), &info) != 0)
    return std::unexpected(os_error("impossible de lire", path, errno));
  if (S_ISDIR(info.st_mode)) return std::unexpected(os_error("impossible de lire", path, EISDIR));
  if (!S_ISREG(info.st_mode)) return std::unexpected(not_a_file("impossible de lire", path));
  return fd;
}

std::expected<std::vector<std::uint8_t>, std::string> read_file(const FileIn& target) {
  const auto& path = target.path;
  auto fd = open_for_reading(target);
  if (!fd) return std::unexpected(fd.error());
  struct stat info {};
  if (::fstat(fd->get(), &info) != 0)
    return std::unexpected(os_error("impossible de lire", path, errno));
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd->get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error("impossible de lire", path, errno));
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

namespace {

// The folder of `path`, opened without following links, for the path forms below.
std::expected<Fd, std::string> folder_of(const std::filesystem::path& path, std::string_view what) {
  auto folder = access::open_folder_without_links(path.parent_path());
  if (!folder) return std::unexpected(os_error(what, path, folder.error()));
  return std::move(*folder);
}

}  // namespace

std::expected<void, std::string> write_file(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> data,
                                            const FileWriteOptions& options) {
  auto folder = folder_of(path, "impossible d'écrire");
  if (!folder) return std::unexpected(folder.error());
  return write_file(FileIn{folder->get(), path.filename().string(), path}, data, options);
}

std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path) {
  auto folder = folder_of(path, "impossible de lire");
  if (!folder) return std::unexpected(folder.error());
  return read_file(FileIn{folder->get(), path.filename().string(), path});
}

namespace {

// Removes the unclaimed temporary files in `root` and the folders below it, `skip` left out.
void remove_abandoned_replacements_in(const std::filesystem::path& root,
                                      const std::filesystem::path& skip) {
  namespace fs = std::filesystem;
  std::vector<fs::path> found;
  std::error_code error;
  // Links are not followed: only what lies in the folder itself.
  for (fs::recursive_directory_iterator
           it(root, fs::directory_options::skip_permission_denied, error),
       end;
       !error && it != end; it.increment(error)) {
    if (it->path() == skip) {
      it.disable_recursion_pending();
      continue;
    }
    std::error_code type_error;
    if (is_temporary_name(it->path().filename().string()) &&
        it->symlink_status(type_error).type() == fs::file_type::regular) {
      found.push_back(it->path());
    }
  }
  for (const auto& path : found) {
    auto folder = access::open_folder_without_links(path.parent_path());
    const std::string name = path.filename().string();
    if (!folder) continue;
    // A running write holds its temporary file's claim until the file has the target's name;
    // this one is held until the file is gone, for a write that made it just now to see.
    if (const auto claim = common::claim_file(folder->get(), name, false)) {
      ::unlinkat(folder->get(), name.c_str(), 0);
    }
  }
}

}  // namespace

void remove_abandoned_replacements(const platform::AppFolders& folders) {
  std::vector<std::filesystem::path> roots{folders.config, folders.data, folders.local_data,
                                           folders.cache, folders.log};
  std::ranges::sort(roots);
  // A folder inside another (the log folder in the data folder, on Linux) is walked with it.
  const auto inside = [](const std::filesystem::path& outer, const std::filesystem::path& inner) {
    const auto relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
  };
  std::vector<std::filesystem::path> walked;
  for (const auto& root : roots) {
    if (root.empty() || std::ranges::any_of(walked, [&](const auto& w) { return inside(w, root); }))
      continue;
    // The web view's own data is none of the page's writes.
    remove_abandoned_replacements_in(root, folders.web_view_data());
    walked.push_back(root);
  }
}

}  // namespace velkaro::services
