/*
 * Brings up GTK, builds the application object and runs its main loop. make_desktop calls build,
 * which prepares the display and drawing settings, constructs the object and sets up each service
 * on the channel; a failure there comes back as text before the loop starts. run then schedules
 * create_windows and blocks in gtk_main.
 */
#include "gtk_backend/desktop_app.hpp"

#include <utility>

#include "gtk_backend/drawing.hpp"
#include "gtk_backend/gtk_desktop.hpp"
#include "lib/startup_failure.hpp"

namespace velkaro::gtk {

namespace {

platform::AppFolders folders_of(const services::ApplicationContext& context) {
  return platform::linux_app_folders(context.config.identifier, g_get_user_config_dir(),
                                     g_get_user_data_dir(), g_get_user_cache_dir());
}

}  // namespace

// The parameter is moved from first, so the later initialisers read context_; this relies on
// context_ being declared ahead of platform_, channel_ and page_scripts_.
DesktopApp::DesktopApp(const lib::AppBuilder& builder, services::ApplicationContext context)
    : context_(std::move(context)),
      platform_(folders_of(context_)),
      channel_(
          std::make_unique<channel::CommandChannel>(context_, platform_, builder.invoke_key())),
      page_scripts_(builder.page_scripts(context_.main_window().label)) {}

DesktopApp::~DesktopApp() = default;

std::expected<std::unique_ptr<DesktopApp>, std::string> DesktopApp::build(
    const lib::AppBuilder& builder, services::ApplicationContext context) {
  // GTK parses no arguments of ours: the program reads none.
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected("impossible d'ouvrir l'affichage graphique (DISPLAY)");
  }
  choose_drawing_path();
  use_steady_scrollbars();
  // Has to precede the constructor, which asks the context for its main window.
  if (context.config.windows.empty()) {
    return std::unexpected("la configuration ne décrit aucune fenêtre");
  }
  std::unique_ptr<DesktopApp> app(new DesktopApp(builder, std::move(context)));
  for (const auto& service : builder.services()) {
    if (auto set_up = app->channel_->setup_plugin(service.name); !set_up) {
      return std::unexpected(set_up.error());
    }
  }
  return app;
}

void DesktopApp::run() {
  // The idle source fires only once gtk_main is iterating, and removes itself so that the windows
  // are created a single time.
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer self) -> gboolean {
        static_cast<DesktopApp*>(self)->create_windows();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  gtk_main();
}

void DesktopApp::create_windows() {
  lib::guard_event_handler("Failed to setup app", [this] {
    for (const auto& settings : context_.config.windows) {
      // Windows are handed the platform and channel this object owns; windows_ is declared last,
      // so it is destroyed before them.
      auto window = MainWindow::create(context_, settings, page_scripts_, platform_, *channel_);
      if (!window) lib::fail_startup("Failed to setup app: " + window.error());
      windows_.push_back(std::move(*window));
    }
  });
}

std::expected<std::unique_ptr<platform::Desktop>, std::string> make_desktop(
    const lib::AppBuilder& builder, services::ApplicationContext context) {
  auto app = DesktopApp::build(builder, std::move(context));
  if (!app) return std::unexpected(app.error());
  return std::unique_ptr<platform::Desktop>(std::move(*app));
}

}  // namespace velkaro::gtk
