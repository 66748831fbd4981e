/*
 * Turns GTK's drag signals on the web view into paths handed to the command channel. Received data
 * fills a pending list for the current drag, and the drop releases it. Either signal may come
 * first, so both handlers go through `follow_drag`, and whichever finds both the paths and the
 * drop hands the paths over.
 */
#include "gtk_backend/drops.hpp"

#include "lib/startup_failure.hpp"

namespace velkaro::gtk {

DropWatch::DropWatch(GtkWidget* view, channel::CommandChannel& channel) : channel_(channel) {
  g_signal_connect(view, "drag-data-received",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext* context, gint, gint,
                                  GtkSelectionData* data, guint, guint, gpointer self) {
                     lib::guard_event_handler("échec d'un dépôt de fichier", [&] {
                       static_cast<DropWatch*>(self)->on_drag_data_received(context, data);
                     });
                   }),
                   this);
  g_signal_connect(view, "drag-drop",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext* context, gint, gint, guint,
                                  gpointer self) -> gboolean {
                     lib::guard_event_handler("échec d'un dépôt de fichier", [&] {
                       static_cast<DropWatch*>(self)->on_drag_drop(context);
                     });
                     return FALSE;  // the web view goes on with the drop
                   }),
                   this);
}

DropWatch::~DropWatch() {
  if (drag_) g_object_unref(drag_);
}

// The held reference keeps the old context's address from being reused, so comparing pointers does
// tell one drag from another. A new drag forgets the last one's paths and drop.
void DropWatch::follow_drag(GdkDragContext* context) {
  if (context == drag_) return;
  if (drag_) g_object_unref(drag_);
  drag_ = GDK_DRAG_CONTEXT(g_object_ref(context));
  drag_paths_.clear();
  drag_dropped_ = false;
}

void DropWatch::on_drag_data_received(GdkDragContext* context, GtkSelectionData* data) {
  follow_drag(context);
  // Data may arrive repeatedly during one drag: each delivery replaces the list, so no path is
  // doubled.
  drag_paths_.clear();
  gchar** uris = gtk_selection_data_get_uris(data);
  if (!uris) return;
  for (gchar** uri = uris; *uri; ++uri) {
    if (gchar* file = g_filename_from_uri(*uri, nullptr, nullptr)) {
      drag_paths_.emplace_back(file);
      g_free(file);
    }
  }
  g_strfreev(uris);
  if (drag_dropped_) admit_dropped_paths();  // the data came after the drop
}

void DropWatch::on_drag_drop(GdkDragContext* context) {
  follow_drag(context);
  drag_dropped_ = true;
  // Admits nothing if the data is still to come; the flag then lets the data handler do it.
  admit_dropped_paths();
}

void DropWatch::admit_dropped_paths() {
  for (const auto& path : drag_paths_) channel_.add_dropped_path(path);
  drag_paths_.clear();
}

}  // namespace velkaro::gtk
