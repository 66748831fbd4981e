#pragma once
// Another X client (a misbehaving program, a window manager, xkill's cousins) may destroy the
// main window while it is in use. Requests that GDK sent on it before it learned of the
// destruction then fail with BadWindow or BadDrawable, and GDK's own handler ends the process
// with status 1 for them. For the program that is simply the end of its window: it closes as
// after the close button, and the process ends with 0. Every other X error still goes to
// GDK's handler, which reports it and ends the process as before.

#include <gtk/gtk.h>

namespace velkaro::gtk {

// Watches `window` (realized or not yet) on an X11 display; does nothing on other displays.
void end_window_on_outside_destruction(GtkWindow* window);

}  // namespace velkaro::gtk
