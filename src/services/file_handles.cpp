/*
 * Keeps open files in a table under numbers, so that a caller can work on them across several
 * calls. Adding a file hands out its number, and later uses look the entry up by it. Two locks
 * share the work: mutex_ guards the table and is held briefly, while each entry's busy lock is
 * held through the slow file work, so one slow file does not stall the others. mutex_ is released
 * before busy is taken.
 */
#include "services/file_handles.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velkaro::services {

// An entry has either fd or writing set; read and write refuse a handle by finding theirs empty.
std::expected<std::uint32_t, std::string> FileHandles::add(access::Fd file) {
  auto open = std::make_shared<OpenFile>();
  open->fd = std::move(file);
  return add(std::move(open));
}

std::expected<std::uint32_t, std::string> FileHandles::add(FileReplacement file) {
  auto open = std::make_shared<OpenFile>();
  open->writing.emplace(std::move(file));
  return add(std::move(open));
}

std::expected<std::uint32_t, std::string> FileHandles::add(std::shared_ptr<OpenFile> open) {
  const std::lock_guard lock(mutex_);
  if (files_.size() >= kMaxOpen) {
    return std::unexpected("too many open files: at most " + std::to_string(kMaxOpen) +
                           " at once, close one first");
  }
  // next_ wraps to 0 once 4294967295 has been given out and stays there: refusing from then on
  // keeps an old number from naming a new file.
  if (next_ == 0) return std::unexpected("no file handle number left");
  const auto id = next_++;
  files_.emplace(id, std::move(open));
  return id;
}

std::expected<std::shared_ptr<FileHandles::OpenFile>, std::string> FileHandles::find(
    std::uint32_t id) const {
  const std::lock_guard lock(mutex_);
  const auto it = files_.find(id);
  if (it == files_.end()) return std::unexpected("unknown file handle " + std::to_string(id));
  return it->second;  // kept alive until this use ends, even if closed meanwhile
}

std::expected<std::vector<std::uint8_t>, std::string> FileHandles::read(std::uint32_t id,
                                                                        std::size_t length) {
  auto file = find(id);
  if (!file) return std::unexpected(file.error());
  const std::lock_guard in_use(file.value()->busy);
  if (!(*file)->fd) {
    return std::unexpected("file handle " + std::to_string(id) + " is not open for reading");
  }
  std::vector<std::uint8_t> out(std::min(length, kMaxRead));
  std::size_t filled = 0;
  // read() may return less than asked, so the loop goes on until the buffer is full or the file
  // ends; a result shorter than the buffer means the end was reached.
  while (filled < out.size()) {
    const ssize_t n = ::read((*file)->fd.get(), out.data() + filled, out.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string("read failed: ") + std::strerror(errno));
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  out.resize(filled);
  return out;
}

std::expected<void, std::string> FileHandles::write(std::uint32_t id,
                                                    std::span<const std::uint8_t> data) {
  auto file = find(id);
  if (!file) return std::unexpected(file.error());
  const std::lock_guard in_use(file.value()->busy);
  if (!(*file)->writing) {
    return std::unexpected("file handle " + std::to_string(id) + " is not open for writing");
  }
  return (*file)->writing->write(data);
}

std::expected<void, std::string> FileHandles::close(std::uint32_t id, Closing closing) {
  std::shared_ptr<OpenFile> file;
  {
    const std::lock_guard lock(mutex_);
    const auto it = files_.find(id);
    if (it == files_.end()) return std::unexpected("unknown resource " + std::to_string(id));
    file = std::move(it->second);
    // Taken out of the table before waiting for busy, so a second close of the same number fails
    // at once and a long commit does not hold up the table.
    files_.erase(it);
  }
  // A write still running on this handle ends first; one that starts later finds it closed.
  const std::lock_guard in_use(file->busy);
  if (!file->writing) return {};
  if (closing == Closing::discard) {
    file->writing->discard();
    return {};
  }
  return file->writing->commit();
}

void FileHandles::close_all() {
  std::map<std::uint32_t, std::shared_ptr<OpenFile>> closing;
  {
    const std::lock_guard lock(mutex_);
    // The swap empties the table in one step, so the waits below happen without mutex_; files
    // added afterwards are not touched.
    closing.swap(files_);
  }
  for (auto& [id, file] : closing) {
    const std::lock_guard in_use(file->busy);
    if (file->writing) file->writing->discard();
  }
}

std::size_t FileHandles::open_count() const {
  const std::lock_guard lock(mutex_);
  return files_.size();
}

}  // namespace velkaro::services
