/*
 * Drives start-up in a fixed order: builder with its services, asset table, context, desktop,
 * event loop. Each step consumes what the previous ones made, and a failure at any of them ends
 * the process instead of returning, so later steps need no checks of earlier results.
 */
#include "lib/run.hpp"

#include <exception>
#include <expected>
#include <memory>
#include <string>
#include <utility>

#include "assets/asset_table.hpp"
#include "lib/app_builder.hpp"
#include "lib/context_thread.hpp"
#include "lib/page_scripts_source.hpp"
#include "lib/startup_failure.hpp"
#include "services/application_context.hpp"

namespace velkaro::lib {

namespace {

[[noreturn]] void fail_build(const std::string& error) {
  fail_startup("erreur pendant le démarrage de VELKARO: " + error);
}

}  // namespace

void run(const platform::DesktopFactory& make_desktop) {
  auto builder = AppBuilder::with_defaults();
  if (!builder) fail_build(builder.error());
  builder->register_service("dialog", scripts::dialog)
      .register_service("fs", std::nullopt)
      .register_service("opener", scripts::opener);

  assets::AssetTable table = assets::embedded_asset_table();
  services::ApplicationContext context = build_context_on_thread(std::move(table));

  // Starts out as a success holding a null pointer; run() is not reached with it because
  // fail_build does not return after a throw.
  std::expected<std::unique_ptr<platform::Desktop>, std::string> app;
  try {
    app = make_desktop(*builder, std::move(context));
  } catch (const std::exception& error) {
    fail_build(error.what());
  }
  // The factory can fail by throwing or by returning an error text; both end in the same report.
  if (!app) fail_build(app.error());
  (*app)->run();
}

}  // namespace velkaro::lib
