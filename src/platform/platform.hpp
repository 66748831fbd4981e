#pragma once
// The seam between the window-less shell logic and the desktop backend.
//
// The services (window, dialog, fs, opener) talk to the operating system only
// through `Platform`. The GTK/WebKit backend implements it; unit tests use a fake.
//
// Threading contract:
//  - `run_on_main_thread` may be called from any thread; the task runs later on
//    the thread of the window event loop.
//  - Every other member is called by the services on the main thread only (they
//    hop there through `run_on_main_thread`), so the backend needs no locking.
//  - Completion callbacks (dialogs, is_maximized) may be invoked on any thread,
//    exactly once, even before the call that started them returns.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velkaro::platform {

// Name of the web view's data folder inside the application's local data folder.
// The backend keeps the website data manager's data AND cache there
// (`AppFolders::web_view_data()` and `web_view_cache()`); the file scope denies it.
inline constexpr std::string_view kWebViewDataFolder = "webview";

// The application's own folders, absolute paths, all folders of the identifier.
struct AppFolders {
  std::filesystem::path config;      // $APPCONFIG
  std::filesystem::path data;        // $APPDATA
  std::filesystem::path local_data;  // $APPLOCALDATA
  std::filesystem::path cache;       // $APPCACHE
  std::filesystem::path log;         // $APPLOG

  std::filesystem::path web_view_data() const { return local_data / kWebViewDataFolder; }
  std::filesystem::path web_view_cache() const { return web_view_data() / "cache"; }
};

// Linux layout: pass the user's XDG base folders (g_get_user_config_dir() etc.).
inline AppFolders linux_app_folders(std::string_view identifier,
                                    const std::filesystem::path& config_home,
                                    const std::filesystem::path& data_home,
                                    const std::filesystem::path& cache_home) {
  const std::filesystem::path id{std::string{identifier}};
  return AppFolders{config_home / id, data_home / id, data_home / id, cache_home / id,
                    data_home / id / "logs"};
}

// --- Native dialogs -------------------------------------------------------

struct FileFilter {
  std::string name;                     // shown in the dialog's type list
  std::vector<std::string> extensions;  // without the leading dot, may contain dots
};

struct SaveDialogOptions {
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  std::optional<std::string> default_path;  // a file name or a full path
  bool can_create_directories = true;
};

struct OpenDialogOptions {
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  bool multiple = false;
  bool directory = false;
  bool recursive = false;  // only affects the scope addition, not the dialog
  std::optional<std::string> default_path;
  bool can_create_directories = false;
};

enum class MessageKind { Info, Warning, Error };

// Which buttons a message box shows. The answer is the label of the pressed
// button ("Ok", "Cancel", "Yes", "No" or the custom label); closing the box
// counts as the last (cancelling) button.
struct MessageButtons {
  enum class Preset { Ok, OkCancel, YesNo, YesNoCancel };
  struct OkCustom {
    std::string ok;
  };
  struct OkCancelCustom {
    std::string ok, cancel;
  };
  struct YesNoCancelCustom {
    std::string yes, no, cancel;
  };
  std::variant<Preset, OkCustom, OkCancelCustom, YesNoCancelCustom> value = Preset::Ok;

  // Labels in display order.
  std::vector<std::string> labels() const {
    struct Visit {
      std::vector<std::string> operator()(Preset p) const {
        switch (p) {
          case Preset::Ok:
            return {"Ok"};
          case Preset::OkCancel:
            return {"Ok", "Cancel"};
          case Preset::YesNo:
            return {"Yes", "No"};
          case Preset::YesNoCancel:
            return {"Yes", "No", "Cancel"};
        }
        return {"Ok"};
      }
      std::vector<std::string> operator()(const OkCustom& b) const { return {b.ok}; }
      std::vector<std::string> operator()(const OkCancelCustom& b) const {
        return {b.ok, b.cancel};
      }
      std::vector<std::string> operator()(const YesNoCancelCustom& b) const {
        return {b.yes, b.no, b.cancel};
      }
    };
    return std::visit(Visit{}, value);
  }
};

struct MessageDialogOptions {
  std::string message;
  std::string title;  // never empty: the service puts the product name in
  MessageKind kind = MessageKind::Info;
  MessageButtons buttons;
};

// A dialog that cannot be shown answers an error text; a cancelled one answers
// std::nullopt (no error).
using SaveDialogDone =
    std::function<void(std::expected<std::optional<std::filesystem::path>, std::string>)>;
using OpenDialogDone = std::function<void(
    std::expected<std::optional<std::vector<std::filesystem::path>>, std::string>)>;
using MessageDialogDone = std::function<void(std::expected<std::string, std::string>)>;

// --- Window ---------------------------------------------------------------

struct Size {
  std::int32_t width = 0, height = 0;
};
struct Position {
  std::int32_t x = 0, y = 0;
};

// Read-only snapshot of the main window, physical pixels as the toolkit gives them.
struct WindowState {
  std::string title;
  Size inner_size, outer_size;
  Position inner_position, outer_position;
  double scale_factor = 1.0;
  bool maximized = false, minimized = false, fullscreen = false, focused = false, visible = false,
       decorated = false, resizable = true, maximizable = true, minimizable = true, closable = true,
       always_on_top = false, enabled = true;
  std::string theme = "light";  // "light" or "dark"
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Any thread. Queues `task` for the main thread.
  virtual void run_on_main_thread(std::function<void()> task) = 0;

  // The application's folders (any thread; the answer never changes).
  virtual AppFolders app_folders() const = 0;

  // Main window (main thread only).
  virtual void minimize() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void toggle_maximize() = 0;
  // Answers once the window manager has acted on pending maximise requests.
  virtual void is_maximized(std::function<void(bool)> answer) = 0;
  virtual void close() = 0;  // ends the event loop; the process exits with 0
  // Moves the window with the mouse, from the button press that led here.
  virtual void start_dragging() = 0;
  virtual void internal_toggle_maximize() = 0;  // double click on a drag region
  virtual WindowState window_state() = 0;

  // Native dialogs (main thread only; they must not block the loop).
  virtual void show_save_dialog(SaveDialogOptions options, SaveDialogDone done) = 0;
  virtual void show_open_dialog(OpenDialogOptions options, OpenDialogDone done) = 0;
  virtual void show_message_dialog(MessageDialogOptions options, MessageDialogDone done) = 0;

  // Opener (main thread only). The address/path has already passed the scope checks.
  virtual std::expected<void, std::string> open_url(const std::string& url) = 0;
  virtual std::expected<void, std::string> reveal_item_in_dir(
      const std::filesystem::path& path) = 0;
};

}  // namespace velkaro::platform
