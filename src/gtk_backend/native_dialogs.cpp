// GTK file choosers and message boxes, shown without blocking the event loop.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gtk_backend/dialog_backend.hpp"

namespace velkaro::gtk {

namespace {

// Turns save, open and message requests into GTK dialogs that return at once and deliver their
// result later through a callback. Each request moves its callback into a heap object, hands that
// object to the dialog's "response" signal and shows the dialog. The response handler takes the
// object back, reads the user's choice from the dialog, releases the dialog and runs the callback
// last. The file choosers share the helpers for filters, starting folder and chosen paths; an
// empty optional tells the caller that nothing was chosen.
std::string upper_ascii(std::string text) {
  for (char& c : text) c = g_ascii_toupper(c);
  return text;
}

void add_filters(GtkFileChooser* chooser, const std::vector<platform::FileFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      // Patterns are case-sensitive: accept "facture.PDF" as well as "facture.pdf".
      gtk_file_filter_add_pattern(gtk_filter, ("*." + extension).c_str());
      gtk_file_filter_add_pattern(gtk_filter, ("*." + upper_ascii(extension)).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
  }
}

// Picks the starting folder first, then the suggested name or selected file. When saving with
// "/home/u/a.pdf", where "/home/u" exists, the chooser opens in "/home/u" with "a.pdf" typed in;
// when opening, the file is selected if it exists.
void apply_default_path(GtkFileChooser* chooser, const std::string& default_path, bool saving) {
  const std::filesystem::path path{default_path};
  // Passing an error code keeps the file system queries from throwing on an unreadable path; such
  // a path just counts as not being a directory.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  if (path.has_parent_path() && std::filesystem::is_directory(path.parent_path(), error)) {
    gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  } else {
    // A bare file name: start in the user's documents rather than the program's folder.
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    // GLib returns null when no documents folder is configured, hence the home folder as fallback.
    // A path whose parent folder is missing lands here too, and when saving its file name is still
    // suggested below.
    gtk_file_chooser_set_current_folder(chooser, documents ? documents : g_get_home_dir());
  }
  if (saving && path.has_filename()) {
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  } else if (!saving && std::filesystem::exists(path, error)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

// GTK hands over both the list and its strings, so each name is copied into a path before
// everything is freed. Files without a local path are left out, so the result can be empty even
// after the user accepted.
std::vector<std::filesystem::path> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::filesystem::path> paths;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = names; item; item = item->next) {
    paths.emplace_back(static_cast<const char*>(item->data));
  }
  g_slist_free_full(names, g_free);
  return paths;
}

// Keeps the callback alive between showing the chooser and the user's response, since the function
// that showed it has returned by then.
template <typename Done>
struct PendingChooser {
  Done done;
};

// Ownership of the pending object passes to the signal handler as a raw pointer. The handler must
// cast it back to a PendingChooser of the same Done type and delete it, which both callers do by
// putting it in a unique_ptr.
template <typename Done>
void show_chooser(GtkFileChooserNative* chooser, Done done,
                  void (*on_response)(GtkNativeDialog*, gint, gpointer)) {
  auto pending = std::make_unique<PendingChooser<Done>>(PendingChooser<Done>{std::move(done)});
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), pending.release());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

class NativeDialogs final : public DialogBackend {
 public:
  void save(GtkWindow* parent, platform::SaveDialogOptions options,
            platform::SaveDialogDone done) override {
    // The native chooser is not a widget that GTK owns: the reference obtained here is ours and
    // lasts until the response handler drops it.
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new(options.title ? options.title->c_str() : "Enregistrer", parent,
                                    GTK_FILE_CHOOSER_ACTION_SAVE, "_Enregistrer", "_Annuler");
    auto* file_chooser = GTK_FILE_CHOOSER(chooser);
    // GTK asks the user before accepting the name of an existing file, so the callback gets such a
    // path after that confirmation.
    gtk_file_chooser_set_do_overwrite_confirmation(file_chooser, TRUE);
    gtk_file_chooser_set_create_folders(file_chooser, options.can_create_directories);
    add_filters(file_chooser, options.filters);
    if (options.default_path) apply_default_path(file_chooser, *options.default_path, true);
    show_chooser(chooser, std::move(done),
                 [](GtkNativeDialog* dialog, gint response, gpointer data) {
                   std::unique_ptr<PendingChooser<platform::SaveDialogDone>> pending(
                       static_cast<PendingChooser<platform::SaveDialogDone>*>(data));
                   std::optional<std::filesystem::path> chosen;
                   if (response == GTK_RESPONSE_ACCEPT) {
                     auto paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
                     if (!paths.empty()) chosen = std::move(paths.front());
                   }
                   // The paths have to be read before this reference goes. The callback runs
                   // afterwards, with the chooser already given up, so it may open another dialog.
                   g_object_unref(dialog);
                   pending->done(std::move(chosen));
                 });
  }

  void open(GtkWindow* parent, platform::OpenDialogOptions options,
            platform::OpenDialogDone done) override {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        options.title ? options.title->c_str() : "Ouvrir", parent,
        options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
        "_Ouvrir", "_Annuler");
    auto* file_chooser = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_select_multiple(file_chooser, options.multiple);
    gtk_file_chooser_set_create_folders(file_chooser, options.can_create_directories);
    // Patterns match file names, so they are left out when the user picks a folder.
    if (!options.directory) add_filters(file_chooser, options.filters);
    if (options.default_path) apply_default_path(file_chooser, *options.default_path, false);
    show_chooser(chooser, std::move(done),
                 [](GtkNativeDialog* dialog, gint response, gpointer data) {
                   std::unique_ptr<PendingChooser<platform::OpenDialogDone>> pending(
                       static_cast<PendingChooser<platform::OpenDialogDone>*>(data));
                   std::optional<std::vector<std::filesystem::path>> chosen;
                   if (response == GTK_RESPONSE_ACCEPT) {
                     auto paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
                     // An accepted choice without a local path is reported like a cancel, so a
                     // delivered list has at least one entry.
                     if (!paths.empty()) chosen = std::move(paths);
                   }
                   g_object_unref(dialog);
                   pending->done(std::move(chosen));
                 });
  }

  void message(GtkWindow* parent, platform::MessageDialogOptions options,
               platform::MessageDialogDone done) override {
    GtkMessageType type = GTK_MESSAGE_INFO;
    if (options.kind == platform::MessageKind::Warning) type = GTK_MESSAGE_WARNING;
    if (options.kind == platform::MessageKind::Error) type = GTK_MESSAGE_ERROR;
    // The "%s" format shows the message literally, even when it contains a percent sign. GTK adds
    // no buttons of its own because the labels below supply them.
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        type, GTK_BUTTONS_NONE, "%s", options.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), options.title.c_str());
    struct Pending {
      std::vector<std::string> labels;
      platform::MessageDialogDone done;
    };
    // The labels are kept with the callback because the response carries just a number, which is
    // turned back into a label later.
    auto pending = std::make_unique<Pending>(Pending{options.buttons.labels(), std::move(done)});
    for (std::size_t i = 0; i < pending->labels.size(); ++i) {
      // The button's index serves as its response id. GTK's own ids, such as the one for closing
      // the box, are negative and cannot collide with it.
      gtk_dialog_add_button(GTK_DIALOG(dialog), pending->labels[i].c_str(), static_cast<gint>(i));
    }
    g_signal_connect(dialog, "response",
                     G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
                       std::unique_ptr<Pending> waiting(static_cast<Pending*>(data));
                       const auto& labels = waiting->labels;
                       // Closing the box counts as its last (cancelling) button.
                       std::string answer = labels.empty() ? std::string("Ok") : labels.back();
                       // With the labels "Oui" and "Non", response 0 answers "Oui", while closing
                       // the box gives a negative id and leaves "Non".
                       if (response >= 0 && static_cast<std::size_t>(response) < labels.size()) {
                         answer = labels[static_cast<std::size_t>(response)];
                       }
                       gtk_widget_destroy(GTK_WIDGET(self));
                       waiting->done(std::move(answer));
                     }),
                     pending.release());
    gtk_widget_show_all(dialog);
  }
};

}  // namespace

// The scripted dialogs define this same function, so a program can link just one of the two
// backends.
std::unique_ptr<DialogBackend> make_dialog_backend() { return std::make_unique<NativeDialogs>(); }

}  // namespace velkaro::gtk
