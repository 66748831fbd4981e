// The "fs" service: file access within the file scope. Every command acts through the
// folder handle the scope opened without following links (see FileScope::resolve).

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>

#include "access/file_scope.hpp"
#include "assets/asset_table.hpp"
#include "services/arguments.hpp"
#include "services/file_handles.hpp"
#include "services/file_write.hpp"
#include "services/service.hpp"

namespace velkaro::services {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
namespace args = arguments;

// Answers the page's file commands and the closing of file handles. For a path command the scope
// first gives an open folder and a last name, and the work is done relative to that folder, except
// for a recursive `mkdir`. A command on an open handle goes by number to the FileHandles table,
// which both services must share, since one opens and the other closes. A file opened for writing
// takes the target's name only when its handle is closed without `discard`.
std::string os_error(std::string_view what, const fs::path& path, int err) {
  return std::string(what) + " " + path.string() + " : " + std::strerror(err);
}

// Keeps nothing of its own between calls: what must last from `open` to a later `read` or `write`
// is in the FileHandles table.
class FsService final : public Service {
 public:
  FsService(const access::FileScope& scope, FileHandles& handles)
      : scope_(scope), handles_(handles) {}

  std::string_view name() const override { return "fs"; }

  // This list must agree with the branches of `run`, which has no refusal for an unknown command:
  // a name added here alone would end up in `read_dir`.
  bool has_command(std::string_view c) const override {
    return c == "write_file" || c == "write_text_file" || c == "read_file" ||
           c == "read_text_file" || c == "exists" || c == "mkdir" || c == "read_dir" ||
           c == "open" || c == "read" || c == "write";
  }

  void call(Call call, Done done) override {
    try {
      done(run(call));
    } catch (const std::exception& e) {
      // A file too large for memory, for one: told to the page, not the end of the process.
      done(fail("fs " + call.command + " : " + e.what()));
    }
  }

 private:
  Outcome run(const Call& call) const {
    const auto& c = call.command;
    // These two name an open handle, not a path, so they are taken out before a path is asked for
    // and resolved.
    if (c == "read") return read_piece(call.args);
    if (c == "write") return write_piece(call);
    const auto raw = path_argument(call);
    if (!raw) return fail(args::argument_refusal(name(), c, raw.error()));
    auto target = scope_.resolve(*raw);
    if (!target) return fail(target.error());
    if (c == "write_file" || c == "write_text_file") return write(call, *target);
    if (c == "mkdir") return make_directory(*target, call.args);
    if (c == "exists") return ok(exists(*target));
    if (c == "open") return open(*target, call.args);
    // The commands above deal with a missing folder themselves: it means false for `exists` and
    // doesn't matter to a recursive `mkdir`. For the reads left it is an error, and `read_dir`
    // relies on this test because it uses the folder unchecked.
    if (!target->folder) {
      const bool reading = c == "read_file" || c == "read_text_file";
      return fail(os_error(reading ? "impossible de lire" : "impossible de lire le dossier",
                           target->path, target->folder_error));
    }
    if (c == "read_file" || c == "read_text_file") {
      auto bytes = read_file(in(*target));
      if (!bytes) return fail(bytes.error());
      return Outcome{Bytes{std::move(*bytes)}};
    }
    return read_dir(*target);
  }

  // Opens a file of the scope; the answer is the handle's number. A file is opened either for
  // reading, or for writing it whole (`write` with `truncate` or `createNew`): what the page
  // writes goes beside the file and replaces it when the handle is closed. Reading and writing
  // one handle, and adding to the end of a file in place, are not offered.
  Outcome open(const access::ScopedPath& target, const json& arguments) const {
    const auto refused = [&](const std::string& what) {
      return fail(args::argument_refusal(name(), "open", what));
    };
    const json none = json::object();
    const json& options =
        arguments.is_object() && arguments.contains("options") ? arguments["options"] : none;
    auto given = args::object(options, "options", true);
    if (!given) return refused(given.error());
    std::map<std::string, bool> wanted;
    for (const char* key : {"read", "write", "append", "truncate", "create", "createNew"}) {
      auto value = args::flag(**given, key, false);
      if (!value) return refused("options." + value.error());
      wanted[key] = *value;
    }
    std::optional<std::uint32_t> mode;
    if ((*given)->contains("mode") && !(**given)["mode"].is_null()) {
      // The limit is octal, 4095 in decimal. The page sends a plain number, so 420 asks for 0644.
      auto value = args::whole_number(**given, "mode", 07777);
      if (!value) return refused("options." + value.error());
      mode = static_cast<std::uint32_t>(*value);
    }
    if (wanted["append"]) {
      return refused("options.append is not offered: a file opened for writing is written whole");
    }
    // Writing options without `write` are refused, not ignored, so that a page asking for `create`
    // alone doesn't get a handle it can only read.
    if (!wanted["write"]) {
      for (const char* writing : {"truncate", "create", "createNew"}) {
        if (wanted[writing])
          return refused(std::string("options.") + writing + " needs options.write");
      }
      if (mode) return refused("options.mode needs options.write");
      return open_reading(target);
    }
    if (wanted["read"]) return refused("options.read and options.write are not offered together");
    // One of the two has to say that old contents are not kept: `write` with `create` alone is
    // refused, `write` with `truncate` and `create` goes on.
    if (!wanted["truncate"] && !wanted["createNew"]) {
      return refused(
          "options.write needs options.truncate or options.createNew: a file opened "
          "for writing is written whole");
    }
    if (!target.folder) {
      return fail(os_error("impossible d'écrire", target.path, target.folder_error));
    }
    FileWriteOptions writing;
    // Here `create` is false unless asked, unlike the default of FileWriteOptions, so truncating a
    // file that doesn't exist is refused by `begin`.
    writing.create = wanted["create"];
    writing.create_new = wanted["createNew"];
    writing.mode = mode;
    auto file = FileReplacement::begin(in(target), writing);
    if (!file) return fail(file.error());
    // The table takes over the new file. It may outlive the scope's folder handle, because the
    // replacement keeps its own.
    auto id = handles_.add(std::move(*file));
    if (!id) return fail("fs open : " + id.error());
    return ok(*id);
  }

  Outcome open_reading(const access::ScopedPath& target) const {
    if (!target.folder) {
      return fail(os_error("impossible de lire", target.path, target.folder_error));
    }
    auto file = open_for_reading(in(target));
    if (!file) return fail(file.error());
    auto id = handles_.add(std::move(*file));
    if (!id) return fail("fs open : " + id.error());
    return ok(*id);
  }

  // The bytes of the body go at the end of the file of the handle named by the `rid` header
  // (or argument, in a fallback message); the answer is their number.
  Outcome write_piece(const Call& call) const {
    const auto refused = [&](const std::string& what) {
      return fail(args::argument_refusal(name(), "write", what));
    };
    // A copy, because the header's number may be put into it, replacing a `rid` already there.
    // With a raw body `args` is null, and the empty object lets a missing `rid` be refused below.
    json given = call.args.is_object() ? call.args : json::object();
    if (call.has_header("rid")) {
      const std::string text(call.header("rid"));
      // Ten digits are enough for UINT32_MAX, 4294967295, and too few for `stoull` to overflow.
      // Signs and leading spaces, which `stoull` would accept, are refused; 9999999999 passes here
      // and is left to the limit given to `whole_number`.
      const bool digits = !text.empty() && text.size() <= 10 &&
                          std::ranges::all_of(text, [](char ch) { return ch >= '0' && ch <= '9'; });
      if (!digits) return refused("rid must be a whole number");
      given["rid"] = std::stoull(text);
    }
    auto id = args::whole_number(given, "rid", UINT32_MAX);
    if (!id) return refused(id.error());
    auto written = handles_.write(static_cast<std::uint32_t>(*id), call.body);
    if (!written) return fail("fs write : " + written.error());
    return ok(call.body.size());
  }

  Outcome read_piece(const json& arguments) const {
    const auto refused = [&](const std::string& what) {
      return fail(args::argument_refusal(name(), "read", what));
    };
    auto given = args::object(arguments, "the arguments");
    if (!given) return refused(given.error());
    auto id = args::whole_number(**given, "rid", UINT32_MAX);
    if (!id) return refused(id.error());
    auto length = args::whole_number(**given, "len", UINT64_MAX);
    if (!length) return refused(length.error());
    // A `len` above kMaxRead is lowered, not refused, so one read can bring less than asked. The
    // minimum is taken in 64 bits, before the cast, so that a large number can't be cut to a wrong
    // one where size_t is narrower.
    auto bytes = handles_.read(
        static_cast<std::uint32_t>(*id),
        static_cast<std::size_t>(std::min<std::uint64_t>(*length, FileHandles::kMaxRead)));
    if (!bytes) return fail("fs read : " + bytes.error());
    return Outcome{Bytes{std::move(*bytes)}};
  }

  // The descriptor is lent, not handed over: the result is usable only while `target` holds the
  // folder open, and the caller must have tested that the folder is there.
  static FileIn in(const access::ScopedPath& target) {
    return FileIn{target.folder.get(), target.name, target.path};
  }

  // File writes carry the path in a percent-encoded header; the JSON form is
  // accepted too (fallback messages).
  static args::Read<std::string> path_argument(const Call& call) {
    if (call.has_header("path")) return assets::percent_decode(call.header("path"));
    if (call.args.is_object() && call.args.contains("path")) return args::text(call.args, "path");
    return std::string();  // refused by the scope as an invalid path
  }

  static Outcome write(const Call& call, const access::ScopedPath& target) {
    FileWriteOptions options;
    if (call.has_header("options")) {
      options = parse_write_options(call.header("options"));
    } else if (call.args.is_object() && call.args.contains("options")) {
      // Turned back into text so that both forms go through one parser.
      options = parse_write_options(call.args["options"].dump());
    }
    if (!target.folder) {
      return fail(os_error("impossible d'écrire", target.path, target.folder_error));
    }
    const auto written = write_file(in(target), call.body, options);
    if (!written) return fail(written.error());
    return ok();
  }

  // A link in the last part counts as nothing there: the checked path had its links
  // resolved, so one found now was put there since.
  static bool exists(const access::ScopedPath& target) {
    // The folder is tested first, so `fstatat` isn't reached without a descriptor. Any failure of
    // `fstatat`, a refused permission included, answers false.
    struct stat info {};
    return target.folder &&
           ::fstatat(target.folder.get(), target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           !S_ISLNK(info.st_mode);
  }

  Outcome make_directory(const access::ScopedPath& target, const json& arguments) const {
    const json options =
        arguments.is_object() ? arguments.value("options", json::object()) : json::object();
    auto recursive = args::flag(options.is_object() ? options : json::object(), "recursive", false);
    if (!recursive)
      return fail(args::argument_refusal(name(), "mkdir", "options." + recursive.error()));
    const auto refused = [&](int err) {
      return fail("impossible de créer le dossier " + target.path.string() + " : " +
                  std::strerror(err));
    };
    if (*recursive) {
      // Takes the whole path, not the folder handle, because the parent may be missing as well.
      auto made = access::make_folders_without_links(target.path, 0777);
      if (!made) {
        if (made.error() == ELOOP) return fail("forbidden path: " + target.path.string());
        return refused(made.error());
      }
      return ok();
    }
    if (!target.folder) return refused(target.folder_error);
    if (::mkdirat(target.folder.get(), target.name.c_str(), 0777) != 0) {
      // Saved at once, since the `fstatat` below may overwrite errno.
      const int err = errno;
      struct stat info {};
      // An existing folder counts as made, so repeating the command succeeds. A file or a link of
      // that name doesn't, even a link to a folder, and the answer is then the error of `mkdirat`.
      const bool folder_there =
          err == EEXIST &&
          ::fstatat(target.folder.get(), target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISDIR(info.st_mode);
      if (!folder_there) return refused(err);
    }
    return ok();
  }

  static Outcome read_dir(const access::ScopedPath& target) {
    const auto refused = [&](int err) {
      return fail("impossible de lire le dossier " + target.path.string() + " : " +
                  std::strerror(err));
    };
    const int fd = ::openat(target.folder.get(), target.name.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return refused(errno == ELOOP ? ENOTDIR : errno);
    // From here the stream owns `fd` and `closedir` closes it; only a failed `fdopendir` leaves it
    // to be closed by hand. It stays usable for the `fstatat` calls in the loop.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      const int err = errno;
      ::close(fd);
      return refused(err);
    }
    json entries = json::array();
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat own {
      }, followed{};
      // The name itself is looked at first, then what it leads to. A link to a folder has
      // isDirectory and isSymlink both true; a link to nothing has only isSymlink true. An entry
      // removed since `readdir` is still listed, with all three false.
      const bool is_link =
          ::fstatat(fd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
      const bool seen = ::fstatat(fd, name.c_str(), &followed, 0) == 0;
      entries.push_back({{"name", name},
                         {"isDirectory", seen && S_ISDIR(followed.st_mode)},
                         {"isFile", seen && S_ISREG(followed.st_mode)},
                         {"isSymlink", is_link}});
    }
    ::closedir(dir);
    return ok(std::move(entries));
  }

  const access::FileScope& scope_;
  FileHandles& handles_;
};

// "resources": handles the page gives back.
class ResourcesService final : public Service {
 public:
  explicit ResourcesService(FileHandles& handles) : handles_(handles) {}

  std::string_view name() const override { return "resources"; }
  bool has_command(std::string_view c) const override { return c == "close"; }

  void call(Call call, Done done) override {
    const auto refused = [&](const std::string& what) {
      done(fail(args::argument_refusal(name(), "close", what)));
    };
    auto given = args::object(call.args, "the arguments");
    if (!given) return refused(given.error());
    auto id = args::whole_number(**given, "rid", UINT32_MAX);
    if (!id) return refused(id.error());
    // A file being written takes its name now, unless the page drops it.
    auto discard = args::flag(**given, "discard", false);
    // Refused before the handle is touched, so a malformed `discard` leaves it open and the page
    // can try again.
    if (!discard) return refused(discard.error());
    const auto closed =
        handles_.close(static_cast<std::uint32_t>(*id),
                       *discard ? FileHandles::Closing::discard : FileHandles::Closing::keep);
    // Giving a written file its name can fail, so this answer tells the page whether its writing
    // was kept.
    if (!closed) return done(fail(closed.error()));
    done(ok());
  }

 private:
  FileHandles& handles_;
};

}  // namespace

std::unique_ptr<Service> make_fs_service(const access::FileScope& file_scope,
                                         FileHandles& handles) {
  return std::make_unique<FsService>(file_scope, handles);
}

std::unique_ptr<Service> make_resources_service(FileHandles& handles) {
  return std::make_unique<ResourcesService>(handles);
}

}  // namespace velkaro::services
