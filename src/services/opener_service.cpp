// The "opener" service: hands addresses within the opener scope to the system, and shows
// files of the file scope in their folder.

#include <system_error>

#include "access/file_scope.hpp"
#include "platform/platform.hpp"
#include "services/arguments.hpp"
#include "services/service.hpp"

namespace velkaro::services {
namespace {

using nlohmann::json;
namespace args = arguments;

// Takes web addresses and file paths from the page, checks them against their scope on the calling
// thread, and then queues the visible work on the main thread. A refusal is answered at once,
// before anything is queued; otherwise the queued task gives the answer. Arguments are read by
// helpers that return an error text, which the service turns into a refusal naming the command.
args::Read<std::string> url_of(const json& arguments) {
  auto object = args::object(arguments, "the arguments");
  if (!object) return std::unexpected(object.error());
  return args::text(**object, "url");
}

// `{paths: [...]}` or `{path: "..."}`.
args::Read<std::vector<std::string>> paths_of(const json& arguments) {
  auto object = args::object(arguments, "the arguments");
  if (!object) return std::unexpected(object.error());
  // `paths` wins when both are given, and null counts as absent: `{paths: null, path: "/a"}` gives
  // the one path "/a". An empty list is refused, since revealing nothing would otherwise be
  // answered as a success.
  if (const auto it = (*object)->find("paths"); it != (*object)->end() && !it->is_null()) {
    auto paths = args::texts(*it, "paths");
    if (paths && paths->empty()) return std::unexpected("paths must not be empty");
    return paths;
  }
  auto path = args::text(**object, "path");
  if (!path) return std::unexpected(path.error());
  return std::vector<std::string>{std::move(*path)};
}

class OpenerService final : public Service {
 public:
  OpenerService(platform::Platform& platform, const access::UrlScope& url_scope,
                const access::FileScope& file_scope)
      : platform_(platform), url_scope_(url_scope), file_scope_(file_scope) {}

  std::string_view name() const override { return "opener"; }

  bool has_command(std::string_view c) const override {
    return c == "open_url" || c == "reveal_item_in_dir";
  }

  void call(Call call, Done done) override {
    if (call.command == "open_url") {
      auto url = url_of(call.args);
      if (!url) return done(fail(args::argument_refusal(name(), call.command, url.error())));
      return open_url(std::move(*url), std::move(done));
    }
    // Any command other than `open_url` is taken as the reveal, so a new name in `has_command`
    // needs its own branch above.
    auto paths = paths_of(call.args);
    if (!paths) return done(fail(args::argument_refusal(name(), call.command, paths.error())));
    reveal(*paths, std::move(done));
  }

 private:
  void open_url(std::string url, Done done) {
    if (!url_scope_.allows(url)) return done(fail("Not allowed to open url " + url));
    platform_.run_on_main_thread([this, url = std::move(url), done = std::move(done)] {
      auto opened = platform_.open_url(url);
      done(opened ? ok() : fail(opened.error()));
    });
  }

  // Like every file command, only within the file scope: a path outside it is refused
  // before anything tells whether it exists.
  void reveal(const std::vector<std::string>& raw_paths, Done done) {
    // All paths are checked before the first is shown, so one refused path means none is revealed.
    std::vector<std::filesystem::path> paths;
    for (const auto& raw : raw_paths) {
      auto path = file_scope_.check(raw);
      if (!path) return done(fail(path.error()));
      // With an error code `exists` doesn't throw; a path that can't be examined is told as not
      // found.
      std::error_code ec;
      if (!std::filesystem::exists(*path, ec)) return done(fail("chemin introuvable : " + raw));
      paths.push_back(std::move(*path));
    }
    // The task owns its list because the caller's strings may be gone when it runs.
    platform_.run_on_main_thread([this, paths = std::move(paths), done = std::move(done)] {
      for (const auto& p : paths) {
        // Stops at the first failure; the items before it have already been shown.
        if (auto shown = platform_.reveal_item_in_dir(p); !shown) return done(fail(shown.error()));
      }
      done(ok());
    });
  }

  platform::Platform& platform_;
  const access::UrlScope& url_scope_;
  const access::FileScope& file_scope_;
};

}  // namespace

std::unique_ptr<Service> make_opener_service(platform::Platform& platform,
                                             const access::UrlScope& url_scope,
                                             const access::FileScope& file_scope) {
  return std::make_unique<OpenerService>(platform, url_scope, file_scope);
}

}  // namespace velkaro::services
