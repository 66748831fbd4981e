// Test variant only: dialogs that answer from a script instead of asking a person.
// VELKARO_TEST_DIALOG_ANSWERS names a text file with one answer per line, used in turn
// by save and open dialogs: a path, or "cancel". VELKARO_TEST_DIALOG_LOG, when set,
// receives one JSON line per dialog request.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "gtk_backend/dialog_backend.hpp"

namespace velkaro::gtk {

namespace {

// Stands in for real dialogs by logging each request as JSON and answering without showing
// anything. Save and open take the next line of the answer file through a shared counter, while
// message boxes answer with their first button and use up no line. Answers are posted to the GLib
// main loop, so as with real dialogs the callback runs after the request has returned.
void later(std::function<void()> task) {
  using Task = std::function<void()>;
  auto boxed = std::make_unique<Task>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed.release(), [](gpointer data) { delete static_cast<Task*>(data); });
}

nlohmann::json filters_json(const std::vector<platform::FileFilter>& filters) {
  // Starting from an explicit array makes an empty filter list appear as [] rather than null.
  auto list = nlohmann::json::array();
  for (const auto& filter : filters) {
    list.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  }
  return list;
}

class ScriptedDialogs final : public DialogBackend {
 public:
  void save(GtkWindow*, platform::SaveDialogOptions options,
            platform::SaveDialogDone done) override {
    log({{"kind", "save"},
         {"title", options.title.value_or("")},
         {"defaultPath", options.default_path.value_or("")},
         {"filters", filters_json(options.filters)}});
    auto answer = next_answer();
    later([done = std::move(done), answer = std::move(answer)] {
      done(answer ? std::optional<std::filesystem::path>(*answer) : std::nullopt);
    });
  }

  void open(GtkWindow*, platform::OpenDialogOptions options,
            platform::OpenDialogDone done) override {
    log({{"kind", "open"},
         {"title", options.title.value_or("")},
         {"multiple", options.multiple},
         {"directory", options.directory},
         {"filters", filters_json(options.filters)}});
    auto answer = next_answer();
    later([done = std::move(done), answer = std::move(answer)] {
      if (!answer) {
        done(std::nullopt);
        return;
      }
      // One scripted line gives one path, even when several files were allowed.
      done(std::vector<std::filesystem::path>{*answer});
    });
  }

  void message(GtkWindow*, platform::MessageDialogOptions options,
               platform::MessageDialogDone done) override {
    log({{"kind", "message"}, {"title", options.title}, {"message", options.message}});
    const auto labels = options.buttons.labels();
    later([done = std::move(done), first = labels.empty() ? std::string("Ok") : labels.front()] {
      done(first);
    });
  }

 private:
  // Reopens the file each time and skips the lines already used. With a counter of 1, the first
  // line is read and passed over, the second is returned and the counter becomes 2. A missing file
  // or too few lines count as a cancel and leave the counter alone.
  std::optional<std::string> next_answer() {
    const char* file = std::getenv("VELKARO_TEST_DIALOG_ANSWERS");
    if (!file) return std::nullopt;
    std::ifstream in(file);
    std::string line;
    for (std::size_t i = 0; i <= used_ && std::getline(in, line); ++i) {
      if (i == used_) {
        ++used_;
        // An empty line is used up like "cancel".
        if (line == "cancel" || line.empty()) return std::nullopt;
        return line;
      }
    }
    return std::nullopt;
  }

  static void log(const nlohmann::json& entry) {
    const char* file = std::getenv("VELKARO_TEST_DIALOG_LOG");
    if (!file) return;
    std::ofstream out(file, std::ios::app);
    // dump() without indentation escapes line breaks inside strings, which keeps each entry on one
    // line.
    out << entry.dump() << '\n';
  }

  std::size_t used_ = 0;
};

}  // namespace

std::unique_ptr<DialogBackend> make_dialog_backend() { return std::make_unique<ScriptedDialogs>(); }

}  // namespace velkaro::gtk
