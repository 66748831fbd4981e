// The "dialog" service: native save, open and message dialogs. Paths the user
// picks join the file scope, so the file command that follows may use them.

#include <optional>

#include "access/file_scope.hpp"
#include "platform/platform.hpp"
#include "services/service.hpp"

namespace velkaro::services {
namespace {

using nlohmann::json;
using platform::FileFilter;
using platform::MessageButtons;

std::optional<std::string> optional_string(const json& obj, const char* key) {
  if (!obj.contains(key) || obj[key].is_null()) return std::nullopt;
  return obj[key].get<std::string>();
}

bool flag(const json& obj, const char* key, bool fallback) {
  if (!obj.contains(key) || obj[key].is_null()) return fallback;
  return obj[key].get<bool>();
}

std::vector<FileFilter> parse_filters(const json& obj) {
  std::vector<FileFilter> filters;
  if (!obj.contains("filters") || obj["filters"].is_null()) return filters;
  for (const auto& f : obj["filters"]) {
    filters.push_back(
        {f.at("name").get<std::string>(), f.value("extensions", std::vector<std::string>{})});
  }
  return filters;
}

json options_of(const json& args) {
  if (args.is_object() && args.contains("options") && args["options"].is_object()) {
    return args["options"];
  }
  return json::object();
}

MessageButtons parse_buttons(const json& value) {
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
      throw std::invalid_argument("unknown buttons: " + text);
    return buttons;
  }
  if (value.contains("OkCustom")) {
    buttons.value = MessageButtons::OkCustom{value["OkCustom"].get<std::string>()};
  } else if (value.contains("OkCancelCustom")) {
    const auto l = value["OkCancelCustom"].get<std::vector<std::string>>();
    if (l.size() != 2) throw std::invalid_argument("OkCancelCustom needs two labels");
    buttons.value = MessageButtons::OkCancelCustom{l[0], l[1]};
  } else if (value.contains("YesNoCancelCustom")) {
    const auto l = value["YesNoCancelCustom"].get<std::vector<std::string>>();
    if (l.size() != 3) throw std::invalid_argument("YesNoCancelCustom needs three labels");
    buttons.value = MessageButtons::YesNoCancelCustom{l[0], l[1], l[2]};
  } else {
    throw std::invalid_argument("unknown buttons: " + value.dump());
  }
  return buttons;
}

platform::MessageKind parse_kind(const json& args) {
  const auto kind = optional_string(args, "kind").value_or("info");
  if (kind == "warning") return platform::MessageKind::Warning;
  if (kind == "error") return platform::MessageKind::Error;
  return platform::MessageKind::Info;
}

class DialogService final : public Service {
 public:
  DialogService(platform::Platform& platform, access::FileScope& scope, std::string default_title)
      : platform_(platform), scope_(scope), default_title_(std::move(default_title)) {}

  std::string_view name() const override { return "dialog"; }

  bool has_command(std::string_view command) const override {
    return command == "save" || command == "open" || command == "message";
  }

  void call(Call call, Done done) override {
    try {
      if (call.command == "save") return save(options_of(call.args), std::move(done));
      if (call.command == "open") return open(options_of(call.args), std::move(done));
      return message(call.args, std::move(done));
    } catch (const std::exception& e) {
      done(fail("invalid arguments for dialog " + call.command + ": " + e.what()));
    }
  }

 private:
  void save(const json& o, Done done) {
    platform::SaveDialogOptions options{optional_string(o, "title"), parse_filters(o),
                                        optional_string(o, "defaultPath"),
                                        flag(o, "canCreateDirectories", true)};
    platform_.run_on_main_thread([this, options = std::move(options),
                                  done = std::move(done)]() mutable {
      platform_.show_save_dialog(std::move(options), [this, done = std::move(done)](auto result) {
        if (!result) return done(fail(result.error()));
        if (!*result) return done(ok());
        scope_.allow_file(**result);
        done(ok((*result)->string()));
      });
    });
  }

  void open(const json& o, Done done) {
    platform::OpenDialogOptions options;
    options.title = optional_string(o, "title");
    options.filters = parse_filters(o);
    options.multiple = flag(o, "multiple", false);
    options.directory = flag(o, "directory", false);
    options.recursive = flag(o, "recursive", false);
    options.default_path = optional_string(o, "defaultPath");
    options.can_create_directories = flag(o, "canCreateDirectories", false);
    const bool multiple = options.multiple, directory = options.directory,
               recursive = options.recursive;
    platform_.run_on_main_thread(
        [=, this, options = std::move(options), done = std::move(done)]() mutable {
          platform_.show_open_dialog(std::move(options),
                                     [=, this, done = std::move(done)](auto result) {
                                       if (!result) return done(fail(result.error()));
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
                                       done(ok(multiple ? paths : paths.front()));
                                     });
        });
  }

  void message(const json& args, Done done) {
    if (!args.is_object()) throw std::invalid_argument("an object is expected");
    platform::MessageDialogOptions options;
    options.message = args.contains("message") && args["message"].is_string()
                          ? args["message"].get<std::string>()
                          : args.value("message", json()).dump();
    options.title = optional_string(args, "title").value_or(default_title_);
    if (options.title.empty()) options.title = default_title_;
    options.kind = parse_kind(args);
    options.buttons = parse_buttons(args.value("buttons", json()));
    platform_.run_on_main_thread(
        [this, options = std::move(options), done = std::move(done)]() mutable {
          platform_.show_message_dialog(std::move(options), [done = std::move(done)](auto result) {
            if (!result) return done(fail(result.error()));
            done(ok(*result));
          });
        });
  }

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
