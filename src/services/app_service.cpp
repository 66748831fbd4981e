// The "app" service: read-only answers from the compiled-in identity.

#include "services/application_context.hpp"
#include "services/service.hpp"

namespace velkaro::services {
namespace {

class AppService final : public Service {
 public:
  explicit AppService(const ApplicationContext& context) : context_(context) {}

  std::string_view name() const override { return "app"; }

  bool has_command(std::string_view command) const override {
    return command == "name" || command == "version" || command == "identifier" ||
           command == "shell_version" || command == "bundle_type" ||
           command == "supports_multiple_windows";
  }

  void call(Call call, Done done) override {
    const auto& c = call.command;
    if (c == "name") {
      done(ok(context_.config.product_name));
    } else if (c == "version") {
      done(ok(context_.config.version));
    } else if (c == "identifier") {
      done(ok(context_.config.identifier));
    } else if (c == "shell_version") {
      // The shell is built and released with the application, so it carries its version.
      done(ok(context_.config.version));
    } else if (c == "bundle_type") {
      done(ok());  // not run from an installer bundle
    } else {
      done(ok(true));
    }
  }

 private:
  const ApplicationContext& context_;
};

}  // namespace

std::unique_ptr<Service> make_app_service(const ApplicationContext& context) {
  return std::make_unique<AppService>(context);
}

}  // namespace velkaro::services
