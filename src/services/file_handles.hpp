#pragma once
// Files the page opened to read a piece at a time. Each handle owns its descriptor; the table
// holds a few at most and is emptied when the page that opened them goes away.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "access/link_free_open.hpp"

namespace velkaro::services {

class FileHandles {
 public:
  static constexpr std::size_t kMaxOpen = 8;
  // A read answers at most this much, whatever the page asks.
  static constexpr std::size_t kMaxRead = 16 * 1024 * 1024;

  // The handle's number (from 1, never given twice), or a refusal when kMaxOpen are open.
  std::expected<std::uint32_t, std::string> add(access::Fd file);
  // The next bytes of the file, at most `length` (and kMaxRead); none at its end.
  std::expected<std::vector<std::uint8_t>, std::string> read(std::uint32_t id, std::size_t length);
  // False when no such handle is open.
  bool close(std::uint32_t id);
  void close_all();
  std::size_t open_count() const;

 private:
  struct OpenFile {
    access::Fd fd;
    std::mutex reading;  // reads of one handle follow each other
  };
  mutable std::mutex mutex_;
  std::map<std::uint32_t, std::shared_ptr<OpenFile>> files_;  // guarded by mutex_
  std::uint32_t next_ = 1;                                    // guarded by mutex_
};

}  // namespace velkaro::services
