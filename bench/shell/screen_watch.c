/* Watches what an X screen shows, for the shell benchmark: prints "shown <epoch ms>" once a
 * mapped window named <name> exists, then "frame <epoch ms> <hash>" each time the screen's
 * pixels change (a sampled hash of the whole root window). Runs until killed.
 * Usage: screen_watch <window name> */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/time.h>
#include <time.h>

static double now_ms(void) {
  struct timeval tv;
  gettimeofday(&tv, NULL);
  return tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0;
}

static void pause_ms(long ms) {
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, NULL);
}

static int named(Display* display, Window window, const char* name) {
  char* title = NULL;
  int found = 0;
  if (XFetchName(display, window, &title) && title) {
    found = strcmp(title, name) == 0;
    XFree(title);
  }
  if (!found) return 0;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

/* The window may be a child of the root or of a window manager's frame. */
static int window_shown(Display* display, Window parent, const char* name, int depth) {
  Window root, up, *children = NULL;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  int found = 0;
  for (unsigned int i = 0; i < count && !found; i++) {
    found = named(display, children[i], name) ||
            (depth > 0 && window_shown(display, children[i], name, depth - 1));
  }
  if (children) XFree(children);
  return found;
}

static int ignore_errors(Display* display, XErrorEvent* event) {
  (void)display;
  (void)event;
  return 0; /* windows vanish while the tree is walked */
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  setvbuf(stdout, NULL, _IOLBF, 0);
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  XSetErrorHandler(ignore_errors);
  Window root = DefaultRootWindow(display);
  int screen = DefaultScreen(display);
  int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);

  while (!window_shown(display, root, argv[1], 2)) pause_ms(2);
  printf("shown %.1f\n", now_ms());

  XShmSegmentInfo shm;
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      ZPixmap, NULL, &shm, width, height);
  shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * image->height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
  shm.readOnly = False;
  XShmAttach(display, &shm);
  shmctl(shm.shmid, IPC_RMID, NULL);

  uint64_t last = 0;
  for (;;) {
    double taken = now_ms();
    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    uint64_t hash = 1469598103934665603ULL;
    for (int y = 0; y < height; y += 2) {
      const uint32_t* row = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
      for (int x = 0; x < width; x += 2) hash = (hash ^ (row[x] & 0xffffffu)) * 1099511628211ULL;
    }
    if (hash != last) {
      printf("frame %.1f %016llx\n", taken, (unsigned long long)hash);
      last = hash;
    }
    pause_ms(4);
  }
}
