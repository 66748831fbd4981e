/*
 * Drives a CommandChannel as a page would and checks its answers. Requests enter by two routes,
 * handle() with headers and a body or handle_message() with one JSON text, and on both the invoke
 * key and the access table are checked before a command runs. A fake platform records calls and
 * gives prepared dialog answers, while file commands work on real files in a temporary directory.
 * Paths chosen in a dialog or dropped widen the file scope for later requests, and handle numbers
 * count upwards, so the order of calls within a test matters.
 */
#include "channel/command_channel.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <future>
#include <nlohmann/json.hpp>

#include "services/application_context.hpp"
#include "test_support.hpp"

namespace velkaro::channel {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// This text must be the one the channel expects for the bytes given to InvokeKey::from_bytes in
// the fixture. Change one without the other and every request built by request() is dropped.
const std::string kKey = "HelloWorldHelloWorld";

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class ChannelTest : public ::testing::Test {
 protected:
  ChannelTest()
      : platform_(dir_.path()),
        context_(services::build_app_context(assets::AssetTable({}, {}))),
        channel_(context_, platform_,
                 InvokeKey::from_bytes({0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B, 0x86, 0x4F,
                                        0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B})) {
    // Done before any request is sent, so a failed setup is reported here and not as a puzzling
    // command error later. The app and window commands used below need no such call.
    for (const auto* plugin : {"dialog", "fs", "opener"})
      EXPECT_TRUE(channel_.setup_plugin(plugin));
    std::filesystem::create_directories(dir_ / "elsewhere");
  }

  // Builds a request that passes the header and key checks. Tests change headers by position, 0
  // for the content type, 3 for the key and 4 for the origin, so new headers belong at the end.
  // The window label keeps its default, under which granted commands pass.
  static CommandRequest request(std::string key, const json& args = json::object()) {
    CommandRequest r;
    r.command_key = std::move(key);
    r.headers = {{"Content-Type", "application/json"},
                 {"Ipc-Callback", "11"},
                 {"Ipc-Error", "12"},
                 {"Ipc-Invoke-Key", kKey},
                 {"Origin", "velkaro://app"}};
    const auto body = args.dump();
    r.body.assign(body.begin(), body.end());
    return r;
  }

  // The body holds the raw file content, so the command's arguments travel in headers: the path
  // percent-encoded, the options as JSON text. Without options the header is left out altogether,
  // which tests the command's defaults.
  static CommandRequest write_request(std::string key, const std::string& path_header,
                                      std::string_view content, std::string options = "") {
    auto r = request(std::move(key));
    r.headers[0].second = "application/octet-stream";
    r.headers.emplace_back("path", path_header);
    if (!options.empty()) r.headers.emplace_back("options", std::move(options));
    r.body.assign(content.begin(), content.end());
    return r;
  }

  // The answer, or nothing when the request was dropped.
  std::optional<HttpResponse> send(CommandRequest r, std::chrono::milliseconds wait = 5s) {
    // Shared with the callback, because an answer may come after the wait below has given up and
    // this function has returned. A promise living on the stack would be gone by then.
    auto promise = std::make_shared<std::promise<HttpResponse>>();
    auto future = promise->get_future();
    channel_.handle(std::move(r),
                    [promise](HttpResponse response) { promise->set_value(std::move(response)); });
    // Running out of time is the only sign of a dropped request. The limit is spent in full only
    // when no answer comes, so a test that expects a drop passes a short one.
    if (future.wait_for(wait) != std::future_status::ready) return std::nullopt;
    return future.get();
  }

  // "ok:<json>" or "error:<text>".
  std::string call(CommandRequest r) {
    // Folds status and body into one string to compare. A request dropped by mistake then shows up
    // as an ordinary mismatch, after the full default wait.
    const auto response = send(std::move(r));
    if (!response) return "dropped";
    return std::string(response->header("Ipc-Response")) + ":" + text_of(response->body);
  }

  // The channel is built from the context and the platform, and the platform from the directory,
  // so this order must be kept. Destruction runs backwards and ends the channel first.
  test::TempDir dir_;
  test::FakePlatform platform_;
  services::ApplicationContext context_;
  CommandChannel channel_;
};

TEST_F(ChannelTest, RequestChecksComeInOrder) {
  // Works on its own copy of the request and compares the header name exactly, including case.
  const auto without = [](CommandRequest r, std::string_view header) {
    std::erase_if(r.headers, [&](const auto& h) { return h.first == header; });
    return r;
  };
  // Missing headers are reported first, whatever else is wrong.
  EXPECT_EQ(call(without(request("plugin:dialog|confirm"), "Ipc-Invoke-Key")),
            "error:missing Ipc-Invoke-Key header");
  EXPECT_EQ(call(without(request("plugin:app|version"), "Origin")), "error:missing Origin header");
  EXPECT_EQ(call(without(request("plugin:app|version"), "Ipc-Callback")),
            "error:missing Ipc-Callback header");
  EXPECT_EQ(call(without(request("plugin:app|version"), "Ipc-Error")),
            "error:missing Ipc-Error header");

  // A wrong key is dropped without an answer, before the access check; the
  // notice names neither key.
  auto wrong_key = request("plugin:dialog|confirm");
  // Only the case of the last letter differs, so a comparison that ignores case or stops early
  // would let it through.
  wrong_key.headers[3].second = "HelloWorldHelloWorlD";
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(send(std::move(wrong_key), 300ms));
  // Read only after send() has waited, so a notice written late in that time is still captured.
  const auto notice = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(notice.find("invoke key"), std::string::npos);
  // Both keys begin with this text, so one search covers the right key and the wrong one.
  EXPECT_EQ(notice.find("HelloWorld"), std::string::npos);

  EXPECT_EQ(call(request("plugin:dialog|confirm", {{"message", "Supprimer ?"}})),
            "error:Command plugin:dialog|confirm not allowed by ACL");
  // The arguments name the window "main", but the request comes from "other": the access check
  // looks at the sender, not at the label in the body.
  auto other_window = request("plugin:window|minimize", {{"label", "main"}});
  other_window.window_label = "other";
  EXPECT_EQ(call(std::move(other_window)),
            "error:Command plugin:window|minimize not allowed by ACL");
  auto remote = request("plugin:app|version");
  // The same command succeeds at the end of this test with the usual origin, so the origin alone
  // causes the refusal.
  remote.headers[4].second = "https://example.com";
  EXPECT_EQ(call(std::move(remote)), "error:Command plugin:app|version not allowed by ACL");
  // Unreadable arguments are told only to a caller that passed the checks.
  auto garbled = request("plugin:dialog|confirm");
  garbled.body = {'{', 'x'};
  // Passed as a copy, because the same unreadable body is sent again below under a granted
  // command.
  EXPECT_EQ(call(garbled), "error:Command plugin:dialog|confirm not allowed by ACL");
  garbled.command_key = "plugin:dialog|message";
  EXPECT_EQ(call(std::move(garbled)), "error:invalid JSON body");
  // Granted but served by no handler.
  EXPECT_EQ(call(request("plugin:menu|new")), "error:Command plugin:menu|new not found");
  // A refused request has to stop before its handler acts, so the platform must have recorded
  // nothing up to here.
  EXPECT_TRUE(platform_.calls().empty());

  const auto version = send(request("plugin:app|version"));
  ASSERT_TRUE(version);
  EXPECT_EQ(version->status, 200);
  EXPECT_EQ(version->header("Ipc-Response"), "ok");
  EXPECT_EQ(version->header("Content-Type"), "application/json");
  EXPECT_EQ(text_of(version->body), "\"1.1.0\"");
  const auto shell_version = send(request("plugin:app|shell_version"));
  ASSERT_TRUE(shell_version);
  EXPECT_EQ(text_of(shell_version->body), "\"1.1.0\"");
}

TEST_F(ChannelTest, WindowCommandsReachThePlatform) {
  EXPECT_EQ(call(request("plugin:window|minimize", {{"label", "main"}})), "ok:null");
  EXPECT_EQ(call(request("plugin:window|toggle_maximize", {{"label", "main"}})), "ok:null");
  EXPECT_EQ(call(request("plugin:window|is_maximized", {{"label", "main"}})), "ok:true");
  auto drag = request("plugin:window|start_dragging");
  // An empty body counts as no arguments at all, not as invalid JSON.
  drag.body.clear();
  EXPECT_EQ(call(std::move(drag)), "ok:null");
  EXPECT_EQ(call(request("plugin:window|inner_size", {{"label", "main"}})),
            R"(ok:{"height":820,"width":1280})");
  // Closing is granted, so the access check passes; it is the lookup of the label that fails.
  EXPECT_EQ(call(request("plugin:window|close", {{"label", "splash"}})),
            "error:window not found: splash");
  // The two queries leave no entry, and neither does the close that found no window.
  EXPECT_EQ(platform_.calls(),
            (std::vector<std::string>{"minimize", "toggle_maximize", "start_dragging"}));
}

TEST_F(ChannelTest, SavedPathCanBeWrittenWhereverItLies) {
  const auto target = dir_ / "elsewhere" / "Facture n°1.pdf";
  // The encoded spelling of target: the space is %20 and the degree sign its two UTF-8 bytes,
  // %C2%B0. The error below quotes the decoded form.
  const std::string header = (dir_ / "elsewhere").string() + "/Facture%20n%C2%B01.pdf";
  EXPECT_EQ(call(write_request("plugin:fs|write_file", header, "%PDF")),
            "error:forbidden path: " + target.string());

  // Cancelled: null, and the path stays forbidden.
  EXPECT_EQ(call(request("plugin:dialog|save", {{"options", {{"defaultPath", "facture.pdf"}}}})),
            "ok:null");
  EXPECT_EQ(platform_.last_save()->default_path, "facture.pdf");

  // From here on the fake dialog answers with this path. The save command that returns it also
  // adds it to the file scope, which is why the write refused above succeeds afterwards.
  platform_.save_answer = std::optional(target);
  const json options = {{"title", "Enregistrer"},
                        {"filters", {{{"name", "PDF"}, {"extensions", {"pdf"}}}}}};
  EXPECT_EQ(call(request("plugin:dialog|save", {{"options", options}})),
            "ok:" + json(target.string()).dump());
  EXPECT_EQ(platform_.last_save()->filters.front().extensions, std::vector<std::string>{"pdf"});
  EXPECT_EQ(call(write_request("plugin:fs|write_file", header, "%PDF-1.3")), "ok:null");
  EXPECT_EQ(test::read_text(target), "%PDF-1.3");
  // The permission is not used up by the first write. With append the six bytes of " suite" follow
  // the eight already there instead of replacing them.
  EXPECT_EQ(
      call(write_request("plugin:fs|write_text_file", header, " suite", R"({"append":true})")),
      "ok:null");
  EXPECT_EQ(test::read_text(target), "%PDF-1.3 suite");
  // Only the chosen file, not its neighbours.
  EXPECT_EQ(
      call(write_request("plugin:fs|write_file", (dir_ / "elsewhere" / "x.pdf").string(), "x")),
      "error:forbidden path: " + (dir_ / "elsewhere" / "x.pdf").string());
}

TEST_F(ChannelTest, EncodedDotsInThePathHeaderAreResolvedBeforeTheScopeCheck) {
  const auto config = platform_.app_folders().config;
  std::filesystem::create_directories(config);
  const auto escaped = (dir_ / "elsewhere" / "x.pdf").string();
  // Both spellings decode to config/../../elsewhere/x.pdf. The first hides the dots, in upper and
  // lower case hexadecimal, the second hides the slashes. Checked before decoding, neither would
  // show that it leaves the folder.
  for (const auto& header : {config.string() + "/%2E%2E/%2e%2e/elsewhere/x.pdf",
                             config.string() + "%2F..%2F..%2Felsewhere%2Fx.pdf"}) {
    EXPECT_EQ(call(write_request("plugin:fs|write_file", header, "x")),
              "error:forbidden path: " + assets::percent_decode(header));
  }
  // The fixture created "elsewhere", so a missing file here means that nothing was written, not
  // that the folder was lacking.
  EXPECT_FALSE(std::filesystem::exists(escaped));
}

TEST_F(ChannelTest, ReadTextFileAnswersRawBytes) {
  const auto folders = platform_.app_folders();
  std::filesystem::create_directories(folders.data);
  test::write_text(folders.data / "sauvegarde.json", "{\"version\":1}");
  const auto response = send(
      request("plugin:fs|read_text_file", {{"path", (folders.data / "sauvegarde.json").string()}}));
  ASSERT_TRUE(response);
  EXPECT_EQ(response->header("Ipc-Response"), "ok");
  // File content is sent as it is, without the JSON quoting that other answers get, so the page
  // must go by this header.
  EXPECT_EQ(response->header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(text_of(response->body), "{\"version\":1}");

  EXPECT_EQ(call(request("plugin:fs|read_text_file", {{"path", "/etc/passwd"}})),
            "error:forbidden path: /etc/passwd");
  // Inside the scope a missing file is a normal answer, not an error.
  EXPECT_EQ(call(request("plugin:fs|exists", {{"path", (folders.data / "absent").string()}})),
            "ok:false");

  // An opened file becomes readable, a file dropped on the window too.
  test::write_text(dir_ / "elsewhere" / "b.json", "[]");
  platform_.open_answer = std::optional(std::vector{dir_ / "elsewhere" / "b.json"});
  // The platform hands over a list, but with `multiple` false the page receives a single string.
  EXPECT_EQ(call(request("plugin:dialog|open", {{"options", {{"multiple", false}}}})),
            "ok:" + json((dir_ / "elsewhere" / "b.json").string()).dump());
  EXPECT_EQ(call(request("plugin:fs|read_text_file",
                         {{"path", (dir_ / "elsewhere" / "b.json").string()}})),
            "ok:[]");
  // A folder chosen with `recursive` opens everything below it; `multiple` answers a list.
  std::filesystem::create_directories(dir_ / "chosen" / "sub");
  test::write_text(dir_ / "chosen" / "sub" / "c.json", "{}");
  platform_.open_answer = std::optional(std::vector{dir_ / "chosen"});
  EXPECT_EQ(
      call(request("plugin:dialog|open",
                   {{"options", {{"directory", true}, {"recursive", true}, {"multiple", true}}}})),
      "ok:" + json::array({(dir_ / "chosen").string()}).dump());
  EXPECT_EQ(call(request("plugin:fs|read_text_file",
                         {{"path", (dir_ / "chosen" / "sub" / "c.json").string()}})),
            "ok:{}");

  test::write_text(dir_ / "dropped.txt", "d");
  // The file lies directly in the temporary directory, outside the scope; this call alone makes it
  // readable.
  channel_.add_dropped_path(dir_ / "dropped.txt");
  EXPECT_EQ(call(request("plugin:fs|read_file", {{"path", (dir_ / "dropped.txt").string()}})),
            "ok:d");
}

TEST_F(ChannelTest, FilesAreReadInPiecesThroughHandlesThatAreGivenBack) {
  const auto data = platform_.app_folders().data;
  std::filesystem::create_directories(data);
  test::write_text(data / "sauvegarde.json", "0123456789");
  const auto open = [&](const std::filesystem::path& path, json options = json::object()) {
    return call(request("plugin:fs|open", {{"path", path.string()}, {"options", options}}));
  };
  const auto read = [&](int id, int length) {
    return call(request("plugin:fs|read", {{"rid", id}, {"len", length}}));
  };
  const auto close = [&](int id) { return call(request("plugin:resources|close", {{"rid", id}})); };

  // Handle numbers start at 1 for each channel and count upwards.
  ASSERT_EQ(open(data / "sauvegarde.json", {{"read", true}}), "ok:1");
  // Of the ten bytes the first read takes four. Asking for 100 then gives the six that are left,
  // and an empty answer, not an error, marks the end.
  EXPECT_EQ(read(1, 4), "ok:0123");
  EXPECT_EQ(read(1, 100), "ok:456789");
  EXPECT_EQ(read(1, 100), "ok:");
  EXPECT_EQ(close(1), "ok:null");
  EXPECT_EQ(read(1, 4), "error:fs read : unknown file handle 1");
  EXPECT_EQ(close(1), "error:unknown resource 1");

  // The scope and the file's kind are checked as for every other file command.
  EXPECT_EQ(open("/etc/passwd"), "error:forbidden path: /etc/passwd");
  // The link itself lies in an allowed folder, so the refusal comes from where it leads. The
  // message still names the path as it was asked for.
  std::filesystem::create_symlink("/etc/passwd", data / "lien");
  EXPECT_EQ(open(data / "lien"), "error:forbidden path: " + (data / "lien").string());
  // The folder is inside the scope; it is refused because it is not a file that can be read.
  EXPECT_TRUE(open(data).starts_with("error:impossible de lire")) << open(data);
  EXPECT_TRUE(open(data / "absent").starts_with("error:impossible de lire"));

  // A few at once; a new document closes what the page before it left open.
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(open(data / "sauvegarde.json"), "ok:" + std::to_string(n + 2));
  // Handles 2 to 9 are open now, which makes the eight allowed. The refused openings further up
  // used no number, and neither does this one.
  EXPECT_EQ(open(data / "sauvegarde.json"),
            "error:fs open : too many open files: at most 8 at once, close one first");
  channel_.page_gone();
  EXPECT_EQ(read(2, 4), "error:fs read : unknown file handle 2");
  // The count goes on after page_gone(), so a late request carrying an old number cannot reach a
  // file opened by the new page.
  EXPECT_EQ(open(data / "sauvegarde.json"), "ok:10");
  EXPECT_EQ(read(10, 3), "ok:012");
}

TEST_F(ChannelTest, ASavedPathIsWrittenThroughAHandleAndNamedOnlyWhenClosed) {
  const auto folder = dir_ / "elsewhere";
  const auto target = folder / "copie.json";
  test::write_text(target, "ancien");
  // Opens for writing with create and truncate set. Truncating does not touch the existing target
  // yet, as the checks below show.
  const auto create = [&](const std::filesystem::path& path) {
    return call(request("plugin:fs|open",
                        {{"path", path.string()},
                         {"options", {{"write", true}, {"create", true}, {"truncate", true}}}}));
  };
  const auto write = [&](const std::string& rid, std::string_view bytes) {
    auto r = request("plugin:fs|write");
    r.headers[0].second = "application/octet-stream";
    // The body is taken up by raw bytes, so the handle number goes in a header, as text.
    r.headers.emplace_back("rid", rid);
    r.body.assign(bytes.begin(), bytes.end());
    return call(std::move(r));
  };
  // Sends `discard` only when it is wanted, so a plain close tests the default, which keeps what
  // was written.
  const auto close = [&](int id, bool discard = false) {
    json args = {{"rid", id}};
    if (discard) args["discard"] = true;
    return call(request("plugin:resources|close", args));
  };
  // Lists every entry of the folder, so a leftover working file would be seen under whatever name.
  // Sorted because the iterator promises no order.
  const auto names = [&] {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      out.push_back(e.path().filename().string());
    std::ranges::sort(out);
    return out;
  };

  // Outside the scope until the save dialog names it.
  EXPECT_EQ(create(target), "error:forbidden path: " + target.string());
  platform_.save_answer = std::optional(target);
  ASSERT_EQ(call(request("plugin:dialog|save")), "ok:" + json(target.string()).dump());

  // Written beside the target, without a name, and the target keeps its contents until the
  // handle is closed.
  ASSERT_EQ(create(target), "ok:1");
  // The answer is the number of bytes taken from this piece, not the running total: five, then
  // two.
  EXPECT_EQ(write("1", "{\"a\":"), "ok:5");
  EXPECT_EQ(write("1", "1}"), "ok:2");
  EXPECT_EQ(test::read_text(target), "ancien");
  EXPECT_EQ(names(), std::vector<std::string>{"copie.json"});
  // A handle works in one direction only; the opposite case, writing to one opened for reading,
  // comes at the end of this test.
  EXPECT_EQ(call(request("plugin:fs|read", {{"rid", 1}, {"len", 4}})),
            "error:fs read : file handle 1 is not open for reading");
  EXPECT_EQ(close(1), "ok:null");
  EXPECT_EQ(test::read_text(target), "{\"a\":1}");
  EXPECT_EQ(names(), std::vector<std::string>{"copie.json"});
  EXPECT_EQ(write("1", "x"), "error:fs write : unknown file handle 1");

  // Dropped by the page, or left open by a page that went away: the file stays as it was.
  ASSERT_EQ(create(target), "ok:2");
  // Seven bytes for six letters, because "é" takes two in UTF-8.
  EXPECT_EQ(write("2", "moitié"), "ok:7");
  EXPECT_EQ(close(2, true), "ok:null");
  ASSERT_EQ(create(target), "ok:3");
  EXPECT_EQ(write("3", "moitié"), "ok:7");
  channel_.page_gone();
  EXPECT_EQ(test::read_text(target), "{\"a\":1}");
  EXPECT_EQ(names(), std::vector<std::string>{"copie.json"});

  // A name that can no longer be given (a folder put there meanwhile) fails the closing, and
  // the written file goes with it.
  ASSERT_EQ(create(target), "ok:4");
  EXPECT_EQ(write("4", "x"), "ok:1");
  std::filesystem::remove(target);
  // A folder that is not empty cannot be replaced by a file, so the step that gives the name has
  // to fail at closing.
  std::filesystem::create_directories(target / "dedans");
  const auto refused = close(4);
  EXPECT_TRUE(refused.starts_with("error:impossible d'écrire " + target.string())) << refused;
  // The single entry is now the folder itself, so nothing of the written file remains beside it.
  EXPECT_EQ(names(), std::vector<std::string>{"copie.json"});
  EXPECT_TRUE(std::filesystem::is_directory(target / "dedans"));

  // Links, folders, pipes and handles opened for reading are refused as by every file command.
  const auto data = platform_.app_folders().data;
  std::filesystem::create_directories(data);
  // A link to a file outside is refused; a link leading nowhere yet is replaced, never followed.
  test::write_text(folder / "hors.json", "hors");
  std::filesystem::create_symlink(folder / "hors.json", data / "lien");
  EXPECT_EQ(create(data / "lien"), "error:forbidden path: " + (data / "lien").string());
  std::filesystem::create_symlink(folder / "nulle-part.json", data / "lien-vide");
  // The fifth handle: the link refused just before used no number.
  ASSERT_EQ(create(data / "lien-vide"), "ok:5");
  EXPECT_EQ(write("5", "x"), "ok:1");
  EXPECT_EQ(close(5), "ok:null");
  EXPECT_FALSE(std::filesystem::is_symlink(data / "lien-vide"));
  EXPECT_FALSE(std::filesystem::exists(folder / "nulle-part.json"));
  EXPECT_EQ(test::read_text(folder / "hors.json"), "hors");
  EXPECT_TRUE(create(data).starts_with("error:impossible d'écrire")) << create(data);
  // Opening a pipe for writing normally waits until someone reads it, and nobody does here. The
  // kind of file therefore has to be found out without blocking, or the call would end as
  // "dropped".
  ASSERT_EQ(::mkfifo((data / "tube").c_str(), 0600), 0);
  EXPECT_EQ(create(data / "tube"), "error:impossible d'écrire " + (data / "tube").string() +
                                       " : ce n'est pas un fichier ordinaire");
  // The scope is checked before the kind of file, so a device outside it is reported as a
  // forbidden path.
  EXPECT_EQ(create("/dev/null"), "error:forbidden path: /dev/null");
  test::write_text(data / "lu.json", "{}");
  // Without options a file is opened for reading, which is what the refused write below relies on.
  ASSERT_EQ(call(request("plugin:fs|open", {{"path", (data / "lu.json").string()}})), "ok:6");
  EXPECT_EQ(write("6", "x"), "error:fs write : file handle 6 is not open for writing");
  EXPECT_EQ(test::read_text(data / "lu.json"), "{}");
}

TEST_F(ChannelTest, CallsAreAnsweredIndependently) {
  // Keeps the save dialog unanswered until release_save_dialog() is called.
  platform_.hold_dialogs = true;
  platform_.save_answer = std::optional(dir_ / "elsewhere" / "a.pdf");
  auto dialog = std::make_shared<std::promise<HttpResponse>>();
  // Calls handle() directly, because send() would wait for an answer that cannot come yet.
  channel_.handle(request("plugin:dialog|save"),
                  [dialog](HttpResponse r) { dialog->set_value(std::move(r)); });
  // While the dialog is open, another call is answered.
  EXPECT_EQ(call(request("plugin:app|name")), "ok:\"VELKARO\"");
  auto future = dialog->get_future();
  // Still pending although the later call has been answered, so answers need not follow the order
  // of the requests.
  EXPECT_EQ(future.wait_for(50ms), std::future_status::timeout);
  platform_.release_save_dialog();
  // Must be an ASSERT: get() on a future that is never fulfilled would block the test for good.
  ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(future.get().header("Ipc-Response"), "ok");
}

TEST_F(ChannelTest, MessageAndOpener) {
  EXPECT_EQ(call(request("plugin:dialog|message", {{"message", "Enregistré"}})), "ok:\"Ok\"");
  // No title was given, so the application's name is used.
  EXPECT_EQ(platform_.last_message()->title, "VELKARO");
  // With custom labels the answer is the label of the chosen button instead of "Ok".
  EXPECT_EQ(
      call(request("plugin:dialog|message", {{"message", "Sûr ?"},
                                             {"kind", "warning"},
                                             {"buttons", {{"OkCancelCustom", {"Oui", "Non"}}}}})),
      "ok:\"Oui\"");
  EXPECT_EQ(platform_.last_message()->kind, platform::MessageKind::Warning);

  EXPECT_EQ(call(request("plugin:opener|open_url", {{"url", "https://example.mg/aide"}})),
            "ok:null");
  // Two checks apply: the command is granted by the access table, then its URL is held against the
  // opener scope, which has no pattern for file addresses.
  EXPECT_EQ(call(request("plugin:opener|open_url", {{"url", "file:///etc/passwd"}})),
            "error:Not allowed to open url file:///etc/passwd");
  // The refused URL never reached the platform. Message dialogs are not recorded in this list.
  EXPECT_EQ(platform_.calls(), std::vector<std::string>{"open_url https://example.mg/aide"});
}

TEST_F(ChannelTest, FallbackMessagesPassTheSameChecks) {
  // Sends one message and folds the reply into text such as "7 ok null": the callback number, the
  // outcome and the JSON result. The number shows which of the two callbacks named in the message
  // would be run.
  const auto post = [&](json message, std::string origin = "velkaro://app",
                        std::chrono::milliseconds wait = 2s) {
    auto promise = std::make_shared<std::promise<FallbackReply>>();
    auto future = promise->get_future();
    channel_.handle_message(message.dump(), MessageSource{std::move(origin)},
                            [promise](FallbackReply r) { promise->set_value(std::move(r)); });
    if (future.wait_for(wait) != std::future_status::ready) return std::string("dropped");
    const auto r = future.get();
    return std::to_string(r.callback_id) + (r.ok ? " ok " : " error ") + r.json;
  };
  // Copied and completed by each case below. Success is reported to callback 7 and failure to
  // callback 8.
  const json base = {{"callback", 7},
                     {"error", 8},
                     {"invokeKey", kKey},
                     {"options", {{"customProtocolIpcBlocked", true}}}};

  auto version = base;
  version["cmd"] = "plugin:app|version";
  EXPECT_EQ(post(version), "7 ok \"1.1.0\"");
  EXPECT_EQ(post(version, "https://example.com"),
            "8 error \"Command plugin:app|version not allowed by ACL\"");
  auto confirm = base;
  confirm["cmd"] = "plugin:dialog|confirm";
  EXPECT_EQ(post(confirm), "8 error \"Command plugin:dialog|confirm not allowed by ACL\"");
  auto wrong = version;
  wrong["invokeKey"] = "nope";
  ::testing::internal::CaptureStderr();
  // A wrong key gets no reply on this route either, not even through the error callback.
  EXPECT_EQ(post(wrong, "velkaro://app", 300ms), "dropped");
  ::testing::internal::GetCapturedStderr();
  auto keyless = version;
  keyless.erase("invokeKey");
  // A missing key is answered, unlike a wrong one, just as with the missing header on the other
  // route.
  EXPECT_EQ(post(keyless), "8 error \"missing invokeKey field\"");

  // Raw bytes travel as an array of numbers, the file headers in the options.
  const auto file = platform_.app_folders().config / "note.txt";
  std::filesystem::create_directories(file.parent_path());
  auto write = base;
  write["cmd"] = "plugin:fs|write_file";
  write["payload"] = {104, 105};
  write["options"]["headers"] = {{"path", file.string()}};
  EXPECT_EQ(post(write), "7 ok null");
  auto read = base;
  read["cmd"] = "plugin:fs|read_file";
  read["payload"] = {{"path", file.string()}};
  // The two bytes come back as an array of numbers as well, where the other route would send them
  // raw.
  EXPECT_EQ(post(read), "7 ok [104,105]");

  // A message larger than the limit is refused through its error callback, never parsed.
  write["payload"] = json::array();
  write["options"]["headers"]["path"] = (file.parent_path() / "gros.txt").string();
  auto text = write.dump();
  // The 11 is the length of "payload":[ with its quotes, so the spaces land inside the empty
  // array. Blanks are valid there, which leaves the size as the only reason to refuse. The text is
  // larger than the limit by the length of the message itself.
  text.insert(text.find("\"payload\":[") + 11, std::string(kMaxMessageBytes, ' '));
  auto promise = std::make_shared<std::promise<FallbackReply>>();
  auto future = promise->get_future();
  // Sent directly, since post() takes a JSON value and would print it again without the spaces.
  channel_.handle_message(text, MessageSource{"velkaro://app"},
                          [promise](FallbackReply r) { promise->set_value(std::move(r)); });
  ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
  const auto reply = future.get();
  EXPECT_EQ(reply.callback_id, 8u);
  EXPECT_EQ(reply.json, json(std::string(kMessageTooLarge)).dump());
  // An accepted message would have created this file, empty, in a folder that exists and is within
  // the scope.
  EXPECT_FALSE(std::filesystem::exists(file.parent_path() / "gros.txt"));
}

TEST_F(ChannelTest, DeeplyNestedJsonIsRefusedWithoutExhaustingTheStack) {
  // Copying or printing such a value recurses once per level.
  const std::size_t depth = 1'000'000;
  // Two million characters of well-formed JSON, so only the depth can be the reason for the
  // refusal.
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');

  auto message = request("plugin:dialog|message");
  const std::string body = R"({"message":)" + nested + "}";
  message.body.assign(body.begin(), body.end());
  EXPECT_EQ(call(std::move(message)), "error:invalid JSON body");

  auto promise = std::make_shared<std::promise<FallbackReply>>();
  auto future = promise->get_future();
  // Put together as text, because building and printing a JSON value this deep would recurse in
  // the test itself.
  channel_.handle_message(R"({"cmd":"plugin:dialog|message","callback":7,"error":8,"invokeKey":")" +
                              kKey + R"(","payload":{"message":)" + nested + "}}",
                          MessageSource{"velkaro://app"},
                          [promise](FallbackReply r) { promise->set_value(std::move(r)); });
  ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
  const auto reply = future.get();
  EXPECT_EQ(reply.callback_id, 8u);
  EXPECT_FALSE(reply.ok);

  // Ordinary nesting still passes.
  EXPECT_EQ(call(request("plugin:dialog|message", {{"message", json::array({{{1}}})}})),
            "ok:\"Ok\"");
  // A message that is not a string is shown as its JSON text.
  EXPECT_EQ(platform_.last_message()->message, "[[[1]]]");
}

}  // namespace
}  // namespace velkaro::channel
