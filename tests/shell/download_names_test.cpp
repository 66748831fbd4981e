// Names of documents the page downloads: never a folder part or a hidden file, and never
// a file that is already there.
#include "downloads/download_names.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace velkaro::downloads {
namespace {

// What follows the last slash is kept, then its leading dots go: "../../.bashrc" gives ".bashrc",
// then "bashrc". When nothing remains, as for ".." or "dossier/", the fallback name is
// "telechargement". A backslash does not separate folders but becomes an underscore.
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

TEST(DownloadNames, AnExistingFileIsNeverTheTarget) {
  test::TempDir dir;
  EXPECT_EQ(unused_path(dir.path(), "facture.pdf"), dir / "facture.pdf");
  test::write_text(dir / "facture.pdf", "1");
  test::write_text(dir / "facture (1).pdf", "2");
  // The plain name and number 1 are both taken, so the search goes on to 2.
  EXPECT_EQ(unused_path(dir.path(), "facture.pdf"), dir / "facture (2).pdf");
  test::write_text(dir / "LISEZMOI", "3");
  EXPECT_EQ(unused_path(dir.path(), "LISEZMOI"), dir / "LISEZMOI (1)");
  test::write_text(dir / "archive.tar.gz", "4");
  // The number goes before the last extension only: "archive.tar" + " (1)" + ".gz".
  EXPECT_EQ(unused_path(dir.path(), "archive.tar.gz"), dir / "archive.tar (1).gz");
}

}  // namespace
}  // namespace velkaro::downloads
