/* Times one input to the pixels it changes, for the shell's typing benchmark: sends a key or a
 * click through the X server's test extension, then reads the screen every millisecond or so
 * and prints, for each watched rectangle, when its pixels first changed and when they last
 * changed, in milliseconds after the input was sent (-1: no change). It stops once nothing has
 * changed for <quiet> ms after a first change, or after 3 s.
 * Usage: input_probe <quiet ms> <action> <rect> [<rect> ...]
 *   action: key:<keysym name> (key:r, key:BackSpace, key:2), click:<x>,<y>, move:<x>,<y>
 *   rect:   <x>,<y>,<width>,<height> in screen coordinates
 * "move" only moves the pointer (so that a hover effect is over before a click is timed) and
 * watches nothing. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#define MAX_RECTS 8

typedef struct {
  int x, y, width, height;
  uint64_t hash;
  double first, last;
} Rect;

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static void pause_us(long us) {
  struct timespec ts = {us / 1000000, (us % 1000000) * 1000L};
  nanosleep(&ts, NULL);
}

/* The pixels of one rectangle within the captured area, hashed. */
static uint64_t hash_rect(const XImage* image, int left, int top, const Rect* rect) {
  uint64_t hash = 1469598103934665603ULL;
  for (int y = rect->y - top; y < rect->y - top + rect->height; y++) {
    const uint32_t* row = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
    for (int x = rect->x - left; x < rect->x - left + rect->width; x++)
      hash = (hash ^ (row[x] & 0xffffffu)) * 1099511628211ULL;
  }
  return hash;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  setvbuf(stdout, NULL, _IOLBF, 0);
  double quiet = atof(argv[1]);
  const char* action = argv[2];
  Rect rects[MAX_RECTS];
  int count = 0;
  for (int i = 3; i < argc && count < MAX_RECTS; i++) {
    Rect* rect = &rects[count];
    if (sscanf(argv[i], "%d,%d,%d,%d", &rect->x, &rect->y, &rect->width, &rect->height) != 4)
      return 2;
    rect->first = rect->last = -1;
    count++;
  }

  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) return 1;

  int px, py;
  if (strncmp(action, "move:", 5) == 0 && sscanf(action + 5, "%d,%d", &px, &py) == 2) {
    XTestFakeMotionEvent(display, -1, px, py, CurrentTime);
    XSync(display, False);
    return 0;
  }

  /* The area that holds every watched rectangle, captured whole at each look. */
  int screen = DefaultScreen(display);
  int left = DisplayWidth(display, screen), top = DisplayHeight(display, screen), right = 0,
      bottom = 0;
  for (int i = 0; i < count; i++) {
    if (rects[i].x < left) left = rects[i].x;
    if (rects[i].y < top) top = rects[i].y;
    if (rects[i].x + rects[i].width > right) right = rects[i].x + rects[i].width;
    if (rects[i].y + rects[i].height > bottom) bottom = rects[i].y + rects[i].height;
  }
  if (count == 0 || right <= left || bottom <= top) return 2;
  XShmSegmentInfo shm;
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      ZPixmap, NULL, &shm, right - left, bottom - top);
  shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * image->height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
  shm.readOnly = False;
  XShmAttach(display, &shm);
  shmctl(shm.shmid, IPC_RMID, NULL);
  Window root = DefaultRootWindow(display);

  XShmGetImage(display, root, image, left, top, AllPlanes);
  for (int i = 0; i < count; i++) rects[i].hash = hash_rect(image, left, top, &rects[i]);

  double sent = now_ms();
  if (strncmp(action, "key:", 4) == 0) {
    KeySym keysym = XStringToKeysym(action + 4);
    KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (!code) return 2;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    sent = now_ms();
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  } else if (strncmp(action, "click:", 6) == 0 && sscanf(action + 6, "%d,%d", &px, &py) == 2) {
    XTestFakeMotionEvent(display, -1, px, py, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    sent = now_ms();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  } else {
    return 2;
  }
  XFlush(display);

  double changed = -1;
  for (;;) {
    double taken = now_ms();
    if ((changed >= 0 && taken - changed > quiet) || taken - sent > 3000) break;
    XShmGetImage(display, root, image, left, top, AllPlanes);
    for (int i = 0; i < count; i++) {
      uint64_t hash = hash_rect(image, left, top, &rects[i]);
      if (hash == rects[i].hash) continue;
      rects[i].hash = hash;
      if (rects[i].first < 0) rects[i].first = taken - sent;
      rects[i].last = taken - sent;
      changed = taken;
    }
    pause_us(500);
  }
  for (int i = 0; i < count; i++) printf("%d %.1f %.1f\n", i, rects[i].first, rects[i].last);
  XShmDetach(display, &shm);
  shmdt(shm.shmaddr);
  XCloseDisplay(display);
  return 0;
}
