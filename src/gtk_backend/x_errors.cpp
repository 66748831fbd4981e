#include "gtk_backend/x_errors.hpp"

#include <gdk/gdkx.h>

#include <array>
#include <iostream>

// Xlib's hooks for extensions, the one way to see an error before the error handler does.
// It defines min and max as macros: included last, and they are dropped.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace velkaro::gtk {

namespace {

using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);

// Xlib calls its error hooks with no user data: the watch is process-wide, like the hooks.
// Only the main thread talks to the display, so only it reads or writes these.
struct Watch {
  bool hooked = false;
  std::array<WireToError, 256> previous{};  // the hooks ours replaced, by error code
  ::Window window_id = 0;                   // the main window's X window, once realized
  GtkWindow* window = nullptr;              // until GTK destroys the widget
  bool gone = false;                        // the X window no longer exists
  bool told_follow_up = false;
};
Watch g_watch;

gboolean close_window(gpointer) {
  // GTK may already have destroyed the widget on the DestroyNotify event.
  if (g_watch.window) gtk_widget_destroy(GTK_WIDGET(g_watch.window));
  return G_SOURCE_REMOVE;
}

void note_gone() {
  if (g_watch.gone) return;
  g_watch.gone = true;
  std::cerr << "la fenêtre principale a été détruite par un autre programme : fin normale\n";
  // Not from inside an error hook: Xlib holds the display there and forbids requests.
  g_idle_add(close_window, nullptr);
}

// Whether the error is one the vanished window explains, so that no error handler sees it.
bool explained_by_vanished_window(Display* display, const XErrorEvent& error) {
  // A window or drawable that does not exist: nothing but the window's end makes that of ours.
  const bool names_window = g_watch.window_id != 0 && error.resourceid == g_watch.window_id &&
                            (error.error_code == BadWindow || error.error_code == BadDrawable);
  if (names_window) {
    note_gone();
    return true;
  }
  if (!g_watch.gone) return false;
  // Objects GDK made on the vanished window fail in turn while it closes: told once.
  if (!g_watch.told_follow_up) {
    g_watch.told_follow_up = true;
    std::array<char, 128> text{};
    XGetErrorText(display, error.error_code, text.data(), static_cast<int>(text.size() - 1));
    std::cerr << "erreurs X qui en découlent ignorées, dont : " << text.data() << '\n';
  }
  return true;
}

// Xlib turns every error from the server into an event through this hook before it calls
// the error handler. GDK swaps its own handler in and out around its error traps, and that
// handler ends the process for an error outside a trap: deciding here, before any handler,
// catches the window's errors whichever handler is installed when they arrive.
Bool on_wire_error(Display* display, XErrorEvent* error, xError* wire) {
  const WireToError previous = g_watch.previous[error->error_code & 0xff];
  if (previous && !previous(display, error, wire)) return False;
  return explained_by_vanished_window(display, *error) ? False : True;
}

void hook_errors(Display* display) {
  if (g_watch.hooked) return;
  g_watch.hooked = true;
  // Every code: after the window is gone, errors of any kind on what was drawn on it follow.
  for (int code = 1; code < static_cast<int>(g_watch.previous.size()); ++code) {
    g_watch.previous[code] = XESetWireToError(display, code, on_wire_error);
  }
}

void note_window_id(GtkWidget* widget, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || !GDK_IS_X11_WINDOW(window)) return;
  // Hooked once the window exists, after GDK and the drawing libraries set up the extensions
  // they use, so that their error codes pass through this hook too.
  hook_errors(GDK_WINDOW_XDISPLAY(window));
  g_watch.window_id = gdk_x11_window_get_xid(window);
}

}  // namespace

void end_window_on_outside_destruction(GtkWindow* window) {
  if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)))) return;
  g_watch.window = window;
  g_signal_connect(window, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer) { g_watch.window = nullptr; }), nullptr);
  g_signal_connect(window, "realize", G_CALLBACK(note_window_id), nullptr);
  // Once GDK has destroyed the window itself, an error naming it is a real fault again.
  g_signal_connect(window, "unrealize", G_CALLBACK(+[](GtkWidget*, gpointer) {
                     if (!g_watch.gone) g_watch.window_id = 0;
                   }),
                   nullptr);
  if (gtk_widget_get_realized(GTK_WIDGET(window))) note_window_id(GTK_WIDGET(window), nullptr);
  // GDK saw the DestroyNotify before any failed request: the same end.
  g_signal_connect(window, "destroy-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) {
                     note_gone();
                     return FALSE;
                   }),
                   nullptr);
}

}  // namespace velkaro::gtk
