/*
 * Carries out window commands on one GTK window and answers questions from the state GTK's events
 * report back. Maximising and dragging are two-step: a command records the request, and a later
 * state change or pointer move completes it. Tasks from other threads enter through the main
 * loop's queue. `attach_window` has to come before the window commands; without a window they do
 * nothing, and the state query returns its defaults.
 */
#include "gtk_backend/gtk_platform.hpp"

#include <memory>
#include <string>
#include <utility>

#include "lib/startup_failure.hpp"

namespace velkaro::gtk {

namespace {

// How long `is_maximized` waits for the window manager before it answers the current state.
constexpr guint kMaximizeWaitMs = 1500;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Takes ownership of the error and frees it; null is allowed and gives a fixed text.
std::string error_text(GError* raw) {
  ErrorPtr error{raw};
  return error ? std::string(error->message) : std::string("erreur inconnue");
}

std::expected<void, std::string> launch_uri(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    return std::unexpected(error_text(error));
  }
  return {};
}

}  // namespace

GtkPlatform::GtkPlatform(platform::AppFolders folders)
    : folders_(std::move(folders)), dialogs_(make_dialog_backend()) {}

GtkPlatform::~GtkPlatform() {
  // The timer holds a bare pointer to this object, so it has to go first.
  if (maximize_wait_source_ != 0) g_source_remove(maximize_wait_source_);
}

void GtkPlatform::attach_window(GtkWindow* window) {
  window_ = window;
  // Clearing the pointer makes later commands stop at their null checks. The handler keeps a plain
  // `this`, so the platform must outlive the window.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<GtkPlatform*>(self)->window_ = nullptr;
                   }),
                   this);
}

void GtkPlatform::note_button_press(const GdkEventButton& event) {
  last_press_ = Press{event.button, static_cast<gint>(event.x_root),
                      static_cast<gint>(event.y_root), event.time};
  button_held_ = true;
  // A new press cancels a drag armed by an earlier one: the page has to ask again.
  drag_armed_ = false;
}

void GtkPlatform::note_button_release() {
  button_held_ = false;
  drag_armed_ = false;
}

bool GtkPlatform::continue_drag(double x_root, double y_root) {
  if (!drag_armed_ || !window_ || !last_press_) return false;
  gint threshold = 8;
  g_object_get(gtk_settings_get_default(), "gtk-dnd-drag-threshold", &threshold, nullptr);
  // Squared distances spare the square root. With a threshold of 8, a move of (5, 6) gives 61,
  // below 64, and waits; (6, 6) gives 72 and starts the drag.
  const double dx = x_root - last_press_->root_x, dy = y_root - last_press_->root_y;
  if (dx * dx + dy * dy < static_cast<double>(threshold) * threshold) return false;
  // Disarmed so that further motion does not begin a second move. The move is started from the
  // stored press, not the present pointer, so the distance already covered counts.
  drag_armed_ = false;
  gtk_window_begin_move_drag(window_, static_cast<gint>(last_press_->button), last_press_->root_x,
                             last_press_->root_y, last_press_->time);
  return true;
}

void GtkPlatform::note_window_state(GdkWindowState state) {
  maximized_ = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  minimized_ = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  // Only the state asked for settles the request; another change, such as being iconified
  // meanwhile, leaves the waiters waiting.
  if (requested_maximized_ && *requested_maximized_ == maximized_) {
    requested_maximized_.reset();
    answer_maximize_waiters();
  }
}

void GtkPlatform::run_on_main_thread(std::function<void()> task) {
  // Always queued, also from the main thread itself, so a task never runs inside its caller.
  using Task = std::function<void()>;
  // The task moves to the heap because it outlives this call. GLib owns it after `release`, and
  // the destroy callback deletes it once it has run or if its source is removed before that.
  auto boxed = std::make_unique<Task>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        lib::guard_event_handler("échec d'une commande", [data] { (*static_cast<Task*>(data))(); });
        return G_SOURCE_REMOVE;
      },
      boxed.release(), [](gpointer data) { delete static_cast<Task*>(data); });
}

void GtkPlatform::minimize() {
  if (window_) gtk_window_iconify(window_);
}

void GtkPlatform::request_maximized(bool maximized) {
  if (!window_) return;
  // Recorded before the GTK call, so that a state change arriving from then on finds the request
  // to settle.
  requested_maximized_ = maximized;
  if (maximized) {
    gtk_window_maximize(window_);
  } else {
    gtk_window_unmaximize(window_);
  }
  // A window already in the wanted state need not send any event. Left pending, the request would
  // hold up `is_maximized` until its timeout.
  if (maximized == maximized_) requested_maximized_.reset();
}

void GtkPlatform::maximize() { request_maximized(true); }
void GtkPlatform::unmaximize() { request_maximized(false); }

void GtkPlatform::toggle_maximize() {
  // Starts from the pending request if there is one: two quick toggles on a normal window ask for
  // true, then false, although `maximized_` is still false at the second.
  request_maximized(!requested_maximized_.value_or(maximized_));
}

void GtkPlatform::internal_toggle_maximize() {
  if (window_ && gtk_window_get_resizable(window_)) toggle_maximize();
}

void GtkPlatform::is_maximized(std::function<void(bool)> answer) {
  if (!requested_maximized_) {
    answer(maximized_);
    return;
  }
  // The window manager has not acted yet: answer once it has (or after a while).
  maximize_waiters_.push_back(std::move(answer));
  // One timer serves all waiters. The first one starts it, so one joining 1000 ms later waits at
  // most another 500.
  if (maximize_wait_source_ == 0) {
    maximize_wait_source_ = g_timeout_add(kMaximizeWaitMs, on_maximize_wait_expired, this);
  }
}

gboolean GtkPlatform::on_maximize_wait_expired(gpointer self) {
  auto& platform = *static_cast<GtkPlatform*>(self);
  // This source ends with the return value below; with the id left set, `answer_maximize_waiters`
  // would remove it as well.
  platform.maximize_wait_source_ = 0;
  platform.requested_maximized_.reset();
  platform.answer_maximize_waiters();
  return G_SOURCE_REMOVE;
}

void GtkPlatform::answer_maximize_waiters() {
  if (maximize_wait_source_ != 0) {
    g_source_remove(maximize_wait_source_);
    maximize_wait_source_ = 0;
  }
  // The list is emptied before the calls, since an answer may call `is_maximized` again and add to
  // it during the loop.
  auto waiters = std::move(maximize_waiters_);
  maximize_waiters_.clear();
  for (auto& answer : waiters) answer(maximized_);
}

void GtkPlatform::close() {
  // Destroying the only window ends the event loop (see the window's "destroy" handler).
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
}

void GtkPlatform::start_dragging() {
  // The press that led here may already be over (a plain click): then nothing moves.
  if (window_ && last_press_ && button_held_) drag_armed_ = true;
}

platform::WindowState GtkPlatform::window_state() {
  platform::WindowState state;
  if (!window_) return state;
  // GTK measures in logical pixels, the state is given in device pixels: a width of 800 at scale 2
  // is reported as 1600.
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  state.scale_factor = scale;
  if (const char* title = gtk_window_get_title(window_)) state.title = title;
  gint width = 0, height = 0, x = 0, y = 0;
  gtk_window_get_size(window_, &width, &height);
  gtk_window_get_position(window_, &x, &y);
  state.inner_size = {width * scale, height * scale};
  state.inner_position = {x * scale, y * scale};
  // The GDK window exists only once the widget is realised; before that, the inner values stand in
  // for the frame.
  if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_))) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk_window, &frame);
    state.outer_size = {frame.width * scale, frame.height * scale};
    state.outer_position = {frame.x * scale, frame.y * scale};
  } else {
    state.outer_size = state.inner_size;
    state.outer_position = state.inner_position;
  }
  state.maximized = maximized_;
  state.minimized = minimized_;
  state.focused = gtk_window_is_active(window_);
  state.visible = gtk_widget_get_visible(GTK_WIDGET(window_));
  state.decorated = gtk_window_get_decorated(window_);
  state.resizable = gtk_window_get_resizable(window_);
  state.always_on_top = false;
  state.enabled = gtk_widget_get_sensitive(GTK_WIDGET(window_));
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  state.theme = dark ? "dark" : "light";
  return state;
}

void GtkPlatform::show_save_dialog(platform::SaveDialogOptions options,
                                   platform::SaveDialogDone done) {
  dialogs_->save(window_, std::move(options), std::move(done));
}

void GtkPlatform::show_open_dialog(platform::OpenDialogOptions options,
                                   platform::OpenDialogDone done) {
  dialogs_->open(window_, std::move(options), std::move(done));
}

void GtkPlatform::show_message_dialog(platform::MessageDialogOptions options,
                                      platform::MessageDialogDone done) {
  dialogs_->message(window_, std::move(options), std::move(done));
}

std::expected<void, std::string> GtkPlatform::open_url(const std::string& url) {
  return launch_uri(url);
}

std::expected<void, std::string> GtkPlatform::reveal_item_in_dir(
    const std::filesystem::path& path) {
  const std::unique_ptr<char, decltype(&g_free)> item(
      g_filename_to_uri(path.c_str(), nullptr, nullptr), g_free);
  const std::unique_ptr<char, decltype(&g_free)> folder(
      g_filename_to_uri(path.parent_path().c_str(), nullptr, nullptr), g_free);
  // Conversion fails for a relative path, among others, and nothing is launched then.
  if (!item || !folder) return std::unexpected("chemin invalide : " + path.string());

  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return launch_uri(folder.get());
  }
  // The file manager's own interface selects the item; without one, open its folder.
  const char* items[] = {item.get(), nullptr};
  // The reply comes after this method has returned, so the callback gets a copy of the folder
  // address that it owns and frees.
  auto fallback = std::make_unique<std::string>(folder.get());
  g_dbus_connection_call(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", items, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::string> folder_uri(static_cast<std::string*>(data));
        GError* call_error = nullptr;
        GVariant* reply =
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &call_error);
        if (reply) {
          g_variant_unref(reply);
        } else {
          g_clear_error(&call_error);
          (void)launch_uri(*folder_uri);
        }
      },
      fallback.release());
  // The call in progress keeps the connection alive by itself.
  g_object_unref(bus);
  // Success means here that the request was sent. If the file manager refuses it, or is silent for
  // 5 seconds, the callback opens the folder, and the caller hears nothing of it.
  return {};
}

}  // namespace velkaro::gtk
