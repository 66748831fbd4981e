#include "downloads/download_names.hpp"

#include <algorithm>
#include <system_error>

namespace velkaro::downloads {

std::string safe_file_name(std::string_view suggested) {
  std::string name = std::filesystem::path(suggested).filename().string();
  std::replace(name.begin(), name.end(), '\\', '_');
  while (!name.empty() && name.front() == '.') name.erase(name.begin());
  return name.empty() ? std::string("telechargement") : name;
}

std::filesystem::path unused_path(const std::filesystem::path& folder, const std::string& name) {
  const std::filesystem::path base{name};
  const std::string stem = base.stem().string(), extension = base.extension().string();
  std::error_code error;
  std::filesystem::path candidate = folder / name;
  for (int n = 1; std::filesystem::exists(candidate, error); ++n) {
    candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
  }
  return candidate;
}

}  // namespace velkaro::downloads
