#include "downloads/download_names.hpp"

#include <algorithm>
#include <filesystem>

namespace velkaro::downloads {

namespace {

// The longest prefix of `text` of at most `max_bytes` that ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  // A byte 10xxxxxx continues the character before it: do not cut in front of one.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
  std::string name = std::filesystem::path(suggested).filename().string();
  std::replace(name.begin(), name.end(), '\\', '_');
  while (!name.empty() && name.front() == '.') name.erase(name.begin());
  return name.empty() ? std::string("telechargement") : name;
}

std::string numbered_name(std::string_view name, unsigned number, std::size_t max_bytes) {
  const std::string suffix = number == 0 ? "" : " (" + std::to_string(number) + ")";
  std::string_view stem = name, extension;
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
    stem = name.substr(0, dot);
    extension = name.substr(dot);
  }
  // An extension that leaves no room for the name is no extension: the whole is shortened.
  if (extension.size() + suffix.size() >= max_bytes) {
    stem = name;
    extension = {};
  }
  const std::size_t room = max_bytes - std::min(max_bytes, extension.size() + suffix.size());
  std::string result{utf8_prefix(stem, room)};
  result += suffix;
  result += extension;
  return result;
}

}  // namespace velkaro::downloads
