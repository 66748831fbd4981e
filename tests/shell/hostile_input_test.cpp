// What a hostile or buggy page may send: arguments of the wrong shape, bodies read only
// once the checks passed and never beyond the limit, and links swapped into the file
// scope while it is used. The shell answers each with a refusal and stays up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "access/file_scope.hpp"
#include "channel/command_channel.hpp"
#include "services/application_context.hpp"
#include "services/file_write.hpp"
#include "test_support.hpp"

namespace velkaro::channel {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The sixteen bytes given to the channel in the fixture encode to this text: the eight bytes 86 4F
// D2 6F B5 59 F7 5B give "HelloWorld", and they come twice. Text and bytes must change together,
// or the requests built here no longer carry the channel's key.
const std::string kKey = "HelloWorldHelloWorld";

class HostileInput : public ::testing::Test {
 protected:
  HostileInput()
      : platform_(dir_.path()),
        context_(services::build_app_context(assets::AssetTable({}, {}))),
        channel_(context_, platform_,
                 InvokeKey::from_bytes({0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B, 0x86, 0x4F,
                                        0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B})) {
    // The commands of app, window and resources used below are answered without a setup here.
    for (const auto* plugin : {"dialog", "fs", "opener"})
      EXPECT_TRUE(channel_.setup_plugin(plugin));
    // The folder has to exist before any test runs: files are written into it, and `is_empty`
    // throws on a missing path.
    std::filesystem::create_directories(platform_.app_folders().data);
  }

  static CommandRequest request(std::string key, std::string body,
                                std::string content_type = "application/json") {
    CommandRequest r;
    r.command_key = std::move(key);
    // The order counts: a test below swaps the key through `headers[3]`, so a new header belongs
    // after the key, not before it.
    r.headers = {{"Content-Type", std::move(content_type)},
                 {"Ipc-Callback", "11"},
                 {"Ipc-Error", "12"},
                 {"Ipc-Invoke-Key", kKey},
                 {"Origin", "velkaro://app"}};
    r.body.assign(body.begin(), body.end());
    return r;
  }

  // "ok:<json>", "error:<text>" or "dropped".
  std::string call(CommandRequest r) {
    // Shared with the callback, so that an answer arriving after the five seconds still finds a
    // live promise although `call` has returned.
    auto promise = std::make_shared<std::promise<HttpResponse>>();
    auto answer = promise->get_future();
    const bool kept = channel_.handle(std::move(r), [promise](HttpResponse response) {
      promise->set_value(std::move(response));
    });
    // A request the channel did not keep is not waited for; one it kept but left unanswered for
    // five seconds reads as "dropped" too.
    if (!kept || answer.wait_for(5s) != std::future_status::ready) return "dropped";
    const auto response = answer.get();
    return std::string(response.header("Ipc-Response")) + ":" +
           std::string(response.body.begin(), response.body.end());
  }

  // Members are built in this order and destroyed in reverse: the platform needs the folder's
  // path, and the channel needs the context and the platform, so the channel goes first and the
  // folder last.
  test::TempDir dir_;
  test::FakePlatform platform_;
  services::ApplicationContext context_;
  CommandChannel channel_;
};

// Each row sends one malformed argument set and compares the whole answer, so both the command's
// name and the named fault are pinned. The checks after the loop then show that no row had an
// effect.
TEST_F(HostileInput, ArgumentsOfTheWrongShapeAreRefusedWithTheCommandAndTheFault) {
  const auto data = platform_.app_folders().data.string();
  const struct {
    const char* command;
    // The json library turns a braced list into an object when each item is a pair starting with a
    // string, and into an array otherwise: {{"url", 7}} is {"url":7}, while {1} is [1]. Where that
    // rule would not give the wanted shape, `json::object()` or `json::array()` spells it out.
    json args;
    std::string refusal;
  } cases[] = {
      {"opener|open_url", json::object(), "url is missing"},
      {"opener|open_url", {{"url", 7}}, "url must be a string"},
      {"opener|open_url", json::array({"https://example.mg"}), "the arguments must be an object"},
      {"opener|reveal_item_in_dir", json::object(), "path is missing"},
      {"opener|reveal_item_in_dir", {{"paths", {1}}}, "paths must be a list of strings"},
      {"opener|reveal_item_in_dir", {{"paths", json::array()}}, "paths must not be empty"},
      {"dialog|save", {{"options", {{"filters", 7}}}}, "options.filters must be a list"},
      {"dialog|save",
       {{"options", {{"filters", {{{"name", 1}}}}}}},
       "options.filters: name must be a string"},
      {"dialog|save",
       {{"options", {{"filters", {{{"name", "PDF"}, {"extensions", "pdf"}}}}}}},
       "options.filters: extensions must be a list of strings"},
      {"dialog|save", {{"options", {{"title", 5}}}}, "options.title must be a string"},
      {"dialog|save", {{"options", 3}}, "options must be an object"},
      {"dialog|open",
       {{"options", {{"multiple", "yes"}}}},
       "options.multiple must be true or false"},
      {"dialog|open",
       {{"options", {{"defaultPath", json::array()}}}},
       "options.defaultPath must be a string"},
      {"dialog|message", "Supprimer ?", "the arguments must be an object"},
      {"dialog|message", {{"message", "x"}, {"buttons", "Maybe"}}, "unknown buttons: Maybe"},
      {"dialog|message",
       {{"message", "x"}, {"buttons", {{"OkCancelCustom", {"Oui"}}}}},
       "buttons.OkCancelCustom needs 2 labels"},
      {"dialog|message",
       {{"message", "x"}, {"buttons", {{"OkCustom", 3}}}},
       "buttons.OkCustom must be a string"},
      {"dialog|message", {{"message", "x"}, {"kind", 3}}, "kind must be a string"},
      {"fs|read_text_file", {{"path", 5}}, "path must be a string"},
      {"fs|open", {{"path", data + "/x"}, {"options", 3}}, "options must be an object"},
      {"fs|open",
       {{"path", data + "/x"}, {"options", {{"write", true}}}},
       "options.write needs options.truncate or options.createNew: a file opened for writing is "
       "written whole"},
      {"fs|open",
       {{"path", data + "/x"}, {"options", {{"write", true}, {"append", true}}}},
       "options.append is not offered: a file opened for writing is written whole"},
      {"fs|open",
       {{"path", data + "/x"}, {"options", {{"truncate", true}, {"create", true}}}},
       "options.truncate needs options.write"},
      {"fs|open",
       {{"path", data + "/x"}, {"options", {{"read", true}, {"write", true}, {"truncate", true}}}},
       "options.read and options.write are not offered together"},
      {"fs|open",
       {{"path", data + "/x"}, {"options", {{"write", true}, {"truncate", true}, {"mode", "rw"}}}},
       "options.mode must be a whole number"},
      {"fs|open",
       {{"path", data + "/x"}, {"options", {{"write", true}, {"truncate", true}, {"mode", 4096}}}},
       "options.mode must be at most 4095"},
      {"fs|write", json::object(), "rid is missing"},
      {"fs|write", {{"rid", "1"}}, "rid must be a whole number"},
      {"fs|write", {{"rid", -3}}, "rid must be a whole number"},
      {"fs|open",
       {{"path", data + "/x"}, {"options", {{"append", "yes"}}}},
       "options.append must be true or false"},
      {"fs|read", json::array({1, 10}), "the arguments must be an object"},
      {"fs|read", {{"len", 10}}, "rid is missing"},
      {"fs|read", {{"rid", "1"}, {"len", 10}}, "rid must be a whole number"},
      {"fs|read", {{"rid", -1}, {"len", 10}}, "rid must be a whole number"},
      {"fs|read", {{"rid", 1.5}, {"len", 10}}, "rid must be a whole number"},
      {"fs|read", {{"rid", 4294967296ULL}, {"len", 10}}, "rid must be at most 4294967295"},
      {"fs|read", {{"rid", 1}}, "len is missing"},
      {"fs|read", {{"rid", 1}, {"len", 1e300}}, "len must be a whole number"},
      {"resources|close", json::object(), "rid is missing"},
      {"resources|close", {{"rid", true}}, "rid must be a whole number"},
      {"resources|close", {{"rid", 1}, {"discard", "yes"}}, "discard must be true or false"},
      {"fs|mkdir",
       {{"path", data + "/x"}, {"options", {{"recursive", "yes"}}}},
       "options.recursive must be true or false"},
  };
  for (const auto& c : cases) {
    // For "fs|read" with {"rid":1} the expected answer is "error:invalid arguments for
    // plugin:fs|read: len is missing".
    const std::string key = std::string("plugin:") + c.command;
    EXPECT_EQ(call(request(key, c.args.dump())),
              "error:invalid arguments for " + key + ": " + c.refusal)
        << c.args.dump();
  }
  // Kept out of the table because a numeric label is answered as a window that was not found,
  // without the "invalid arguments" prefix.
  EXPECT_EQ(call(request("plugin:window|minimize", R"({"label":5})")), "error:window not found: 5");
  EXPECT_TRUE(platform_.calls().empty());
  EXPECT_FALSE(platform_.last_save());
  EXPECT_FALSE(platform_.last_message());
  // The fs|open and fs|mkdir rows name this path, several with options that ask for writing; the
  // emptiness check below also catches leftovers under other names.
  EXPECT_FALSE(std::filesystem::exists(data + "/x"));
  EXPECT_TRUE(std::filesystem::is_empty(data));

  // The handle of a write comes in a header too: only digits name one.
  for (const auto* rid : {"", "1x", "-1", "99999999999", "0x1"}) {
    // The body holds raw bytes here, so the handle cannot travel in it. 99999999999 exceeds 32
    // bits, yet it gets the same "whole number" refusal as text, unlike the JSON rid of 4294967296
    // above.
    auto r = request("plugin:fs|write", "abc", "application/octet-stream");
    r.headers.emplace_back("rid", rid);
    EXPECT_EQ(call(std::move(r)),
              "error:invalid arguments for plugin:fs|write: rid must be a "
              "whole number")
        << rid;
  }
}

TEST_F(HostileInput, BodiesAreReadOnlyAfterTheChecksAndNeverBeyondTheLimit) {
  int reads = 0;
  std::size_t limit_asked = 0;
  // Gives a request a reader that counts its calls, notes the limit it was asked for and returns a
  // fixed outcome, either bytes or an error text. The outcome is captured by copy because the
  // reader runs after this lambda has returned; the counters are references to the test's locals.
  const auto with_reader = [&](CommandRequest r,
                               std::expected<std::vector<std::uint8_t>, std::string> body) {
    r.read_body = [&reads, &limit_asked, body](std::size_t limit) {
      ++reads;
      limit_asked = limit;
      return body;
    };
    return r;
  };
  auto wrong_key = request("plugin:app|name", "{}");
  // Differs from the right key in the case of its last letter alone.
  wrong_key.headers[3].second = "HelloWorldHelloWorlD";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(call(with_reader(std::move(wrong_key), std::vector<std::uint8_t>{})), "dropped");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(call(with_reader(request("plugin:fs|remove", ""), std::vector<std::uint8_t>{})),
            "error:Command plugin:fs|remove not allowed by ACL");
  EXPECT_EQ(call(with_reader(request("plugin:menu|new", ""), std::vector<std::uint8_t>{})),
            "error:Command plugin:menu|new not found");
  // Three requests were turned away, for a wrong key, a command the ACL forbids and an unknown
  // command, and none of them cost a read.
  EXPECT_EQ(reads, 0);

  // The request's own body is empty, so the "{}" that makes this call succeed comes from the
  // reader.
  EXPECT_EQ(call(with_reader(request("plugin:app|name", ""), std::vector<std::uint8_t>{'{', '}'})),
            "ok:\"VELKARO\"");
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(limit_asked, kMaxBodyBytes);
  // The reader's error text comes back as the command's error.
  EXPECT_EQ(call(with_reader(request("plugin:app|name", ""),
                             std::unexpected(std::string(kBodyTooLarge)))),
            "error:request body too large: the limit is 64 MiB");

  // No reader this time: the body is already in memory, one byte over the limit, and must be
  // refused before the file is created.
  auto oversized = request("plugin:fs|write_file", "", "application/octet-stream");
  oversized.headers.emplace_back("path", platform_.app_folders().data.string() + "/big.bin");
  oversized.body.assign(kMaxBodyBytes + 1, 'x');
  EXPECT_EQ(call(std::move(oversized)), "error:request body too large: the limit is 64 MiB");
  EXPECT_FALSE(std::filesystem::exists(platform_.app_folders().data / "big.bin"));
}

// Outside the scope, a file that exists and a path that does not get the same refusal, so a page
// cannot learn which files are there. A missing file is reported as such just inside the scope.
TEST_F(HostileInput, RevealingAFileChecksTheFileScopeBeforeItsExistence) {
  const auto inside = platform_.app_folders().data / "facture.pdf";
  test::write_text(inside, "%PDF");
  const auto reveal = [&](const std::string& path) {
    return call(request("plugin:opener|reveal_item_in_dir", json{{"path", path}}.dump()));
  };
  EXPECT_EQ(reveal("/etc/passwd"), "error:forbidden path: /etc/passwd");
  EXPECT_EQ(reveal("/nulle/part"), "error:forbidden path: /nulle/part");
  EXPECT_EQ(reveal((platform_.app_folders().data / "absent.pdf").string()),
            "error:chemin introuvable : " + (platform_.app_folders().data / "absent.pdf").string());
  EXPECT_EQ(reveal(inside.string()), "ok:null");
  // One call in all: the three refused paths never reached the platform.
  EXPECT_EQ(platform_.calls(), std::vector<std::string>{"reveal " + inside.string()});
}

// A second thread swaps a folder of the scope for a link to a folder outside it, again and
// again, while files are read and written through the scope.
TEST(FileScopeRace, ALinkSwappedInNeverTakesAReadOrAWriteOutOfTheScope) {
  test::TempDir dir;
  const test::FakePlatform platform(dir.path());
  const auto data = platform.app_folders().data;
  const access::FileScope scope(access::ScopeRules{{"$APPDATA", "$APPDATA/**"}, {}},
                                platform.app_folders());
  const auto outside = dir / "outside";
  std::filesystem::create_directories(data / "swap");
  std::filesystem::create_directories(outside);
  // Both folders hold the same file name with different text, so the content read tells which
  // folder it came from.
  test::write_text(data / "swap" / "note.txt", "INSIDE");
  test::write_text(outside / "note.txt", "OUTSIDE");
  std::filesystem::create_directory_symlink(outside, data / "swap.link");

  std::atomic<bool> stop = false;
  // One cycle moves the real folder aside, puts the link in its place, then undoes both. Seen from
  // the other thread, `swap` is in turn the folder, missing, the link, missing, and the folder
  // again.
  std::thread swapper([&] {
    const auto swap = (data / "swap").string(), real = (data / "swap.real").string(),
               link = (data / "swap.link").string();
    while (!stop) {
      ::rename(swap.c_str(), real.c_str());
      ::rename(link.c_str(), swap.c_str());
      ::rename(swap.c_str(), link.c_str());
      ::rename(real.c_str(), swap.c_str());
    }
  });
  int escapes = 0, reads = 0, writes = 0;
  for (int round = 0; round < 3000; ++round) {
    // Resolving may fail while `swap` is missing or is a link. Such a round is skipped, not
    // counted as a fault.
    if (auto target = scope.resolve((data / "swap" / "note.txt").string());
        target && target->folder) {
      // The folder pointer is borrowed from `target`, which must outlive the call.
      auto bytes = services::read_file({target->folder.get(), target->name, target->path});
      if (bytes) {
        ++reads;
        if (std::string(bytes->begin(), bytes->end()) == "OUTSIDE") ++escapes;
      }
    }
    // A fresh name each round, w0.txt to w2999.txt, so that a stray write shows up as an extra
    // file in `outside`.
    std::string name = "w";
    name += std::to_string(round);
    name += ".txt";
    if (auto target = scope.resolve((data / "swap" / name).string()); target && target->folder) {
      const std::vector<std::uint8_t> text{'x'};
      if (services::write_file({target->folder.get(), target->name, target->path}, text, {})) {
        ++writes;
      }
    }
  }
  stop = true;
  // Joined before the folder is listed and before the thread object is destroyed, which would end
  // the program if it were still joinable.
  swapper.join();
  for (const auto& entry : std::filesystem::directory_iterator(outside)) {
    if (entry.path().filename() != "note.txt") ++escapes;
  }
  EXPECT_EQ(escapes, 0);
  // Without successful reads and writes, zero escapes would prove nothing.
  EXPECT_GT(reads, 0);
  EXPECT_GT(writes, 0);
}

}  // namespace
}  // namespace velkaro::channel
