/*
 * Checks access decisions at three levels: which command a window at an origin may call, which
 * file paths lie in the fs scope, and which URLs the opener scope lets through. The scope tests
 * take their lists from the one table that permission_set() builds, so they run against the
 * application's own permissions. FileScopeTest works on real folders under a temporary directory,
 * because links change the answers, and each of its tests starts with a new scope, since
 * allow_file() and allow_folder() widen it.
 */
#include <gtest/gtest.h>

#include <array>

#include "access/access_table.hpp"
#include "access/file_scope.hpp"
#include "services/application_context.hpp"
#include "test_support.hpp"

namespace velkaro::access {
namespace {

// Built on the first call and kept in a static, so the reference into it stays valid for all
// tests. The asset table is empty because the permissions do not depend on the files served.
const AccessTable& permission_set() {
  static const auto context = services::build_app_context(assets::AssetTable({}, {}));
  return context.access;
}

TEST(PermissionSet, Grants115CommandsToTheMainWindowOnly) {
  const auto& table = permission_set();
  EXPECT_EQ(table.allowed_commands().size(), 115u);
  const std::string_view origin = assets::kPageOrigin;

  struct Case {
    std::string_view key, window, origin;
    bool allowed;
  };
  // Eight granted commands come first, then four refused ones whose plugins do have granted
  // commands: a grant is per command, not per plugin. The last two rows repeat the granted
  // minimize with only the window or only the origin changed.
  const std::array<Case, 14> cases = {{
      {"plugin:window|minimize", "main", origin, true},
      {"plugin:window|toggle_maximize", "main", origin, true},
      {"plugin:window|is_maximized", "main", origin, true},
      {"plugin:window|start_dragging", "main", origin, true},
      {"plugin:dialog|save", "main", origin, true},
      {"plugin:fs|write_file", "main", origin, true},
      {"plugin:fs|read_text_file", "main", origin, true},
      {"plugin:opener|open_url", "main", origin, true},
      {"plugin:dialog|confirm", "main", origin, false},
      {"plugin:window|set_size", "main", origin, false},
      {"plugin:fs|remove", "main", origin, false},
      {"plugin:opener|open_path", "main", origin, false},
      {"plugin:window|minimize", "other", origin, false},
      {"plugin:window|minimize", "main", "https://example.com", false},
  }};
  for (const auto& c : cases) {
    EXPECT_EQ(table.allows(c.key, c.window, "main", c.origin), c.allowed)
        << c.key << " from " << c.window << " at " << c.origin;
  }
}

TEST(PermissionSet, ScopesOfFsAndOpener) {
  const auto& fs = permission_set().global_scope("fs");
  EXPECT_EQ(fs.allow.size(), 15u);
  EXPECT_EQ(fs.deny, std::vector<std::string>{"$APPLOCALDATA/webview/**"});
  EXPECT_EQ(permission_set().global_scope("opener").allow,
            (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  EXPECT_TRUE(permission_set().global_scope("nothing").allow.empty());
}

TEST(Glob, Patterns) {
  struct Case {
    std::string_view pattern, text;
    bool match;
  };
  const std::array<Case, 13> cases = {{
      {"/a/**", "/a/b/c.txt", true},
      {"/a/**", "/a", true},
      {"/a/**", "/ab", false},
      {"/a/*", "/a/b", true},
      {"/a/*", "/a/b/c", false},
      {"/a", "/a/b", false},
      {"main", "main", true},
      {"main", "main2", false},
      {"m*", "main", true},
      {"/x\\*y/**", "/x*y/z", true},
      {"/x\\*y/**", "/xAy/z", false},
      {"/a/**/c", "/a/b/d/c", true},
      {"", "", true},
  }};
  for (const auto& c : cases) {
    EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
  }
  // The third argument lets * run across slashes. With the default rule the pattern would end at
  // the first slash after the host.
  EXPECT_TRUE(glob_match("https://*", "https://example.com/a/b?c", true));
  EXPECT_FALSE(glob_match("https://*", "javascript:alert(1)", true));
}

class FileScopeTest : public ::testing::Test {
 protected:
  FileScopeTest()
      : platform_(dir_.path()),
        folders_(platform_.app_folders()),
        scope_(permission_set().global_scope("fs"), folders_) {
    // The initialisers have already built scope_ when these folders are made. The link test needs
    // config to exist, since a link can only be created in an existing folder.
    std::filesystem::create_directories(folders_.web_view_data());
    std::filesystem::create_directories(folders_.config);
    std::filesystem::create_directories(dir_ / "elsewhere");
  }

  bool allowed(const std::filesystem::path& p) const {
    return scope_.check(p.string()).has_value();
  }

  // Declaration order matters: each of the next three members is initialised from the ones before
  // it, and the temporary directory is destroyed last.
  test::TempDir dir_;
  test::FakePlatform platform_;
  platform::AppFolders folders_;
  FileScope scope_;
};

TEST_F(FileScopeTest, ApplicationFoldersYesWebViewDataAndOtherFoldersNo) {
  EXPECT_TRUE(allowed(folders_.config));
  EXPECT_TRUE(allowed(folders_.config / "settings.json"));
  // Neither "new" nor "deep" exists, so a path still to be created is judged too.
  EXPECT_TRUE(allowed(folders_.data / "new" / "deep" / "file.txt"));
  EXPECT_TRUE(allowed(folders_.cache / "x"));
  EXPECT_TRUE(allowed(folders_.log / "x.log"));
  EXPECT_TRUE(allowed(folders_.local_data / "notes.txt"));

  // The web view's data lies inside $APPLOCALDATA, yet the deny entry wins.
  EXPECT_FALSE(allowed(folders_.web_view_data()));
  EXPECT_FALSE(allowed(folders_.web_view_data() / "IndexedDB" / "db.sqlite3"));
  EXPECT_FALSE(allowed(folders_.web_view_cache() / "x"));

  EXPECT_FALSE(allowed(dir_ / "elsewhere" / "file.pdf"));
  EXPECT_FALSE(allowed(std::filesystem::path("/etc/passwd")));
  EXPECT_FALSE(allowed("relative/file.txt"));
  EXPECT_FALSE(allowed(""));
  EXPECT_EQ(scope_.check("/etc/passwd").error(), "forbidden path: /etc/passwd");
}

TEST_F(FileScopeTest, NoSpellingEscapesTheScope) {
  const auto config = folders_.config.string();
  EXPECT_FALSE(allowed(config + "/../../elsewhere/file.pdf"));
  // The name merely begins like the allowed folder's, so a match has to end at a slash.
  EXPECT_FALSE(allowed(config + "/../config-evil/x"));
  EXPECT_FALSE(allowed(folders_.local_data.string() + "/./webview/../webview/IndexedDB"));
  // Repeated slashes must be reduced before the deny entry is compared; otherwise this spelling
  // would miss it and still fall under the allowed local_data.
  EXPECT_FALSE(allowed(folders_.local_data.string() + "//webview///x"));
  EXPECT_TRUE(allowed(config + "/sub/../file.txt"));
  // On a file system that ignores case these name the web view's data too.
  EXPECT_FALSE(allowed(folders_.local_data / "WebView" / "IndexedDB"));
  EXPECT_FALSE(allowed(folders_.local_data / "WEBVIEW"));

  // A link inside an allowed folder that points out of the scope is followed.
  std::filesystem::create_directory_symlink(dir_ / "elsewhere", folders_.config / "link");
  EXPECT_FALSE(allowed(folders_.config / "link" / "file.pdf"));
  // Cancelling "new-folder" against ".." leaves link/file.pdf, which still leads outside, so the
  // link has to be resolved as well.
  EXPECT_FALSE(allowed(folders_.config / "link" / "new-folder" / ".." / "file.pdf"));
  // ... and one that points into the web view's data too.
  std::filesystem::create_directory_symlink(folders_.web_view_data(), folders_.config / "wv");
  EXPECT_FALSE(allowed(folders_.config / "wv" / "IndexedDB"));
}

TEST_F(FileScopeTest, DialogAndDropAdditionsLastAndStayWithinWhatWasChosen) {
  const auto chosen = dir_ / "elsewhere" / "facture.pdf";
  EXPECT_FALSE(allowed(chosen));
  scope_.allow_file(chosen);
  EXPECT_TRUE(allowed(chosen));
  EXPECT_FALSE(allowed(dir_ / "elsewhere" / "other.pdf"));

  std::filesystem::create_directories(dir_ / "dropped" / "sub");
  // With false only direct children are granted. The later call with true widens the same folder,
  // so additions accumulate.
  scope_.allow_folder(dir_ / "dropped", false);
  EXPECT_TRUE(allowed(dir_ / "dropped" / "a.txt"));
  EXPECT_FALSE(allowed(dir_ / "dropped" / "sub" / "a.txt"));
  scope_.allow_folder(dir_ / "dropped", true);
  EXPECT_TRUE(allowed(dir_ / "dropped" / "sub" / "a.txt"));

  // An addition never lifts a deny entry.
  scope_.allow_folder(folders_.local_data, true);
  EXPECT_FALSE(allowed(folders_.web_view_data() / "x"));
}

TEST(UrlScope, DefaultAddresses) {
  const UrlScope scope(permission_set().global_scope("opener"));
  for (const auto* url :
       {"https://example.com/x", "http://example.com", "mailto:a@b.mg", "tel:+261"}) {
    EXPECT_TRUE(scope.allows(url)) << url;
  }
  for (const auto* url :
       {"file:///etc/passwd", "javascript:alert(1)", "velkaro://app/", "ftp://x"}) {
    // The application's own page address is refused as well: only the four patterns of the opener
    // scope count here.
    EXPECT_FALSE(scope.allows(url)) << url;
  }
}

}  // namespace
}  // namespace velkaro::access
