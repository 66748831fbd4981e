// The "window" service: acts on the main window, always on the main thread.

#include <array>
#include <functional>
#include <map>

#include "platform/platform.hpp"
#include "services/service.hpp"

namespace velkaro::services {
namespace {

using nlohmann::json;
using platform::Platform;
using platform::WindowState;

// Turns window commands into calls on the platform and their results into JSON. Most commands are
// entries of two tables, one of actions that change the window and one of queries that read a
// WindowState; two others are handled directly in `call`. The label is checked on the calling
// thread, and whatever touches the platform is then queued for the main thread, where the answer
// is given.
json size_json(const platform::Size& s) { return {{"width", s.width}, {"height", s.height}}; }
json position_json(const platform::Position& p) { return {{"x", p.x}, {"y", p.y}}; }

class WindowService final : public Service {
 public:
  explicit WindowService(Platform& platform) : platform_(platform) {}

  std::string_view name() const override { return "window"; }

  // An entry added to either table is both announced here and carried out by `call`. A command
  // outside the tables needs a name here and a branch there.
  bool has_command(std::string_view command) const override {
    return actions().contains(command) || queries().contains(command) ||
           command == "is_maximized" || command == "get_all_windows";
  }

  void call(Call call, Done done) override {
    // Commands with a `label` act on that window; only "main" exists.
    if (call.args.is_object() && call.args.contains("label")) {
      // A call without a label acts on the main window. A label that isn't a string is refused too
      // and shown as JSON: 3 gives "window not found: 3".
      const auto& label = call.args["label"];
      if (!label.is_string() || label.get<std::string>() != "main") {
        done(fail("window not found: " +
                  (label.is_string() ? label.get<std::string>() : label.dump())));
        return;
      }
    }
    // A fixed answer that needs nothing from the platform, so it is given without going through
    // the main thread.
    if (call.command == "get_all_windows") {
      done(ok(json::array({"main"})));
      return;
    }
    // The command and `done` are moved in because the task may run after `call` has returned. It
    // is mutable so that `done` can be moved on once more below.
    platform_.run_on_main_thread([this, command = std::move(call.command),
                                  done = std::move(done)]() mutable {
      if (command == "is_maximized") {
        // The platform gives this state through a callback and not as a return value, so it can't
        // be an entry of `queries`. The callback takes `done` along and answers.
        platform_.is_maximized([done = std::move(done)](bool maximized) { done(ok(maximized)); });
      } else if (const auto a = actions().find(command); a != actions().end()) {
        // Success here means only that the platform was asked: the actions return nothing that
        // could be told as a failure.
        a->second(platform_);
        done(ok());
      } else {
        // `at` throws for a name missing from the table, so `call` must get only commands that
        // `has_command` accepts.
        done(ok(queries().at(command)(platform_.window_state())));
      }
    });
  }

 private:
  using Action = std::function<void(Platform&)>;
  using Query = std::function<json(const WindowState&)>;

  static const std::map<std::string, Action, std::less<>>& actions() {
    // Built once, on first use, and constant afterwards, so worker threads and the main thread can
    // read it together. `std::less<>` allows looking up a string_view without making a string.
    static const std::map<std::string, Action, std::less<>> table = {
        {"minimize", [](Platform& p) { p.minimize(); }},
        {"maximize", [](Platform& p) { p.maximize(); }},
        {"unmaximize", [](Platform& p) { p.unmaximize(); }},
        {"toggle_maximize", [](Platform& p) { p.toggle_maximize(); }},
        {"internal_toggle_maximize", [](Platform& p) { p.internal_toggle_maximize(); }},
        {"start_dragging", [](Platform& p) { p.start_dragging(); }},
        {"close", [](Platform& p) { p.close(); }},
    };
    return table;
  }

  static const std::map<std::string, Query, std::less<>>& queries() {
    // Each entry only picks from the WindowState it is handed, which `call` asks for anew for each
    // query.
    static const std::map<std::string, Query, std::less<>> table = {
        {"title", [](const WindowState& s) { return json(s.title); }},
        {"inner_size", [](const WindowState& s) { return size_json(s.inner_size); }},
        {"outer_size", [](const WindowState& s) { return size_json(s.outer_size); }},
        {"inner_position", [](const WindowState& s) { return position_json(s.inner_position); }},
        {"outer_position", [](const WindowState& s) { return position_json(s.outer_position); }},
        {"scale_factor", [](const WindowState& s) { return json(s.scale_factor); }},
        {"is_minimized", [](const WindowState& s) { return json(s.minimized); }},
        {"is_fullscreen", [](const WindowState& s) { return json(s.fullscreen); }},
        {"is_focused", [](const WindowState& s) { return json(s.focused); }},
        {"is_visible", [](const WindowState& s) { return json(s.visible); }},
        {"is_decorated", [](const WindowState& s) { return json(s.decorated); }},
        {"is_resizable", [](const WindowState& s) { return json(s.resizable); }},
        {"is_maximizable", [](const WindowState& s) { return json(s.maximizable); }},
        {"is_minimizable", [](const WindowState& s) { return json(s.minimizable); }},
        {"is_closable", [](const WindowState& s) { return json(s.closable); }},
        {"is_always_on_top", [](const WindowState& s) { return json(s.always_on_top); }},
        {"is_enabled", [](const WindowState& s) { return json(s.enabled); }},
        {"theme", [](const WindowState& s) { return json(s.theme); }},
    };
    return table;
  }

  Platform& platform_;
};

}  // namespace

std::unique_ptr<Service> make_window_service(Platform& platform) {
  return std::make_unique<WindowService>(platform);
}

}  // namespace velkaro::services
