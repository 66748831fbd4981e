#pragma once
// What the start-up code needs of a desktop backend: something that opens the windows
// and runs the event loop. `main` picks the backend and hands its factory to `lib::run`.

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "lib/app_builder.hpp"
#include "services/application_context.hpp"

namespace velkaro::platform {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Runs the event loop until the last window has been closed.
  virtual void run() = 0;
};

// Connects to the display, registers the core services and sets up the builder's services
// in order. Error text on any failure.
using DesktopFactory = std::function<std::expected<std::unique_ptr<Desktop>, std::string>(
    const lib::AppBuilder& builder, services::ApplicationContext context)>;

}  // namespace velkaro::platform
