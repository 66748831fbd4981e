#pragma once
// How the GTK platform shows its save, open and message dialogs. The product links the
// native implementation; the test variant links one that answers scripted paths.

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "platform/platform.hpp"

namespace velkaro::gtk {

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  // Each call returns at once; `done` runs later on the main thread, exactly once.
  virtual void save(GtkWindow* parent, platform::SaveDialogOptions options,
                    platform::SaveDialogDone done) = 0;
  virtual void open(GtkWindow* parent, platform::OpenDialogOptions options,
                    platform::OpenDialogDone done) = 0;
  virtual void message(GtkWindow* parent, platform::MessageDialogOptions options,
                       platform::MessageDialogDone done) = 0;
};

std::unique_ptr<DialogBackend> make_dialog_backend();

}  // namespace velkaro::gtk
