/*
 * Checks file paths and addresses against glob rules, and opens the folder of an approved path.
 * The constructor puts real folders in place of the variables; requests pass through
 * normalize_path, so both sides are compared in the same form. check gives a yes or no on the path
 * alone, while resolve goes on to open the folder and checks again where it really is. Deny
 * entries win over allow entries and over run-time additions, which are the one part that changes
 * later and sit behind a lock.
 */
#include "access/file_scope.hpp"

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

namespace velkaro::access {
namespace {

std::string escape_glob(std::string_view text) {
  std::string out;
  for (char c : text) {
    // These two are the characters match_from treats specially, so a folder named "a*b" becomes
    // "a\*b" and matches only itself.
    if (c == '*' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// "/d/" becomes "/d", but "/" stays. resolve relies on this: an empty filename then means the
// root.
std::string without_trailing_slash(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    // Bytes outside A to Z are kept, so UTF-8 sequences stay intact.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Folder paths are normalised like request paths, so that both sides agree.
std::string folder_glob(const std::filesystem::path& folder) {
  std::error_code ec;
  auto normal = std::filesystem::weakly_canonical(folder, ec);
  if (ec) normal = folder.lexically_normal();
  return escape_glob(without_trailing_slash(normal.string()));
}

std::string substitute(const std::string& entry, const platform::AppFolders& folders) {
  const std::array<std::pair<std::string_view, const std::filesystem::path*>, 5> vars = {{
      {"$APPCONFIG", &folders.config},
      {"$APPDATA", &folders.data},
      {"$APPLOCALDATA", &folders.local_data},
      {"$APPCACHE", &folders.cache},
      {"$APPLOG", &folders.log},
  }};
  for (const auto& [name, folder] : vars) {
    if (!entry.starts_with(name)) continue;
    const std::string_view rest = std::string_view(entry).substr(name.size());
    if (!rest.empty() && rest.front() != '/') continue;  // "$APPDATA" vs "$APPDATAX"
    return folder_glob(*folder) + std::string(rest);
  }
  return entry;
}

}  // namespace

std::expected<std::filesystem::path, std::string> normalize_path(std::string_view raw) {
  // A zero byte would end the path early in system calls, which would then act on another path
  // than the one checked.
  if (raw.empty() || raw.find('\0') != std::string_view::npos) {
    return std::unexpected("invalid path: " + std::string(raw));
  }
  const std::filesystem::path path{std::string(raw)};
  if (!path.is_absolute()) return std::unexpected("path must be absolute: " + std::string(raw));
  std::error_code ec;
  auto normal = std::filesystem::weakly_canonical(path, ec);
  if (ec) return std::unexpected("invalid path: " + std::string(raw) + ": " + ec.message());
  return std::filesystem::path(without_trailing_slash(normal.string()));
}

FileScope::FileScope(const ScopeRules& rules, const platform::AppFolders& folders) {
  for (const auto& entry : rules.allow) allow_.push_back(substitute(entry, folders));
  // Deny entries ignore case: on a file system that does, "WebView" is the same
  // folder as "webview". Refusing a few more spellings elsewhere costs nothing.
  for (const auto& entry : rules.deny) deny_.push_back(ascii_lower(substitute(entry, folders)));
}

bool FileScope::matches_any(const std::vector<std::string>& globs, const std::string& path) {
  for (const auto& glob : globs) {
    if (glob_match(glob, path)) return true;
  }
  return false;
}

bool FileScope::allows(const std::filesystem::path& normalized) const {
  const std::string text = normalized.string();
  // Deny is tested first, so that a file added at run time cannot open up a denied place.
  if (matches_any(deny_, ascii_lower(text))) return false;
  if (matches_any(allow_, text)) return true;
  // Only added_ needs the lock; the other two lists are not changed after construction.
  std::shared_lock lock(mutex_);
  return matches_any(added_, text);
}

std::expected<std::filesystem::path, std::string> FileScope::check(std::string_view raw) const {
  auto normal = normalize_path(raw);
  if (!normal || !allows(*normal)) return std::unexpected("forbidden path: " + std::string(raw));
  return normal;
}

std::expected<ScopedPath, std::string> FileScope::resolve(std::string_view raw) const {
  auto normal = check(raw);
  if (!normal) return std::unexpected(normal.error());
  const auto forbidden = [&] { return std::unexpected("forbidden path: " + std::string(raw)); };
  ScopedPath out;
  out.path = *normal;
  out.name = normal->filename().string();
  // "/d/a.txt" gives the folder "/d" and the name "a.txt"; the root has no parent to split off, so
  // it is its own folder with the name ".".
  const auto folder_path = out.name.empty() ? *normal : normal->parent_path();
  if (out.name.empty()) out.name = ".";
  auto folder = open_folder_without_links(folder_path);
  if (!folder) {
    if (folder.error() == ELOOP) return forbidden();
    // Failing to open the folder is not a refusal: the caller gets a result with no descriptor and
    // the errno value, and can tell a missing folder from a forbidden one.
    out.folder_error = folder.error();
    return out;
  }
  // Decided on the folder actually opened, wherever it is now.
  if (const auto now = current_path(folder->get())) {
    // The name is joined again because the rules apply to the full path; "." is left out, as "/."
    // would not match a rule for "/".
    if (!allows(out.name == "." ? *now : *now / out.name)) return forbidden();
  }
  out.folder = std::move(*folder);
  return out;
}

void FileScope::allow_file(const std::filesystem::path& path) {
  auto normal = normalize_path(path.string());
  // A path that cannot be normalised adds nothing, and the caller is not told.
  if (!normal) return;
  std::unique_lock lock(mutex_);
  added_.push_back(escape_glob(normal->string()));
}

void FileScope::allow_folder(const std::filesystem::path& path, bool recursive) {
  auto normal = normalize_path(path.string());
  if (!normal) return;
  const std::string base = escape_glob(normal->string());
  std::unique_lock lock(mutex_);
  added_.push_back(base);
  added_.push_back(base + (recursive ? "/**" : "/*"));
}

bool UrlScope::allows(std::string_view url) const {
  for (const auto& deny : rules_.deny) {
    if (glob_match(deny, url, true)) return false;
  }
  for (const auto& allow : rules_.allow) {
    if (glob_match(allow, url, true)) return true;
  }
  return false;
}

}  // namespace velkaro::access
