#include "gtk_backend/drawing.hpp"

#include <epoxy/gl.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/drawing_path.hpp"

namespace velkaro::gtk {

namespace {

// GL_RENDERER of a throwaway GL context on the screen; empty when none can be made.
std::string gl_renderer() {
  GdkWindow* root = gdk_get_default_root_window();
  if (!root) return {};
  GError* error = nullptr;
  GdkGLContext* context = gdk_window_create_gl_context(root, &error);
  std::string renderer;
  if (context && gdk_gl_context_realize(context, &error)) {
    gdk_gl_context_make_current(context);
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = name;
    gdk_gl_context_clear_current();
  }
  g_clear_error(&error);
  if (context) g_object_unref(context);
  return renderer;
}

}  // namespace

void choose_drawing_path() {
  if (platform::drawing_path_for(gl_renderer()) == platform::DrawingPath::CpuRendering) {
    // Read by WebKit's processes when they start; a value set from outside is kept.
    g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  }
}

void use_steady_scrollbars() {
  // The web view takes the setting from GTK's settings, as the desktop would give it.
  g_object_set(gtk_settings_get_default(), "gtk-overlay-scrolling", FALSE, nullptr);
}

}  // namespace velkaro::gtk
