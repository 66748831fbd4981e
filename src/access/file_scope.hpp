#pragma once
// File and address scopes checked inside the fs and opener services.

#include <expected>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "access/access_table.hpp"
#include "access/link_free_open.hpp"
#include "platform/platform.hpp"

namespace velkaro::access {

// Makes a path from the page comparable with the scope: it must be absolute;
// "." and ".." are resolved and symbolic links are followed for the part that
// exists, so no spelling of a path escapes the scope.
std::expected<std::filesystem::path, std::string> normalize_path(std::string_view raw);

// What a file command acts on: the folder of a checked path, opened without following any
// link and checked again where it is now, and the name inside it.
struct ScopedPath {
  std::filesystem::path path;  // normalised
  Fd folder;                   // not open when the folder could not be opened
  int folder_error = 0;        // then the errno value (ENOENT: the folder does not exist)
  std::string name;            // the last component; "." for the root
};

class FileScope {
 public:
  // `rules` entries may start with $APPCONFIG, $APPDATA, $APPLOCALDATA,
  // $APPCACHE or $APPLOG, replaced by the folders given.
  FileScope(const ScopeRules& rules, const platform::AppFolders& folders);

  // Allowed when an allow entry or a run-time addition matches and no deny entry
  // does; deny entries are matched without regard to case.
  bool allows(const std::filesystem::path& normalized) const;

  // Normalises and checks a path from the page: the normalised path, or
  // "forbidden path: <raw>".
  std::expected<std::filesystem::path, std::string> check(std::string_view raw) const;

  // `check`, then the folder opened for use: "forbidden path: <raw>" too when a link has
  // been put in the path's way since, or when the folder opened lies outside the scope.
  std::expected<ScopedPath, std::string> resolve(std::string_view raw) const;

  // Run-time additions (dialog answers, dropped files); thread-safe.
  void allow_file(const std::filesystem::path& path);
  void allow_folder(const std::filesystem::path& path, bool recursive);

 private:
  static bool matches_any(const std::vector<std::string>& globs, const std::string& path);

  // Globs with the folders substituted (glob characters inside folder names escaped);
  // deny globs in lower case.
  std::vector<std::string> allow_, deny_;
  mutable std::shared_mutex mutex_;
  std::vector<std::string> added_;  // guarded by mutex_
};

class UrlScope {
 public:
  explicit UrlScope(const ScopeRules& rules) : rules_(rules) {}
  bool allows(std::string_view url) const;

 private:
  ScopeRules rules_;
};

}  // namespace velkaro::access
