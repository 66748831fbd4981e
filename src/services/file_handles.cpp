#include "services/file_handles.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velkaro::services {

std::expected<std::uint32_t, std::string> FileHandles::add(access::Fd file) {
  auto open = std::make_shared<OpenFile>();
  open->fd = std::move(file);
  const std::lock_guard lock(mutex_);
  if (files_.size() >= kMaxOpen) {
    return std::unexpected("too many open files: at most " + std::to_string(kMaxOpen) +
                           " at once, close one first");
  }
  if (next_ == 0) return std::unexpected("no file handle number left");
  const auto id = next_++;
  files_.emplace(id, std::move(open));
  return id;
}

std::expected<std::vector<std::uint8_t>, std::string> FileHandles::read(std::uint32_t id,
                                                                        std::size_t length) {
  std::shared_ptr<OpenFile> file;
  {
    const std::lock_guard lock(mutex_);
    const auto it = files_.find(id);
    if (it == files_.end()) return std::unexpected("unknown file handle " + std::to_string(id));
    file = it->second;  // kept open until this read ends, even if closed meanwhile
  }
  const std::lock_guard reading(file->reading);
  std::vector<std::uint8_t> out(std::min(length, kMaxRead));
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t n = ::read(file->fd.get(), out.data() + filled, out.size() - filled);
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

bool FileHandles::close(std::uint32_t id) {
  const std::lock_guard lock(mutex_);
  const auto it = files_.find(id);
  if (it == files_.end()) return false;
  files_.erase(it);
  return true;
}

void FileHandles::close_all() {
  std::map<std::uint32_t, std::shared_ptr<OpenFile>> closing;
  {
    const std::lock_guard lock(mutex_);
    closing.swap(files_);
  }
}

std::size_t FileHandles::open_count() const {
  const std::lock_guard lock(mutex_);
  return files_.size();
}

}  // namespace velkaro::services
