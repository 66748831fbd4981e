// The "opener" service: hands addresses within the opener scope to the system.

#include <system_error>

#include "access/file_scope.hpp"
#include "platform/platform.hpp"
#include "services/service.hpp"

namespace velkaro::services {
namespace {

using nlohmann::json;

class OpenerService final : public Service {
 public:
  OpenerService(platform::Platform& platform, const access::UrlScope& scope)
      : platform_(platform), scope_(scope) {}

  std::string_view name() const override { return "opener"; }

  bool has_command(std::string_view c) const override {
    return c == "open_url" || c == "reveal_item_in_dir";
  }

  void call(Call call, Done done) override {
    try {
      if (call.command == "open_url")
        return open_url(call.args.at("url").get<std::string>(), std::move(done));
      return reveal(call.args, std::move(done));
    } catch (const json::exception& e) {
      done(fail("invalid arguments for opener " + call.command + ": " + e.what()));
    }
  }

 private:
  void open_url(std::string url, Done done) {
    if (!scope_.allows(url)) return done(fail("Not allowed to open url " + url));
    platform_.run_on_main_thread([this, url = std::move(url), done = std::move(done)] {
      auto opened = platform_.open_url(url);
      done(opened ? ok() : fail(opened.error()));
    });
  }

  void reveal(const json& args, Done done) {
    std::vector<std::filesystem::path> paths;
    if (args.contains("paths")) {
      for (const auto& p : args["paths"]) paths.emplace_back(p.get<std::string>());
    } else {
      paths.emplace_back(args.at("path").get<std::string>());
    }
    for (const auto& p : paths) {
      std::error_code ec;
      if (!p.is_absolute() || !std::filesystem::exists(p, ec)) {
        return done(fail("chemin introuvable : " + p.string()));
      }
    }
    platform_.run_on_main_thread([this, paths = std::move(paths), done = std::move(done)] {
      for (const auto& p : paths) {
        if (auto shown = platform_.reveal_item_in_dir(p); !shown) return done(fail(shown.error()));
      }
      done(ok());
    });
  }

  platform::Platform& platform_;
  const access::UrlScope& scope_;
};

}  // namespace

std::unique_ptr<Service> make_opener_service(platform::Platform& platform,
                                             const access::UrlScope& url_scope) {
  return std::make_unique<OpenerService>(platform, url_scope);
}

}  // namespace velkaro::services
