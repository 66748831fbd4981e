#pragma once
// The compiled-in permission set: which command keys the page may send, from
// which window and origin, and the global scopes of the "fs" and "opener" services.

#include <cstddef>
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro::access {

struct CommandGrant {
  bool local_only = true;                     // the page must come from the app's own origin
  std::vector<std::string> window_patterns;   // globs on the sending window's label
  std::vector<std::string> webview_patterns;  // empty: any web view of a matching window
};

// Glob entries ("$APPDATA/**", "https://*") as written in the permission set.
struct ScopeRules {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

class AccessTable {
 public:
  // Parses the permission set's JSON form (config/permissions.json).
  static std::expected<AccessTable, std::string> from_json(std::string_view json);

  // True when at least one grant of `command_key` fits the sender.
  bool allows(std::string_view command_key, std::string_view window_label,
              std::string_view webview_label, std::string_view origin) const;

  const std::map<std::string, std::vector<CommandGrant>, std::less<>>& allowed_commands() const {
    return allowed_;
  }
  // Scope of a service ("fs", "opener"); empty rules when it has none.
  const ScopeRules& global_scope(std::string_view service) const;

 private:
  std::map<std::string, std::vector<CommandGrant>, std::less<>> allowed_;
  std::map<std::string, ScopeRules, std::less<>> scopes_;
};

// "*" matches any run of characters except "/" unless `star_crosses_slash`;
// "**" matches any run including "/", and a trailing "/**" also matches the
// folder itself; a backslash makes the next character literal.
bool glob_match(std::string_view pattern, std::string_view text, bool star_crosses_slash = false);

}  // namespace velkaro::access
