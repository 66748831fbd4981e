// Names and files of documents the page downloads: never a folder part or a hidden file,
// never a file that is already there or that another download took, never a name too long
// for the file system, never a name showing less than the whole document; nothing a killed
// download left once the program starts again; every download link the page clicks.
#include "downloads/download_names.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "downloads/clicked_links.hpp"
#include "downloads/download_file.hpp"
#include "system_call_stops.hpp"
#include "test_support.hpp"

namespace velkaro::downloads {
namespace {

TEST(DownloadNames, SuggestedNamesAreReducedToOneHarmlessComponent) {
  const struct {
    const char* suggested;
    const char* expected;
  } cases[] = {
      {"Ticket 58mm.pdf", "Ticket 58mm.pdf"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"dossier/facture.pdf", "facture.pdf"},
      {"a\\..\\b.pdf", "a_.._b.pdf"},
      {"...pdf", "pdf"},
      {"..", "telechargement"},
      {"dossier/", "telechargement"},
      {"", "telechargement"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(safe_file_name(c.suggested), c.expected) << c.suggested;
  }
}

bool is_valid_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if ((lead & 0xC0) == 0x80 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(DownloadNames, NumberedNamesKeepTheExtensionAndFitTheFileSystem) {
  const std::string e_acute = "\xC3\xA9";   // é, two bytes
  const std::string euro = "\xE2\x82\xAC";  // €, three bytes
  const struct {
    std::string name;
    unsigned number;
    std::string expected;  // empty: checked by its shape below
  } cases[] = {
      {"facture.pdf", 0, "facture.pdf"},
      {"facture.pdf", 4, "facture (4).pdf"},
      {"LISEZMOI", 1, "LISEZMOI (1)"},
      {"archive.tar.gz", 1, "archive.tar (1).gz"},
      {std::string(255, 'a'), 0, std::string(255, 'a')},
      {std::string(300, 'a') + ".pdf", 0, std::string(251, 'a') + ".pdf"},
      {std::string(300, 'a') + ".pdf", 12, std::string(246, 'a') + " (12).pdf"},
      {std::string(251, 'a') + ".pdf", 1, std::string(247, 'a') + " (1).pdf"},
      // Cut before a character, never inside one: 125 é fit in 250 bytes, a 126th does not.
      {[&] {
         std::string s;
         for (int i = 0; i < 200; ++i) s += e_acute;
         return s + ".pdf";
       }(),
       0, ""},
      {[&] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += euro;
         return s + ".pdf";
       }(),
       3, ""},
      // An extension that would leave no room for the name is cut like the rest.
      {"a." + std::string(300, 'x'), 0, "a." + std::string(253, 'x')},
  };
  for (const auto& c : cases) {
    const std::string name = numbered_name(c.name, c.number);
    if (!c.expected.empty()) {
      EXPECT_EQ(name, c.expected) << c.name;
      continue;
    }
    EXPECT_LE(name.size(), kMaxNameBytes) << c.name;
    EXPECT_GT(name.size(), kMaxNameBytes - 4) << c.name;
    EXPECT_TRUE(is_valid_utf8(name)) << name;
    EXPECT_TRUE(name.ends_with(c.number ? " (" + std::to_string(c.number) + ").pdf" : ".pdf"));
  }
}

constexpr Naming kNamings[] = {Naming::rename_without_replacing, Naming::hard_link,
                               Naming::reserve_then_rename};

const char* naming_name(Naming naming) {
  switch (naming) {
    case Naming::rename_without_replacing:
      return "rename without replacing";
    case Naming::hard_link:
      return "hard link";
    case Naming::reserve_then_rename:
      return "reserve then rename";
  }
  return "?";
}

TEST(DownloadFiles, TheFirstFreeNameIsGivenAndNothingThereIsReplaced) {
  for (const auto naming : kNamings) {
    SCOPED_TRACE(naming_name(naming));
    test::TempDir dir;
    test::write_text(dir / "facture.pdf", "1");
    test::write_text(dir / "facture (1).pdf", "2");
    // A link in the way, even one to nowhere, is a taken name and is not followed.
    ASSERT_EQ(::symlink((dir / "ailleurs.pdf").c_str(), (dir / "facture (2).pdf").c_str()), 0);
    test::write_text(dir / "document", "%PDF");
    const auto named = give_unused_name(dir / "document", dir.path(), "facture.pdf", naming);
    ASSERT_TRUE(named) << named.error().message();
    EXPECT_EQ(*named, dir / "facture (3).pdf");
    EXPECT_EQ(test::read_text(*named), "%PDF");
    EXPECT_FALSE(std::filesystem::exists(dir / "document"));
    EXPECT_EQ(test::read_text(dir / "facture.pdf"), "1");
    EXPECT_EQ(test::read_text(dir / "facture (1).pdf"), "2");
    EXPECT_FALSE(std::filesystem::exists(dir / "ailleurs.pdf"));

    test::write_text(dir / "document", "%PDF");
    const auto missing = give_unused_name(dir / "document", dir / "absent", "facture.pdf", naming);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(test::read_text(dir / "document"), "%PDF");
  }
}

TEST(DownloadFiles, NamesTakenTogetherEachGoToOneTaker) {
  for (const auto naming : kNamings) {
    SCOPED_TRACE(naming_name(naming));
    test::TempDir dir, staged;
    constexpr int kTakers = 16;
    std::vector<std::filesystem::path> paths(kTakers);
    {
      std::vector<std::jthread> threads;
      for (int i = 0; i < kTakers; ++i) {
        threads.emplace_back([&, i] {
          const auto document = staged / std::to_string(i);
          test::write_text(document, std::to_string(i));
          if (auto named = give_unused_name(document, dir.path(), "facture.pdf", naming))
            paths[i] = *named;
        });
      }
    }
    const std::set<std::filesystem::path> distinct(paths.begin(), paths.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kTakers));
    EXPECT_EQ(distinct.count({}), 0u);
    for (int i = 0; i < kTakers; ++i) EXPECT_EQ(test::read_text(paths[i]), std::to_string(i));
    EXPECT_TRUE(std::filesystem::exists(dir / "facture (15).pdf"));
  }
}

// The visible names of `folder` and their contents; private folders and their files are not.
std::map<std::string, std::string> visible_files(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto name = entry.path().filename().string();
    if (!name.starts_with('.')) files[name] = test::read_text(entry.path());
  }
  return files;
}

// Stopped between any two of its system calls, a finishing download shows under a name the
// whole document or nothing. Reserving the name first showed it empty in between.
TEST(DownloadFiles, TheNameNeverShowsLessThanTheWholeDocument) {
  const std::string document = "%PDF-1.7 facture entière";
  for (const auto naming : kNamings) {
    SCOPED_TRACE(naming_name(naming));
    test::TempDir dir;
    test::write_text(dir / "facture.pdf", "ancienne");
    auto staged = StagedDownload::create(dir.path(), "facture.pdf");
    ASSERT_TRUE(staged);
    test::write_text(staged->staging_path(), document);
    int partial = 0;
    const auto run = test::run_stopping_at_system_calls(
        [&] { return staged->move_into_place(naming) ? 0 : 1; },
        [&](int) {
          for (const auto& [name, text] : visible_files(dir.path())) {
            if (text != (name == "facture.pdf" ? "ancienne" : document)) ++partial;
          }
          return true;
        });
    ASSERT_TRUE(run && run->exit_code == 0);
    EXPECT_GT(run->stops, 0);
    EXPECT_EQ(partial > 0, naming == Naming::reserve_then_rename);
    EXPECT_EQ(visible_files(dir.path()),
              (std::map<std::string, std::string>{{"facture.pdf", "ancienne"},
                                                  {"facture (1).pdf", document}}));
  }
}

std::vector<std::string> hidden_entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto name = entry.path().filename().string();
    if (name.starts_with('.')) names.push_back(name);
  }
  return names;
}

// A download killed at any instant, from its private folder to its name: once the program has
// started again, the folder shows the document whole under its name, or not at all, and
// nothing hidden is left.
TEST(DownloadFiles, ADownloadKilledAtAnyInstantLeavesItWholeOrNothingOnceStartedAgain) {
  const std::string document = "%PDF-1.7 facture entière";
  for (const auto naming : {Naming::rename_without_replacing, Naming::hard_link}) {
    SCOPED_TRACE(naming_name(naming));
    int named = 0, left_hidden = 0;
    test::TempDir dir;
    const auto last = test::kill_at_each_stop_in_turn(
        [&] {
          std::filesystem::remove_all(dir.path());
          std::filesystem::create_directory(dir.path());
          test::write_text(dir / "facture.pdf", "ancienne");
        },
        [&] {
          auto staged = StagedDownload::create(dir.path(), "facture.pdf");
          if (!staged) return 1;
          test::write_text(staged->staging_path(), document);
          return staged->move_into_place(naming) ? 0 : 2;
        },
        [&](int stop) {
          SCOPED_TRACE(stop);
          if (!hidden_entries(dir.path()).empty()) ++left_hidden;
          remove_abandoned_downloads(dir.path());
          auto files = visible_files(dir.path());
          if (files.contains("facture (1).pdf")) {
            ++named;
            EXPECT_EQ(files["facture (1).pdf"], document);
            files.erase("facture (1).pdf");
          }
          EXPECT_EQ(files, (std::map<std::string, std::string>{{"facture.pdf", "ancienne"}}));
          EXPECT_EQ(hidden_entries(dir.path()), std::vector<std::string>{});
        });
    EXPECT_EQ(last, 0);
    // Both ends were reached: kills that left a private folder, and kills after the naming.
    EXPECT_GT(left_hidden, 0);
    EXPECT_GT(named, 0);
  }
}

std::size_t entries(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// At start, only the private folders that no running download holds go; the user's own
// entries, even named alike, stay, and so does what a link in their place leads to.
TEST(DownloadFiles, AStartRemovesOnlyThePrivateFoldersNoDownloadHolds) {
  test::TempDir dir, elsewhere;
  auto running = StagedDownload::create(dir.path(), "facture.pdf");
  ASSERT_TRUE(running);
  test::write_text(running->staging_path(), "en cours");
  // As earlier builds left them: no claim file inside.
  for (const auto* left : {".telechargement-en-cours-Ab12Cd", ".telechargement-en-cours-000000"}) {
    std::filesystem::create_directory(dir / left);
    test::write_text(dir / left / "sauvegarde.json", "{}");
  }
  const std::vector<std::string> kept = {".telechargement-en-cours-court",    // not six characters
                                         ".telechargement-en-cours-Ab.2Cd",   // not made by mkdtemp
                                         "telechargement-en-cours-Ab12Cd",    // not hidden
                                         ".telechargement-en-cours-Fich1r",   // a file
                                         ".telechargement-en-cours-Lien00"};  // a link to a folder
  for (const auto& name : kept) {
    if (name.ends_with("Fich1r")) {
      test::write_text(dir / name, "fichier");
    } else if (name.ends_with("Lien00")) {
      test::write_text(elsewhere / "garde.pdf", "garde");
      std::filesystem::create_directory_symlink(elsewhere.path(), dir / name);
    } else {
      std::filesystem::create_directory(dir / name);
    }
  }
  test::write_text(dir / "facture.pdf", "ancienne");

  remove_abandoned_downloads(dir.path());

  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert("facture.pdf");
  expected.insert(running->staging_path().parent_path().filename().string());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(test::read_text(elsewhere / "garde.pdf"), "garde");
  EXPECT_EQ(running->move_into_place(), dir / "facture (1).pdf");
  EXPECT_EQ(test::read_text(dir / "facture (1).pdf"), "en cours");
}

TEST(DownloadFiles, DownloadsUnderOneNameEachKeepTheirDocument) {
  test::TempDir dir;
  test::write_text(dir / "facture.pdf", "ancienne");
  std::vector<StagedDownload> running;
  for (int i = 0; i < 3; ++i) {
    auto staged = StagedDownload::create(dir.path(), "facture.pdf");
    ASSERT_TRUE(staged);
    // Each writes in a place of its own, which does not exist before.
    EXPECT_FALSE(std::filesystem::exists(staged->staging_path()));
    test::write_text(staged->staging_path(), "corps " + std::to_string(i));
    running.push_back(std::move(*staged));
  }
  // They finish in any order; none replaces a file, none shares one.
  EXPECT_EQ(running[2].move_into_place(), dir / "facture (1).pdf");
  EXPECT_EQ(running[0].move_into_place(), dir / "facture (2).pdf");
  EXPECT_EQ(running[1].move_into_place(), dir / "facture (3).pdf");
  EXPECT_EQ(test::read_text(dir / "facture.pdf"), "ancienne");
  EXPECT_EQ(test::read_text(dir / "facture (1).pdf"), "corps 2");
  EXPECT_EQ(test::read_text(dir / "facture (2).pdf"), "corps 0");
  EXPECT_EQ(test::read_text(dir / "facture (3).pdf"), "corps 1");
  EXPECT_EQ(entries(dir.path()), 4u);  // no private folder left
}

TEST(DownloadFiles, ADownloadThatWroteNothingOrEndedLeavesNothing) {
  test::TempDir dir;
  {
    auto nothing_written = StagedDownload::create(dir.path(), "facture.pdf");
    ASSERT_TRUE(nothing_written);
    EXPECT_FALSE(nothing_written->move_into_place());
    auto dropped = StagedDownload::create(dir.path(), "facture.pdf");
    ASSERT_TRUE(dropped);
    test::write_text(dropped->staging_path(), "à moitié");
  }
  EXPECT_EQ(entries(dir.path()), 0u);
}

TEST(DownloadFiles, ANameTooLongIsShortenedAndTheDocumentSaved) {
  test::TempDir dir;
  std::string long_name;
  for (int i = 0; i < 150; ++i) long_name += "\xC3\xA9";  // 300 bytes
  long_name += ".pdf";
  std::vector<std::filesystem::path> saved;
  for (int i = 0; i < 2; ++i) {
    auto staged = StagedDownload::create(dir.path(), long_name);
    ASSERT_TRUE(staged);
    test::write_text(staged->staging_path(), "%PDF");
    const auto path = staged->move_into_place();
    ASSERT_TRUE(path) << path.error().message();
    saved.push_back(*path);
  }
  EXPECT_TRUE(saved[0].filename().string().ends_with("\xC3\xA9.pdf"));
  EXPECT_TRUE(saved[1].filename().string().ends_with("\xC3\xA9 (1).pdf"));
  EXPECT_LE(saved[1].filename().string().size(), kMaxNameBytes);
  EXPECT_EQ(test::read_text(saved[1]), "%PDF");
}

// Links clicked in one turn: every one is downloaded once its navigation came and its copy is
// ready, however many; a cancelled click's is not, nor any of a page replaced meanwhile.
TEST(DownloadLinks, EveryClickedLinkIsKeptUntilItsCopyIsReady) {
  const auto address = [](int i) { return "blob:velkaro://localhost/" + std::to_string(i); };
  ClickedLinks links;
  constexpr int kLinks = 500;
  for (int i = 0; i < kLinks; ++i) links.clicked(address(i));
  links.clicked("blob:velkaro://localhost/annule");
  for (int i = 0; i < kLinks; ++i) EXPECT_TRUE(links.take_navigation(address(i))) << i;
  // Each navigation is dropped once: another to the same address is none of a clicked link's.
  EXPECT_FALSE(links.take_navigation(address(0)));
  EXPECT_FALSE(links.take_navigation("blob:velkaro://localhost/jamais"));
  int downloaded = 0;
  for (int i = kLinks - 1; i >= 0; --i) downloaded += links.copied(address(i)) ? 1 : 0;
  EXPECT_EQ(downloaded, kLinks);
  EXPECT_FALSE(links.copied("blob:velkaro://localhost/annule"));
  EXPECT_FALSE(links.copied(address(0)));

  links.clicked(address(1));
  links.forget_page();
  EXPECT_FALSE(links.take_navigation(address(1)));
  EXPECT_FALSE(links.copied(address(1)));
}

}  // namespace
}  // namespace velkaro::downloads
