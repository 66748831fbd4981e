#pragma once
// The platform seam on GTK 3: the main window's commands, dialogs, the opener and
// main-thread dispatch. Everything but `run_on_main_thread` runs on the main thread.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gtk_backend/dialog_backend.hpp"
#include "platform/platform.hpp"

namespace velkaro::gtk {

class GtkPlatform final : public platform::Platform {
 public:
  explicit GtkPlatform(platform::AppFolders folders);
  ~GtkPlatform() override;
  GtkPlatform(const GtkPlatform&) = delete;
  GtkPlatform& operator=(const GtkPlatform&) = delete;

  // The window the commands act on; forgotten again when GTK destroys it.
  void attach_window(GtkWindow* window);
  // The last button press inside the window, from which a drag may start.
  void note_button_press(const GdkEventButton& event);
  void note_button_release();
  // A drag asked by the page starts once the pointer has really moved, so that a
  // double click still reaches the page. True when the move has begun.
  bool continue_drag(double x_root, double y_root);
  void note_window_state(GdkWindowState state);

  void run_on_main_thread(std::function<void()> task) override;
  platform::AppFolders app_folders() const override { return folders_; }

  void minimize() override;
  void maximize() override;
  void unmaximize() override;
  void toggle_maximize() override;
  void is_maximized(std::function<void(bool)> answer) override;
  void close() override;
  void start_dragging() override;
  void internal_toggle_maximize() override;
  platform::WindowState window_state() override;

  void show_save_dialog(platform::SaveDialogOptions options,
                        platform::SaveDialogDone done) override;
  void show_open_dialog(platform::OpenDialogOptions options,
                        platform::OpenDialogDone done) override;
  void show_message_dialog(platform::MessageDialogOptions options,
                           platform::MessageDialogDone done) override;

  std::expected<void, std::string> open_url(const std::string& url) override;
  std::expected<void, std::string> reveal_item_in_dir(const std::filesystem::path& path) override;

 private:
  struct Press {
    guint button = 0;
    gint root_x = 0, root_y = 0;
    guint32 time = 0;
  };

  void request_maximized(bool maximized);
  void answer_maximize_waiters();
  static gboolean on_maximize_wait_expired(gpointer self);

  platform::AppFolders folders_;
  GtkWindow* window_ = nullptr;
  std::optional<Press> last_press_;
  bool button_held_ = false;
  bool drag_armed_ = false;
  bool maximized_ = false;
  bool minimized_ = false;
  // A maximise or restore asked of the window manager and not yet seen done.
  std::optional<bool> requested_maximized_;
  std::vector<std::function<void(bool)>> maximize_waiters_;
  guint maximize_wait_source_ = 0;
  std::unique_ptr<DialogBackend> dialogs_;
};

}  // namespace velkaro::gtk
