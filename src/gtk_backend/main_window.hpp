#pragma once
// The main window and its web view: page protocol, command channel transports,
// navigation policy and the frameless window's resize border. The web view's set-up,
// downloads and drops live beside it (web_view, downloads, drops).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "channel/command_channel.hpp"
#include "gtk_backend/downloads.hpp"
#include "gtk_backend/drops.hpp"
#include "gtk_backend/gtk_platform.hpp"
#include "gtk_backend/uri_scheme_reply.hpp"
#include "services/application_context.hpp"

namespace velkaro::gtk {

class MainWindow {
 public:
  // Creates and shows the window of `settings` and loads its start page.
  static std::expected<std::unique_ptr<MainWindow>, std::string> create(
      const services::ApplicationContext& context, const services::WindowSettings& settings,
      const std::vector<std::string>& page_scripts, GtkPlatform& platform,
      channel::CommandChannel& channel);

  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  WebKitWebView* web_view() const { return view_; }

 private:
  MainWindow(const services::ApplicationContext& context, GtkPlatform& platform,
             channel::CommandChannel& channel);

  // What a fallback reply needs to know when it arrives later on the main thread: whether
  // the view still exists and still shows the document that asked.
  struct PageState {
    WebKitWebView* view = nullptr;  // null once the view has been destroyed
    std::uint64_t document = 0;     // counts the documents the view has committed
  };

  void build_window(const services::WindowSettings& settings);
  void watch_page();
  void build_web_view(const std::vector<std::string>& page_scripts);
  std::string start_address(const services::WindowSettings& settings) const;
  // The application's own origin (and, in development builds, the development server's).
  bool is_own_address(std::string_view uri) const;
  bool view_shows_app_origin() const;

  void on_scheme_request(WebKitURISchemeRequest* request);
  void answer_command(WebKitURISchemeRequest* request);
  void on_script_message(WebKitJavascriptResult* message);
  gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  gboolean on_button_press(GdkEventButton* event);
  gboolean on_motion(GdkEventMotion* event);
  void on_configure(GdkEventConfigure* event);

  const services::ApplicationContext& context_;
  GtkPlatform& platform_;
  channel::CommandChannel& channel_;
  std::vector<std::string> own_origins_;     // "scheme://host/" of the application's page
  std::string label_;                        // the window's label, as configured
  GtkWindow* window_ = nullptr;              // owned by GTK (a toplevel)
  WebKitWebView* view_ = nullptr;            // owned by the window
  WebKitWebContext* web_context_ = nullptr;  // our reference
  std::shared_ptr<PageState> page_;          // main thread only
  PendingPageRequests pending_pages_;        // waited for before the asset table can go
  UnansweredRequests unanswered_;
  int min_width_ = 0, min_height_ = 0;
  std::unique_ptr<DropWatch> drops_;
  DownloadLinks download_links_;
  GdkWindowEdge cursor_edge_ = GDK_WINDOW_EDGE_NORTH_WEST;
  bool cursor_on_edge_ = false;
};

}  // namespace velkaro::gtk
