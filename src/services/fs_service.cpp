// The "fs" service: file access within the file scope.

#include <system_error>

#include "access/file_scope.hpp"
#include "assets/asset_table.hpp"
#include "services/file_write.hpp"
#include "services/service.hpp"

namespace velkaro::services {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class FsService final : public Service {
 public:
  explicit FsService(const access::FileScope& scope) : scope_(scope) {}

  std::string_view name() const override { return "fs"; }

  bool has_command(std::string_view c) const override {
    return c == "write_file" || c == "write_text_file" || c == "read_file" ||
           c == "read_text_file" || c == "exists" || c == "mkdir" || c == "read_dir";
  }

  void call(Call call, Done done) override {
    try {
      done(run(call));
    } catch (const json::exception& e) {
      done(fail("invalid arguments for fs " + call.command + ": " + e.what()));
    } catch (const std::exception& e) {
      // A file too large for memory, for one: told to the page, not the end of the process.
      done(fail("fs " + call.command + " : " + e.what()));
    }
  }

 private:
  Outcome run(const Call& call) const {
    const auto& c = call.command;
    if (c == "write_file" || c == "write_text_file") return write(call);

    const auto target = scope_.check(path_argument(call));
    if (!target) return fail(target.error());
    if (c == "read_file" || c == "read_text_file") {
      auto bytes = read_file(*target);
      if (!bytes) return fail(bytes.error());
      return Outcome{Bytes{std::move(*bytes)}};
    }
    if (c == "exists") {
      std::error_code ec;
      return ok(fs::exists(*target, ec));
    }
    if (c == "mkdir") return make_directory(*target, call.args);
    return read_dir(*target);
  }

  // File writes carry the path in a percent-encoded header; the JSON form is
  // accepted too (fallback messages).
  static std::string path_argument(const Call& call) {
    if (call.has_header("path")) return assets::percent_decode(call.header("path"));
    if (call.args.is_object() && call.args.contains("path")) {
      return call.args["path"].get<std::string>();
    }
    return {};
  }

  Outcome write(const Call& call) const {
    const auto target = scope_.check(path_argument(call));
    if (!target) return fail(target.error());
    FileWriteOptions options;
    if (call.has_header("options")) {
      options = parse_write_options(call.header("options"));
    } else if (call.args.is_object() && call.args.contains("options")) {
      options = parse_write_options(call.args["options"].dump());
    }
    const auto written = write_file(*target, call.body, options);
    if (!written) return fail(written.error());
    return ok();
  }

  static Outcome make_directory(const fs::path& target, const json& args) {
    const json options = args.is_object() ? args.value("options", json::object()) : json::object();
    const bool recursive = options.is_object() && options.value("recursive", false);
    std::error_code ec;
    if (recursive) {
      fs::create_directories(target, ec);
    } else {
      fs::create_directory(target, ec);
      if (!ec && !fs::is_directory(target)) ec = std::make_error_code(std::errc::file_exists);
    }
    if (ec) return fail("impossible de créer le dossier " + target.string() + " : " + ec.message());
    return ok();
  }

  static Outcome read_dir(const fs::path& target) {
    std::error_code ec;
    json entries = json::array();
    for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code type_ec;
      entries.push_back({{"name", it->path().filename().string()},
                         {"isDirectory", it->is_directory(type_ec)},
                         {"isFile", it->is_regular_file(type_ec)},
                         {"isSymlink", it->is_symlink(type_ec)}});
    }
    if (ec) return fail("impossible de lire le dossier " + target.string() + " : " + ec.message());
    return ok(std::move(entries));
  }

  const access::FileScope& scope_;
};

}  // namespace

std::unique_ptr<Service> make_fs_service(const access::FileScope& file_scope) {
  return std::make_unique<FsService>(file_scope);
}

}  // namespace velkaro::services
