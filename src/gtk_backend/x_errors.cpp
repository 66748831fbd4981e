#include "gtk_backend/x_errors.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <array>
#include <iostream>

namespace velkaro::gtk {

namespace {

// Xlib calls its error handler with no user data: the watch is process-wide, like the handler.
// Only the main thread talks to the display, so only it reads or writes these.
struct Watch {
  XErrorHandler gdk_handler = nullptr;
  ::Window window_id = 0;       // the main window's X window, once realized
  GtkWindow* window = nullptr;  // until GTK destroys the widget
  bool gone = false;            // the X window no longer exists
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
  // Not from inside the error handler: Xlib forbids requests there.
  g_idle_add(close_window, nullptr);
}

int on_x_error(Display* display, XErrorEvent* error) {
  const bool names_window = g_watch.window_id != 0 && error->resourceid == g_watch.window_id &&
                            (error->error_code == BadWindow || error->error_code == BadDrawable);
  if (names_window) {
    note_gone();
    return 0;
  }
  if (g_watch.gone) {
    // Objects GDK made on the vanished window fail in turn while it closes: told once.
    if (!g_watch.told_follow_up) {
      g_watch.told_follow_up = true;
      std::array<char, 128> text{};
      XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size() - 1));
      std::cerr << "erreurs X qui en découlent ignorées, dont : " << text.data() << '\n';
    }
    return 0;
  }
  return g_watch.gdk_handler ? g_watch.gdk_handler(display, error) : 0;
}

void note_window_id(GtkWidget* widget, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window && GDK_IS_X11_WINDOW(window)) g_watch.window_id = gdk_x11_window_get_xid(window);
}

}  // namespace

void end_window_on_outside_destruction(GtkWindow* window) {
  if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)))) return;
  if (!g_watch.gdk_handler) g_watch.gdk_handler = XSetErrorHandler(on_x_error);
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
