#pragma once
// Shared helpers of the shell tests: a fake platform and a temporary folder.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace velkaro::test {

class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "velkaro-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    // Resolves symbolic links, so that paths built from here match those that tested code has
    // canonicalised.
    path_ = std::filesystem::canonical(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters because an exception
    // leaving a destructor ends the process.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time, possibly while the other object still uses
  // it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A file that can't be opened yields an empty string, just like an empty file.
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces existing content. The temporary stream is closed at the end of the statement, so the
// text can be read back once this returns. The parent folder must already exist.
inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs "main thread" tasks at once on the calling thread and records what the
// services asked of the window; dialogs answer what the test scripted.
class FakePlatform : public platform::Platform {
 public:
  explicit FakePlatform(std::filesystem::path root)
      : folders_(platform::linux_app_folders("mg.velkaro.app", root / "config", root / "data",
                                             root / "cache")) {}

  void run_on_main_thread(std::function<void()> task) override { task(); }
  platform::AppFolders app_folders() const override { return folders_; }

  void minimize() override { record("minimize"); }
  void maximize() override { record("maximize"); }
  void unmaximize() override { record("unmaximize"); }
  // Flips the flag that is_maximized reports; maximize and unmaximize only log. The record call
  // comes before the lock because it takes the same non-recursive mutex.
  void toggle_maximize() override {
    record("toggle_maximize");
    std::lock_guard lock(mutex_);
    maximized_ = !maximized_;
  }
  void is_maximized(std::function<void(bool)> answer) override {
    bool value;
    {
      std::lock_guard lock(mutex_);
      value = maximized_;
    }
    answer(value);
  }
  void close() override { record("close"); }
  void start_dragging() override { record("start_dragging"); }
  void internal_toggle_maximize() override { record("internal_toggle_maximize"); }
  platform::WindowState window_state() override {
    platform::WindowState s;
    s.title = "VELKARO";
    s.inner_size = {1280, 820};
    return s;
  }

  void show_save_dialog(platform::SaveDialogOptions options,
                        platform::SaveDialogDone done) override {
    {
      std::lock_guard lock(mutex_);
      last_save_ = std::move(options);
      // A held dialog returns without answering. There is one slot, so a second held dialog
      // replaces the first callback.
      if (hold_dialogs) {
        held_save_ = std::move(done);
        return;
      }
    }
    done(save_answer);
  }
  void show_open_dialog(platform::OpenDialogOptions options,
                        platform::OpenDialogDone done) override {
    {
      std::lock_guard lock(mutex_);
      last_open_ = std::move(options);
    }
    done(open_answer);
  }
  void show_message_dialog(platform::MessageDialogOptions options,
                           platform::MessageDialogDone done) override {
    {
      std::lock_guard lock(mutex_);
      // Copied, not moved, because the buttons are still needed below to answer with the first
      // label.
      last_message_ = options;
    }
    done(options.buttons.labels().front());
  }
  std::expected<void, std::string> open_url(const std::string& url) override {
    record("open_url " + url);
    return {};
  }
  std::expected<void, std::string> reveal_item_in_dir(const std::filesystem::path& path) override {
    record("reveal " + path.string());
    return {};
  }

  // Answers a save dialog that `hold_dialogs` kept open.
  void release_save_dialog() {
    platform::SaveDialogDone done;
    {
      std::lock_guard lock(mutex_);
      done = std::move(held_save_);
    }
    done(save_answer);
  }

  // Returns a copy taken under the lock, so later calls don't alter what the test is inspecting.
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::optional<platform::SaveDialogOptions> last_save() const {
    std::lock_guard lock(mutex_);
    return last_save_;
  }
  std::optional<platform::MessageDialogOptions> last_message() const {
    std::lock_guard lock(mutex_);
    return last_message_;
  }

  bool hold_dialogs = false;
  // The default is a successful result with no path, which differs from the error string a test
  // can set instead.
  std::expected<std::optional<std::filesystem::path>, std::string> save_answer = std::nullopt;
  std::expected<std::optional<std::vector<std::filesystem::path>>, std::string> open_answer =
      std::nullopt;

 private:
  void record(std::string what) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(what));
  }

  platform::AppFolders folders_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  bool maximized_ = false;
  std::optional<platform::SaveDialogOptions> last_save_;
  platform::SaveDialogDone held_save_;
  std::optional<platform::OpenDialogOptions> last_open_;
  std::optional<platform::MessageDialogOptions> last_message_;
};

}  // namespace velkaro::test
