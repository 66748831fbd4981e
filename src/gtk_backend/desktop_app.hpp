#pragma once
// The one application object of the process: the context, the GTK platform, the
// command channel and, once the event loop is ready, the main window.

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "channel/command_channel.hpp"
#include "gtk_backend/gtk_platform.hpp"
#include "gtk_backend/main_window.hpp"
#include "lib/app_builder.hpp"
#include "platform/desktop.hpp"
#include "services/application_context.hpp"

namespace velkaro::gtk {

class DesktopApp final : public platform::Desktop {
 public:
  // Creates the runtime (connects to the display), registers the core services and
  // sets up the builder's services in order. Error text on any failure.
  static std::expected<std::unique_ptr<DesktopApp>, std::string> build(
      const lib::AppBuilder& builder, services::ApplicationContext context);

  ~DesktopApp() override;
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Runs the event loop; the windows are created on its first ready event. Returns when
  // the last window has been closed. A window that cannot be created ends the process
  // with status 101.
  void run() override;

 private:
  DesktopApp(const lib::AppBuilder& builder, services::ApplicationContext context);
  void create_windows();

  services::ApplicationContext context_;
  GtkPlatform platform_;
  std::unique_ptr<channel::CommandChannel> channel_;
  std::vector<std::string> page_scripts_;
  std::vector<std::unique_ptr<MainWindow>> windows_;
};

}  // namespace velkaro::gtk
