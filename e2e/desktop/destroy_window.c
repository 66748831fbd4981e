/* Destroys another client's window, as a misbehaving program or a window manager may: it holds
 * the server for a moment first, so that the owner's requests on the window queue up and reach
 * the server only after the window is gone. */
#include <X11/Xlib.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 3;
  const Window window = (Window)strtoul(argv[1], NULL, 0);
  const long hold_ms = strtol(argv[2], NULL, 10);
  XGrabServer(display);
  XSync(display, False);
  const struct timespec hold = {hold_ms / 1000, (hold_ms % 1000) * 1000000L};
  nanosleep(&hold, NULL);
  XDestroyWindow(display, window);
  XUngrabServer(display);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
