// Names and files of documents the page downloads: never a folder part or a hidden file,
// never a file that is already there or that another download took, never a name too long
// for the file system.
#include "downloads/download_names.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "downloads/download_file.hpp"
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

TEST(DownloadFiles, TheFirstFreeNameIsCreatedAndNothingThereIsReplaced) {
  test::TempDir dir;
  test::write_text(dir / "facture.pdf", "1");
  test::write_text(dir / "facture (1).pdf", "2");
  // A link in the way, even one to nowhere, is a taken name and is not followed.
  ASSERT_EQ(::symlink((dir / "ailleurs.pdf").c_str(), (dir / "facture (2).pdf").c_str()), 0);
  const auto created = create_unused_file(dir.path(), "facture.pdf");
  ASSERT_TRUE(created);
  EXPECT_EQ(*created, dir / "facture (3).pdf");
  EXPECT_EQ(std::filesystem::file_size(*created), 0u);
  EXPECT_EQ(test::read_text(dir / "facture.pdf"), "1");
  EXPECT_EQ(test::read_text(dir / "facture (1).pdf"), "2");
  EXPECT_FALSE(std::filesystem::exists(dir / "ailleurs.pdf"));

  const auto missing = create_unused_file(dir / "absent", "facture.pdf");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
}

TEST(DownloadFiles, NamesTakenTogetherEachGoToOneTaker) {
  test::TempDir dir;
  constexpr int kTakers = 16;
  std::vector<std::filesystem::path> paths(kTakers);
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < kTakers; ++i) {
      threads.emplace_back([&, i] {
        if (auto created = create_unused_file(dir.path(), "facture.pdf")) paths[i] = *created;
      });
    }
  }
  const std::set<std::filesystem::path> distinct(paths.begin(), paths.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kTakers));
  EXPECT_EQ(distinct.count({}), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir / "facture.pdf"));
  EXPECT_TRUE(std::filesystem::exists(dir / "facture (15).pdf"));
}

std::size_t entries(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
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

}  // namespace
}  // namespace velkaro::downloads
