// The "dialog" service: native save, open and message dialogs. Paths the user
// picks join the file scope, so the file command that follows may use them.

#include <optional>

#include "access/file_scope.hpp"
#include "platform/platform.hpp"
#include "services/arguments.hpp"
#include "services/service.hpp"

namespace velkaro::services {
namespace {

using nlohmann::json;
using platform::FileFilter;
using platform::MessageButtons;

namespace args = arguments;

// Missing or null filters give an empty list; a value of another kind, or one bad entry, refuses
// the whole list instead of skipping that entry. The errors already name options.filters, so
// callers pass them on without OptionFields, which would put "options." in front again.
args::Read<std::vector<FileFilter>> filters_of(const json& options) {
  std::vector<FileFilter> filters;
  const auto it = options.find("filters");
  if (it == options.end() || it->is_null()) return filters;
  if (!it->is_array()) return std::unexpected("options.filters must be a list");
  for (const auto& f : *it) {
    if (!f.is_object()) return std::unexpected("options.filters must be a list of objects");
    auto name = args::text(f, "name");
    if (!name) return std::unexpected("options.filters: " + name.error());
    std::vector<std::string> extensions;
    // Extensions are optional: {"name": "Images"} is kept with an empty extension list, while a
    // value that args::texts rejects is a fault.
    if (const auto e = f.find("extensions"); e != f.end() && !e->is_null()) {
      auto list = args::texts(*e, "extensions");
      if (!list) return std::unexpected("options.filters: " + list.error());
      extensions = std::move(*list);
    }
    filters.push_back({std::move(*name), std::move(extensions)});
  }
  return filters;
}

// `{options: {...}}`; absent or null options are the defaults.
args::Read<const json*> options_of(const json& arguments) {
  auto object = args::object(arguments, "the arguments", true);
  if (!object) return object;
  const auto it = (*object)->find("options");
  if (it == (*object)->end()) return args::object(json(), "options", true);
  return args::object(*it, "options", true);
}

// Reads option fields one after another and keeps the first fault, named "options.<field>".
class OptionFields {
 public:
  // The caller parses the value before this runs, so fields after a fault are still parsed but
  // their results are dropped. A target that is not filled keeps its earlier value, so fault() has
  // to be asked before the targets are used.
  template <typename T>
  void read(T& target, args::Read<T> value) {
    if (fault_) return;
    if (value) {
      target = std::move(*value);
    } else {
      fault_ = "options." + value.error();
    }
  }
  const std::optional<std::string>& fault() const { return fault_; }

 private:
  std::optional<std::string> fault_;
};

args::Read<platform::SaveDialogOptions> save_options(const json& arguments) {
  auto options = options_of(arguments);
  if (!options) return std::unexpected(options.error());
  const json& o = **options;
  platform::SaveDialogOptions out;
  OptionFields fields;
  fields.read(out.title, args::optional_text(o, "title"));
  // Asked before filters_of so that a bad title is told ahead of a bad filter: filter faults
  // return directly and would otherwise hide it.
  if (fields.fault()) return std::unexpected(*fields.fault());
  auto filters = filters_of(o);
  if (!filters) return std::unexpected(filters.error());
  out.filters = std::move(*filters);
  fields.read(out.default_path, args::optional_text(o, "defaultPath"));
  fields.read(out.can_create_directories, args::flag(o, "canCreateDirectories", true));
  if (fields.fault()) return std::unexpected(*fields.fault());
  return out;
}

// Takes the same steps as save_options. The flags multiple, directory and recursive count twice:
// the platform's dialog gets them, and DialogService::open uses them again to widen the scope and
// shape the answer.
args::Read<platform::OpenDialogOptions> open_options(const json& arguments) {
  auto options = options_of(arguments);
  if (!options) return std::unexpected(options.error());
  const json& o = **options;
  platform::OpenDialogOptions out;
  OptionFields fields;
  fields.read(out.title, args::optional_text(o, "title"));
  if (fields.fault()) return std::unexpected(*fields.fault());
  auto filters = filters_of(o);
  if (!filters) return std::unexpected(filters.error());
  out.filters = std::move(*filters);
  fields.read(out.multiple, args::flag(o, "multiple", false));
  fields.read(out.directory, args::flag(o, "directory", false));
  fields.read(out.recursive, args::flag(o, "recursive", false));
  fields.read(out.default_path, args::optional_text(o, "defaultPath"));
  fields.read(out.can_create_directories, args::flag(o, "canCreateDirectories", false));
  if (fields.fault()) return std::unexpected(*fields.fault());
  return out;
}

// Accepts null for the default-constructed buttons, a string for a preset, or an object whose
// custom key holds the labels. Preset names must match exactly, so "ok" is refused.
args::Read<MessageButtons> buttons_of(const json& value) {
  MessageButtons buttons;
  if (value.is_null()) return buttons;
  if (value.is_string()) {
    const auto text = value.get<std::string>();
    if (text == "Ok")
      buttons.value = MessageButtons::Preset::Ok;
    else if (text == "OkCancel")
      buttons.value = MessageButtons::Preset::OkCancel;
    else if (text == "YesNo")
      buttons.value = MessageButtons::Preset::YesNo;
    else if (text == "YesNoCancel")
      buttons.value = MessageButtons::Preset::YesNoCancel;
    else
      return std::unexpected("unknown buttons: " + text);
    return buttons;
  }
  // Insists on the exact count because the callers index the list without checking again: three
  // labels under OkCancelCustom give "buttons.OkCancelCustom needs 2 labels". The key must be
  // present, since operator[] on a const json is undefined for a missing one; hence the contains()
  // tests before each call.
  const auto labels = [&](const char* key,
                          std::size_t count) -> args::Read<std::vector<std::string>> {
    auto list = args::texts(value[key], std::string("buttons.") + key);
    if (list && list->size() != count) {
      return std::unexpected(std::string("buttons.") + key + " needs " + std::to_string(count) +
                             " labels");
    }
    return list;
  };
  if (!value.is_object()) return std::unexpected("unknown buttons: " + value.dump());
  // Keys are tried in this order and the first one present decides: with both OkCustom and
  // OkCancelCustom given, only OkCustom is read.
  if (value.contains("OkCustom")) {
    if (!value["OkCustom"].is_string()) return std::unexpected("buttons.OkCustom must be a string");
    buttons.value = MessageButtons::OkCustom{value["OkCustom"].get<std::string>()};
  } else if (value.contains("OkCancelCustom")) {
    auto l = labels("OkCancelCustom", 2);
    if (!l) return std::unexpected(l.error());
    buttons.value = MessageButtons::OkCancelCustom{(*l)[0], (*l)[1]};
  } else if (value.contains("YesNoCancelCustom")) {
    auto l = labels("YesNoCancelCustom", 3);
    if (!l) return std::unexpected(l.error());
    buttons.value = MessageButtons::YesNoCancelCustom{(*l)[0], (*l)[1], (*l)[2]};
  } else {
    return std::unexpected("unknown buttons: " + value.dump());
  }
  return buttons;
}

args::Read<platform::MessageDialogOptions> message_options(const json& arguments,
                                                           const std::string& default_title) {
  auto object = args::object(arguments, "the arguments");
  if (!object) return std::unexpected(object.error());
  const json& a = **object;
  platform::MessageDialogOptions options;
  // A message that is no string is shown as its JSON text: 42 becomes "42" and a missing message
  // "null". The replace handler substitutes a character for invalid UTF-8, where dump() would
  // throw by default.
  options.message =
      a.contains("message") && a["message"].is_string()
          ? a["message"].get<std::string>()
          : a.value("message", json()).dump(-1, ' ', false, json::error_handler_t::replace);
  auto title = args::optional_text(a, "title");
  if (!title) return std::unexpected(title.error());
  options.title = title->value_or(default_title);
  // value_or covers only an absent title; an empty one gets the default here.
  if (options.title.empty()) options.title = default_title;
  auto kind = args::optional_text(a, "kind");
  if (!kind) return std::unexpected(kind.error());
  const auto kind_name = kind->value_or("info");
  // Any other name, such as "fatal", counts as Info and is no fault; only a kind that
  // optional_text rejects is refused.
  options.kind = kind_name == "warning" ? platform::MessageKind::Warning
                 : kind_name == "error" ? platform::MessageKind::Error
                                        : platform::MessageKind::Info;
  auto buttons = buttons_of(a.value("buttons", json()));
  if (!buttons) return std::unexpected(buttons.error());
  options.buttons = std::move(*buttons);
  return options;
}

// A command passes through call(), which reads the arguments, then the private method of the same
// name, which moves to the main thread and shows the dialog; the dialog's callback answers through
// done. The lambdas keep a bare `this`, so the service has to outlive dialogs still pending.
class DialogService final : public Service {
 public:
  DialogService(platform::Platform& platform, access::FileScope& scope, std::string default_title)
      : platform_(platform), scope_(scope), default_title_(std::move(default_title)) {}

  std::string_view name() const override { return "dialog"; }

  bool has_command(std::string_view command) const override {
    return command == "save" || command == "open" || command == "message";
  }

  // Anything but save and open is handled as message, so an unknown command must be turned away
  // through has_command before it gets here. Bad arguments are answered within this call, with no
  // dialog shown.
  void call(Call call, Done done) override {
    // Borrows done by reference, so it may be used only before done is moved into save, open or
    // message.
    const auto refuse = [&](const std::string& what) {
      done(fail(arguments::argument_refusal(name(), call.command, what)));
    };
    if (call.command == "save") {
      auto options = save_options(call.args);
      if (!options) return refuse(options.error());
      return save(std::move(*options), std::move(done));
    }
    if (call.command == "open") {
      auto options = open_options(call.args);
      if (!options) return refuse(options.error());
      return open(std::move(*options), std::move(done));
    }
    auto options = message_options(call.args, default_title_);
    if (!options) return refuse(options.error());
    message(std::move(*options), std::move(done));
  }

 private:
  // done gets one of three answers: the platform's error, an empty ok when no path came back, or
  // the path as text.
  void save(platform::SaveDialogOptions options, Done done) {
    platform_.run_on_main_thread([this, options = std::move(options),
                                  done = std::move(done)]() mutable {
      platform_.show_save_dialog(std::move(options), [this, done = std::move(done)](auto result) {
        if (!result) return done(fail(result.error()));
        if (!*result) return done(ok());
        // The scope is widened before the answer goes out; in the other order, a file command sent
        // on hearing the path could arrive before it is allowed.
        scope_.allow_file(**result);
        done(ok((*result)->string()));
      });
    });
  }

  void open(platform::OpenDialogOptions options, Done done) {
    // Copied out first because options is moved into the lambda below, and the callback needs the
    // flags after the platform has taken the options.
    const bool multiple = options.multiple, directory = options.directory,
               recursive = options.recursive;
    platform_.run_on_main_thread(
        [=, this, options = std::move(options), done = std::move(done)]() mutable {
          platform_.show_open_dialog(std::move(options),
                                     [=, this, done = std::move(done)](auto result) {
                                       if (!result) return done(fail(result.error()));
                                       // An empty list is answered like no choice, which also
                                       // guarantees that paths.front() below has an element.
                                       if (!*result || (*result)->empty()) return done(ok());
                                       json paths = json::array();
                                       for (const auto& path : **result) {
                                         if (directory) {
                                           scope_.allow_folder(path, recursive);
                                         } else {
                                           scope_.allow_file(path);
                                         }
                                         paths.push_back(path.string());
                                       }
                                       // The request decides the shape, not the number of picks:
                                       // one file is answered as ["/a/x"] with multiple set and as
                                       // "/a/x" without.
                                       done(ok(multiple ? paths : paths.front()));
                                     });
        });
  }

  void message(platform::MessageDialogOptions options, Done done) {
    platform_.run_on_main_thread(
        [this, options = std::move(options), done = std::move(done)]() mutable {
          platform_.show_message_dialog(std::move(options), [done = std::move(done)](auto result) {
            if (!result) return done(fail(result.error()));
            done(ok(*result));
          });
        });
  }

  // Both references are borrowed, so the platform and the scope must outlive the service.
  platform::Platform& platform_;
  access::FileScope& scope_;
  std::string default_title_;
};

}  // namespace

std::unique_ptr<Service> make_dialog_service(platform::Platform& platform,
                                             access::FileScope& file_scope,
                                             std::string default_title) {
  return std::make_unique<DialogService>(platform, file_scope, std::move(default_title));
}

}  // namespace velkaro::services
