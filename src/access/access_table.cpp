/*
 * Decides whether a sender may use a command, and holds the path and address rules of each
 * service. from_json flattens the permission set into a map from "plugin:service|command" to
 * grants, which allows then searches by key. Labels go through glob_match, which the file and
 * address scopes share. A key without a grant is refused, and a service without a scope gets empty
 * rules.
 */
#include "access/access_table.hpp"

#include <nlohmann/json.hpp>

#include "assets/asset_table.hpp"

namespace velkaro::access {
namespace {

bool match_from(std::string_view p, std::string_view t, bool cross) {
  while (!p.empty()) {
    // Tested before the single star, since "**" read as two single stars would stop at "/".
    if (p.starts_with("**")) {
      p.remove_prefix(2);
      for (std::size_t i = 0; i <= t.size(); ++i) {
        if (match_from(p, t.substr(i), cross)) return true;
      }
      return false;
    }
    if (p.front() == '*') {
      p.remove_prefix(1);
      for (std::size_t i = 0;; ++i) {
        if (match_from(p, t.substr(i), cross)) return true;
        if (i == t.size() || (!cross && t[i] == '/')) return false;
      }
    }
    char literal = p.front();
    if (literal == '\\' && p.size() > 1) {
      p.remove_prefix(1);
      literal = p.front();
    }
    if (t.empty() || t.front() != literal) return false;
    p.remove_prefix(1);
    t.remove_prefix(1);
  }
  // The pattern must use up the whole text, so "ab" does not match "abc".
  return t.empty();
}

const ScopeRules kNoRules{};

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text, bool star_crosses_slash) {
  if (match_from(pattern, text, star_crosses_slash)) return true;
  // "folder/**" also stands for the folder itself.
  if (pattern.ends_with("/**") && !pattern.ends_with("\\/**")) {
    pattern.remove_suffix(3);
    return match_from(pattern, text, star_crosses_slash);
  }
  return false;
}

std::expected<AccessTable, std::string> AccessTable::from_json(std::string_view json) {
  try {
    const auto doc = nlohmann::json::parse(json);
    AccessTable table;
    for (const auto& grant_json : doc.at("grants")) {
      CommandGrant grant;
      grant.local_only = grant_json.at("local").get<bool>();
      grant.window_patterns = grant_json.at("windows").get<std::vector<std::string>>();
      grant.webview_patterns = grant_json.value("webviews", std::vector<std::string>{});
      for (const auto& [service, commands] : grant_json.at("commands").items()) {
        // The grant is copied under each key it covers, so a lookup needs no second table.
        for (const auto& command : commands) {
          table.allowed_["plugin:" + service + "|" + command.get<std::string>()].push_back(grant);
        }
      }
    }
    for (const auto& [service, scope] : doc.at("scopes").items()) {
      table.scopes_[service] = ScopeRules{scope.value("allow", std::vector<std::string>{}),
                                          scope.value("deny", std::vector<std::string>{})};
    }
    return table;
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(std::string("invalid permission set: ") + e.what());
  }
}

bool AccessTable::allows(std::string_view command_key, std::string_view window_label,
                         std::string_view webview_label, std::string_view origin) const {
  const auto it = allowed_.find(command_key);
  if (it == allowed_.end()) return false;
  for (const auto& grant : it->second) {
    if (grant.local_only && origin != assets::kPageOrigin) continue;
    const auto fits = [](const std::vector<std::string>& patterns, std::string_view label) {
      for (const auto& p : patterns) {
        if (glob_match(p, label)) return true;
      }
      return false;
    };
    // An empty window list fits no window, whereas an empty web view list leaves the web view
    // unrestricted.
    if (!fits(grant.window_patterns, window_label)) continue;
    if (!grant.webview_patterns.empty() && !fits(grant.webview_patterns, webview_label)) continue;
    return true;
  }
  return false;
}

const ScopeRules& AccessTable::global_scope(std::string_view service) const {
  const auto it = scopes_.find(service);
  // Returns a reference into the table or to the shared empty rules, so it must not outlive the
  // table.
  return it == scopes_.end() ? kNoRules : it->second;
}

}  // namespace velkaro::access
