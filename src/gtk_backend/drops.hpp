#pragma once
// Files dropped on the window join the file scope. The web view asks for a drag's data as
// soon as it is carried over the window; its paths join the scope only once the user lets
// go over it.

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "channel/command_channel.hpp"

namespace velkaro::gtk {

class DropWatch {
 public:
  // Watches the drags over `view`; lives as long as the view.
  DropWatch(GtkWidget* view, channel::CommandChannel& channel);
  ~DropWatch();
  DropWatch(const DropWatch&) = delete;
  DropWatch& operator=(const DropWatch&) = delete;

 private:
  void on_drag_data_received(GdkDragContext* context, GtkSelectionData* data);
  void on_drag_drop(GdkDragContext* context);
  void follow_drag(GdkDragContext* context);
  void admit_dropped_paths();

  channel::CommandChannel& channel_;
  GdkDragContext* drag_ = nullptr;  // our reference: the drag last seen over the view
  std::vector<std::string> drag_paths_;
  bool drag_dropped_ = false;
};

}  // namespace velkaro::gtk
