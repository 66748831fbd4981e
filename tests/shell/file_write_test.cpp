/*
 * Exercises file writing inside a temporary folder that each fixture test owns: option parsing,
 * whole writes through write_file, then FileReplacement step by step. A replacement begins beside
 * its target, takes its bytes through write and changes the target only at commit; discarding or
 * dropping it leaves the target alone. The tests interrupt that path with kills, drops and changes
 * on disk, then check the target's contents and, in most cases, the folder's listing, where a
 * forgotten temporary file would show. The start-up cleanup is run on what such kills leave and on
 * names that merely look alike.
 */
#include "services/file_write.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "access/link_free_open.hpp"

#include "system_call_stops.hpp"
#include "test_support.hpp"

namespace velkaro::services {
namespace {

// Copies by length, not up to a NUL, so binary contents with zero bytes come through whole.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Keeps the permission, set-id and sticky bits and drops the file type. The structure starts
// zeroed, so a path that stat cannot read gives 0 instead of garbage.
mode_t mode_of(const std::filesystem::path& p) {
  struct stat info {};
  ::stat(p.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(FileWriteOptions, HeaderTextOrDefaults) {
  const auto defaults = parse_write_options("");
  EXPECT_FALSE(defaults.append);
  EXPECT_TRUE(defaults.create);
  EXPECT_FALSE(defaults.create_new);
  EXPECT_FALSE(defaults.mode);

  // Broken JSON and valid JSON that is not an object both give the defaults instead of an error.
  for (const auto* unreadable : {"{", "null", "[1]", "\"text\""}) {
    const auto o = parse_write_options(unreadable);
    EXPECT_TRUE(o.create && !o.append && !o.create_new) << unreadable;
  }
  const auto o =
      parse_write_options(R"({"append":true,"create":false,"createNew":true,"mode":420})");
  EXPECT_TRUE(o.append);
  EXPECT_FALSE(o.create);
  EXPECT_TRUE(o.create_new);
  // JSON has no octal notation, so the mode comes in decimal: 420 = 6 × 64 + 4 × 8 + 4, which is
  // 0644.
  EXPECT_EQ(o.mode, 0644u);
  // A negative mode counts as none given; it must not turn into a huge unsigned value.
  EXPECT_FALSE(parse_write_options(R"({"mode":-1})").mode);
}

class FileWriteTest : public ::testing::Test {
 protected:
  // Hidden files are listed too, which is how a leftover temporary file is noticed. Sorted because
  // directory iteration has no defined order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      out.push_back(e.path().filename().string());
    }
    std::ranges::sort(out);
    return out;
  }
  // The application's folders, inside the test's folder.
  platform::AppFolders app_folders() const {
    // Rooted in dir_ so that the cleanup tests sweep these folders and not those of the user
    // running them.
    return platform::linux_app_folders("mg.velkaro.app", dir_ / "config", dir_ / "data",
                                       dir_ / "cache");
  }
  test::TempDir dir_;
};

TEST_F(FileWriteTest, ReplaceCreateAndAppend) {
  const auto file = dir_ / "sauvegarde.json";
  ASSERT_TRUE(write_file(file, bytes("premier contenu, plus long"), {}));
  // Shorter than the first contents on purpose: overwriting in place without truncating would
  // leave the old tail behind.
  ASSERT_TRUE(write_file(file, bytes("second"), {}));
  EXPECT_EQ(test::read_text(file), "second");
  ASSERT_TRUE(write_file(file, bytes(" + suite"), {.append = true}));
  EXPECT_EQ(test::read_text(file), "second + suite");
  ASSERT_TRUE(write_file(dir_ / "journal.log", bytes("a"), {.append = true}));
  EXPECT_EQ(test::read_text(dir_ / "journal.log"), "a");
  // No temporary file is left behind.
  EXPECT_EQ(names(), (std::vector<std::string>{"journal.log", "sauvegarde.json"}));
}

TEST_F(FileWriteTest, CreateFlagsAreHonoured) {
  const auto file = dir_ / "rapport.pdf";
  const auto missing = write_file(file, bytes("x"), {.create = false});
  ASSERT_FALSE(missing);
  // The error text has to name the file concerned.
  EXPECT_NE(missing.error().find("rapport.pdf"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(write_file(file, bytes("x"), {.append = true, .create = false}));
  EXPECT_FALSE(std::filesystem::exists(file));

  ASSERT_TRUE(write_file(file, bytes("v1"), {.create_new = true}));
  EXPECT_FALSE(write_file(file, bytes("v2"), {.create_new = true}));
  // create_new wins over append: an existing file is refused, not extended.
  EXPECT_FALSE(write_file(file, bytes("v2"), {.append = true, .create_new = true}));
  EXPECT_EQ(test::read_text(file), "v1");
  // create = false forbids only making a new file; replacing one that exists still works.
  ASSERT_TRUE(write_file(file, bytes("v3"), {.create = false}));
  EXPECT_EQ(test::read_text(file), "v3");
  EXPECT_EQ(names(), std::vector<std::string>{"rapport.pdf"});
}

TEST_F(FileWriteTest, ModeIsAppliedOrKept) {
  const auto file = dir_ / "secret.txt";
  ASSERT_TRUE(write_file(file, bytes("a"), {.mode = 0600}));
  EXPECT_EQ(mode_of(file), 0600u);
  ASSERT_TRUE(write_file(file, bytes("b"), {}));  // a replaced file keeps its mode
  EXPECT_EQ(mode_of(file), 0600u);
  // An asked mode wins over the one kept from the old file. The umask still applies, so the 0640
  // expected here needs one that leaves group read, such as 022.
  ASSERT_TRUE(write_file(file, bytes("c"), {.mode = 0640}));
  EXPECT_EQ(mode_of(file), 0640u);
}

TEST_F(FileWriteTest, NamedNewContentsAreNeverMoreOpenThanTheFileTheyReplace) {
  const auto file = dir_ / "sauvegarde.json";
  ASSERT_TRUE(write_file(file, bytes("ancien"), {.mode = 0600}));
  auto folder = access::open_folder_without_links(dir_.path());
  ASSERT_TRUE(folder);
  // The named kind is forced so that the temporary file appears in the listing and its mode can be
  // read. The descriptor comes from folder, which therefore stays in scope until after the commit.
  auto replacement = FileReplacement::begin(FileIn{folder->get(), "sauvegarde.json", file}, {},
                                            FileReplacement::Temporary::named);
  ASSERT_TRUE(replacement);
  ASSERT_TRUE(replacement->write(bytes("nouveau")));
  const auto all = names();
  ASSERT_EQ(all.size(), 2u);
  // The end of the temporary name is not known in advance, so it is found as the entry that is not
  // the target.
  const auto temp = all[0] == "sauvegarde.json" ? all[1] : all[0];
  EXPECT_TRUE(temp.starts_with(".sauvegarde.json.tmp-")) << temp;
  // Checked before the commit: with group or other bits set here, other users could read the new
  // contents of a 0600 file while it is being written.
  EXPECT_EQ(mode_of(dir_ / temp) & 077, 0u) << std::oct << mode_of(dir_ / temp);
  ASSERT_TRUE(replacement->commit());
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(names(), std::vector<std::string>{"sauvegarde.json"});
}

// A process killed in the middle of a write, as the page's file handles allow: the target keeps
// its contents and nothing else is left in its folder.
TEST_F(FileWriteTest, AWriteKilledMidwayLeavesNothingBehind) {
  const auto file = dir_ / "sauvegarde.json";
  test::write_text(file, "ancien");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves only through _exit or the signal. Returning would run the rest of the test
  // program in a second process and remove the folder the parent is still checking.
  if (child == 0) {
    auto folder = access::open_folder_without_links(dir_.path());
    if (!folder) ::_exit(2);
    auto replacement = FileReplacement::begin(FileIn{folder->get(), "sauvegarde.json", file}, {});
    // One mebibyte is written but never committed. SIGKILL cannot be caught, so no destructor gets
    // to tidy up after it.
    if (!replacement || !replacement->write(std::vector<std::uint8_t>(1 << 20, 'x'))) ::_exit(3);
    ::kill(::getpid(), SIGKILL);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // On failure the printed status tells which step of the child ended early, through its exit
  // codes 2, 3 and 4.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(test::read_text(file), "ancien");
  EXPECT_EQ(names(), std::vector<std::string>{"sauvegarde.json"});
}

// A replacing write in an application folder, killed at any instant: once the program has
// started again, the folder holds the target with its old or its new contents, and nothing
// else. A kill while the new file has its hidden name did leave that file for good.
TEST_F(FileWriteTest, AWriteKilledAtAnyInstantLeavesOnlyTheTargetOnceStartedAgain) {
  using Temporary = FileReplacement::Temporary;
  const auto folders = app_folders();
  const auto folder = folders.data / "sauvegardes";
  const auto file = folder / "sauvegarde.json";
  for (const auto temporary : {Temporary::unnamed_where_possible, Temporary::named}) {
    SCOPED_TRACE(temporary == Temporary::named ? "named" : "unnamed");
    int left_hidden = 0;
    const auto last = test::kill_at_each_stop_in_turn(
        [&] {
          // Starts again from an empty folder and the old contents, so what one kill left cannot
          // count in the next round.
          std::filesystem::remove_all(folder);
          std::filesystem::create_directories(folder);
          test::write_text(file, "ancien");
        },
        [&] {
          auto opened = access::open_folder_without_links(folder);
          if (!opened) return 1;
          auto replacement =
              FileReplacement::begin(FileIn{opened->get(), "sauvegarde.json", file}, {}, temporary);
          return replacement && replacement->write(bytes("nouveau")) && replacement->commit() ? 0
                                                                                              : 2;
        },
        [&](int stop) {
          SCOPED_TRACE(stop);
          // Counted before the cleanup runs: a second entry beside the target is a temporary file
          // the kill left.
          if (std::distance(std::filesystem::directory_iterator(folder), {}) > 1) ++left_hidden;
          remove_abandoned_replacements(folders);
          std::vector<std::string> names;
          for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
          EXPECT_EQ(names, std::vector<std::string>{"sauvegarde.json"});
          const auto text = test::read_text(file);
          // Either version is fine, but whole: an empty or cut text would mean the target was
          // changed in place.
          EXPECT_TRUE(text == "ancien" || text == "nouveau") << text;
        });
    EXPECT_EQ(last, 0);
    // Without such a kill the cleanup would have been tested on nothing. It is expected of the
    // unnamed kind too, since a file without a name must get one before a rename can put it over
    // an existing target.
    EXPECT_GT(left_hidden, 0);
  }
}

// At start, only temporary files that no running write holds go, and only in the
// application's folders: not the web view's data, not what a link leads to, not the user's
// files named alike.
TEST_F(FileWriteTest, AStartRemovesOnlyTheTemporaryFilesNoWriteHolds) {
  const auto folders = app_folders();
  for (const auto& folder : {folders.config, folders.log / "ancien", folders.cache,
                             folders.web_view_data(), dir_ / "ailleurs"}) {
    std::filesystem::create_directories(folder);
  }
  // Names the cleanup must recognise: a dot, a target name, ".tmp-" and digits, here from one to
  // nine of them. The last ".tmp-" is the one that counts, as ".a.tmp-b.tmp-000000001" shows, and
  // the entry in log / "ancien" requires subfolders to be searched.
  const std::vector<std::filesystem::path> left = {
      folders.config / ".reglages.json.tmp-123456789",
      folders.data / ".sauvegarde.json.tmp-7",
      folders.log / "ancien" / ".journal.log.tmp-42",
      folders.cache / ".a.tmp-b.tmp-000000001",
  };
  // Each of the first four breaks one part of the pattern: a letter among the digits, no target
  // name, no leading dot, ten digits. The last two have matching names but lie where the cleanup
  // must not go.
  const std::vector<std::filesystem::path> kept = {
      folders.config / ".notes.tmp-12a",        folders.config / ".tmp-123",
      folders.config / "notes.tmp-123",         folders.config / ".notes.tmp-1234567890",
      folders.web_view_data() / ".cache.tmp-1", dir_ / "ailleurs" / ".f.tmp-1",
  };
  for (const auto& path : left) test::write_text(path, "reste");
  for (const auto& path : kept) test::write_text(path, "garde");
  // A folder and a link whose names match: only regular files may go. The link leads to a kept
  // file, whose contents are read again below to show that it was not followed.
  std::filesystem::create_directory(folders.data / ".dossier.tmp-1");
  std::filesystem::create_symlink(dir_ / "ailleurs" / ".f.tmp-1", folders.data / ".lien.tmp-5");

  // A write in progress in another folder of the application, by a process still running.
  const auto running_target = folders.config / "en-cours.json";
  auto folder = access::open_folder_without_links(folders.config);
  ASSERT_TRUE(folder);
  // Its hidden name lies in a folder being swept, so only the hold of the live write protects it.
  // The commit after the cleanup succeeds only if the file is still there.
  auto running = FileReplacement::begin(FileIn{folder->get(), "en-cours.json", running_target}, {},
                                        FileReplacement::Temporary::named);
  ASSERT_TRUE(running && running->write(bytes("en cours")));

  remove_abandoned_replacements(folders);

  for (const auto& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const auto& path : kept) EXPECT_EQ(test::read_text(path), "garde") << path;
  EXPECT_TRUE(std::filesystem::is_directory(folders.data / ".dossier.tmp-1"));
  EXPECT_TRUE(std::filesystem::is_symlink(folders.data / ".lien.tmp-5"));
  ASSERT_TRUE(running->commit());
  EXPECT_EQ(test::read_text(running_target), "en cours");
}

// Whether the new file has a name or not, a write that cannot end leaves the folder as it was.
TEST_F(FileWriteTest, FailedOrDroppedWritesLeaveNoTemporaryFile) {
  using Temporary = FileReplacement::Temporary;
  for (const auto temporary : {Temporary::unnamed_where_possible, Temporary::named}) {
    SCOPED_TRACE(temporary == Temporary::named ? "named" : "unnamed");
    const auto file = dir_ / "f.txt";
    // remove_all and not remove, because the previous round ends with f.txt as a folder that is
    // not empty.
    std::filesystem::remove_all(file);
    auto folder = access::open_folder_without_links(dir_.path());
    ASSERT_TRUE(folder);
    const FileIn target{folder->get(), "f.txt", file};
    // Uses EXPECT because ASSERT returns without a value, which does not compile in a lambda that
    // returns the replacement.
    const auto begin = [&](FileWriteOptions options) {
      auto replacement = FileReplacement::begin(target, options, temporary);
      EXPECT_TRUE(replacement && replacement->write(bytes("nouveau")));
      return replacement;
    };

    test::write_text(file, "ancien");
    // Both ways of giving up are covered: an explicit discard, then the destructor alone at the
    // end of the block.
    begin({}).value().discard();
    { auto dropped = begin({}); }
    EXPECT_EQ(test::read_text(file), "ancien");

    // A file that must be new, whose name was taken meanwhile.
    std::filesystem::remove(file);
    auto fresh = begin({.create_new = true});
    test::write_text(file, "arrivé entre-temps");
    // The name was free at begin, so create_new has to be enforced again at commit, or the file
    // that arrived meanwhile would be lost.
    EXPECT_FALSE(fresh->commit());
    EXPECT_EQ(test::read_text(file), "arrivé entre-temps");

    // A target that became a folder meanwhile.
    auto replacing = begin({});
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "dedans");
    EXPECT_FALSE(replacing->commit());
    EXPECT_TRUE(std::filesystem::is_directory(file / "dedans"));
    // fresh and replacing are still alive here, so their temporary files must have gone when the
    // commit failed, not later in a destructor.
    EXPECT_EQ(names(), std::vector<std::string>{"f.txt"});
  }
}

// The permission bits asked by the page: never set-id or sticky, always less the umask.
TEST_F(FileWriteTest, AskedModeKeepsOnlyPermissionBitsLessTheUmask) {
  // expected is asked & 0777 & ~umask. For 02770 under 022, the set-group bit goes, leaving 0770,
  // and the umask takes group write, leaving 0750.
  struct Case {
    std::uint32_t asked;
    mode_t umask;
    mode_t expected;
  };
  const Case cases[] = {
      {04777, 022, 0755}, {02770, 022, 0750}, {01777, 022, 0755},
      {06640, 022, 0640}, {0777, 027, 0750},  {0666, 077, 0600},
  };
  // The umask belongs to the whole process and umask returns the previous one, which is put back
  // at the end for the tests that follow.
  const mode_t saved = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.asked << " umask " << c.umask);
    ::umask(c.umask);
    ASSERT_TRUE(write_file(dir_ / "remplace", bytes("x"), {.mode = c.asked}));
    EXPECT_EQ(mode_of(dir_ / "remplace"), c.expected);
    // Removed so that every case creates the file through the append path, while "remplace" stays
    // and is replaced from the second case on.
    std::filesystem::remove(dir_ / "ajout");
    ASSERT_TRUE(write_file(dir_ / "ajout", bytes("x"), {.append = true, .mode = c.asked}));
    EXPECT_EQ(mode_of(dir_ / "ajout"), c.expected);
  }
  ::umask(022);
  // A set-id or sticky file replaced without a mode keeps only its permission bits.
  ASSERT_EQ(::chmod((dir_ / "remplace").c_str(), 06755), 0);
  ASSERT_TRUE(write_file(dir_ / "remplace", bytes("y"), {}));
  EXPECT_EQ(mode_of(dir_ / "remplace"), 0755u);
  ::umask(saved);
}

TEST_F(FileWriteTest, LongestFileNamesCanBeWritten) {
  const auto file = dir_ / (std::string(251, 'f') + ".pdf");  // 255 bytes, the most allowed
  // A temporary name made of the whole target name would not fit: the leading dot and ".tmp-"
  // alone add six bytes to the 255. Creating, replacing and create_new each have to cope with
  // that.
  ASSERT_TRUE(write_file(file, bytes("v1"), {}));
  ASSERT_TRUE(write_file(file, bytes("v2"), {}));
  ASSERT_TRUE(
      write_file(dir_ / (std::string(251, 'n') + ".pdf"), bytes("n"), {.create_new = true}));
  EXPECT_EQ(test::read_text(file), "v2");
  EXPECT_EQ(names().size(), 2u);
}

TEST_F(FileWriteTest, FailuresLeaveTheOldContents) {
  const auto folder = dir_ / "dossier";
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(write_file(folder, bytes("x"), {}));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // A missing parent folder is an error; it is not created on the way.
  EXPECT_FALSE(write_file(dir_ / "absent" / "f.txt", bytes("x"), {}));

  // A failed write keeps the old contents and leaves no temporary file.
  const auto file = dir_ / "f.txt";
  test::write_text(file, "ancien");
  EXPECT_FALSE(write_file(file, bytes("nouveau"), {.create_new = true}));
  EXPECT_EQ(test::read_text(file), "ancien");
  EXPECT_EQ(names(), (std::vector<std::string>{"dossier", "f.txt"}));
}

TEST_F(FileWriteTest, DanglingLinkIsNotFollowedOutOfItsFolder) {
  test::TempDir outside;
  const auto link = dir_ / "journal.log";
  std::filesystem::create_symlink(outside / "created.txt", link);
  // Opening for append through the link would create created.txt in the other folder.
  EXPECT_FALSE(write_file(link, bytes("x"), {.append = true}));
  EXPECT_FALSE(read_file(link));
  EXPECT_FALSE(std::filesystem::exists(outside / "created.txt"));
  // A replacing write puts a plain file in place of the link.
  ASSERT_TRUE(write_file(link, bytes("y"), {}));
  // is_symlink looks at the entry itself, whereas exists follows links; together they show that
  // the link is gone and its target was never made.
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_FALSE(std::filesystem::exists(outside / "created.txt"));
}

TEST_F(FileWriteTest, ReadFileReturnsTheBytes) {
  // The explicit length 4 keeps the bytes after the NUL; without it the string would end at "a".
  const std::string content("a\0b\xff", 4);
  test::write_text(dir_ / "bin", content);
  EXPECT_EQ(read_file(dir_ / "bin"), bytes(content));
  EXPECT_FALSE(read_file(dir_ / "absent"));
  EXPECT_FALSE(read_file(dir_.path()));
}

TEST_F(FileWriteTest, PipesAndDevicesAreRefusedNotWaitedOn) {
  const auto pipe = dir_ / "tube";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Were the pipe opened for real, the call would wait for its other end: this
  // thread comes as that end after a while, so such a wait fails the test
  // instead of hanging it.
  std::jthread other_end([&pipe] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Each open releases one kind of waiter: the write end a blocked reader, the read end a
    // blocked writer. O_NONBLOCK keeps this thread from waiting in turn; opening the write end
    // then fails when nobody reads, hence the test on fd.
    for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
      const int fd = ::open(pipe.c_str(), flags);
      if (fd >= 0) ::close(fd);
    }
  });
  const auto read = read_file(pipe);
  ASSERT_FALSE(read);
  EXPECT_NE(read.error().find("pas un fichier ordinaire"), std::string::npos) << read.error();
  EXPECT_FALSE(write_file(pipe, bytes("x"), {.append = true}));
  // A replacing write is refused as well, unlike over a dangling link, which it replaces: the pipe
  // must still be there afterwards.
  EXPECT_FALSE(write_file(pipe, bytes("x"), {}));
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));

  EXPECT_FALSE(read_file("/dev/null"));
  // Reading /dev/zero never reaches an end, so the refusal has to come before any attempt to read
  // it whole.
  EXPECT_FALSE(read_file("/dev/zero"));
}

}  // namespace
}  // namespace velkaro::services
