#pragma once
// Files the page opened to read or to write a piece at a time. Each handle owns its file; the
// table holds a few at most and is emptied when the page that opened them goes away. A file
// opened for writing is written beside its target and takes the target's name only when the
// page closes it: a page that fails or goes away midway leaves no half-written file behind.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "access/link_free_open.hpp"
#include "services/file_write.hpp"

namespace velkaro::services {

class FileHandles {
 public:
  static constexpr std::size_t kMaxOpen = 8;
  // A read answers at most this much, whatever the page asks.
  static constexpr std::size_t kMaxRead = 16 * 1024 * 1024;

  // The handle's number (from 1, never given twice), or a refusal when kMaxOpen are open.
  std::expected<std::uint32_t, std::string> add(access::Fd file);
  std::expected<std::uint32_t, std::string> add(FileReplacement file);
  // The next bytes of the file, at most `length` (and kMaxRead); none at its end.
  std::expected<std::vector<std::uint8_t>, std::string> read(std::uint32_t id, std::size_t length);
  // Adds `data` at the end of a file opened for writing.
  std::expected<void, std::string> write(std::uint32_t id, std::span<const std::uint8_t> data);

  enum class Closing { keep, discard };
  // Gives the handle back. A file opened for writing takes its name (`keep`) or is dropped
  // (`discard`); a failure to name it drops it too and is told. Fails for an unknown handle.
  std::expected<void, std::string> close(std::uint32_t id, Closing closing = Closing::keep);
  // Drops every handle: files being written are never named.
  void close_all();
  std::size_t open_count() const;

 private:
  struct OpenFile {
    access::Fd fd;                           // open for reading
    std::optional<FileReplacement> writing;  // or being written
    std::mutex busy;                         // uses of one handle follow each other
  };
  std::expected<std::uint32_t, std::string> add(std::shared_ptr<OpenFile> open);
  std::expected<std::shared_ptr<OpenFile>, std::string> find(std::uint32_t id) const;
  mutable std::mutex mutex_;
  std::map<std::uint32_t, std::shared_ptr<OpenFile>> files_;  // guarded by mutex_
  std::uint32_t next_ = 1;                                    // guarded by mutex_
};

}  // namespace velkaro::services
