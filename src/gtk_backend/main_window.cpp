/*
 * Builds the main window around one web view and routes what the page does. Scheme requests go to
 * the command channel or the asset table, script messages to the channel's other entrance, and
 * navigations through a check of their address. `create` makes the window, then the view with its
 * handlers, attaches the platform and only then loads the page, so its first request finds
 * everything in place. Pointer events on the view also drive edge resizing and window drags.
 * Answers to script messages may outlast the window, so they go through a shared page state
 * instead of the object.
 */
#include "gtk_backend/main_window.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "assets/asset_table.hpp"
#include "gtk_backend/downloads.hpp"
#include "gtk_backend/request_body.hpp"
#include "gtk_backend/uri_scheme_reply.hpp"
#include "gtk_backend/web_view.hpp"
#include "gtk_backend/x_errors.hpp"
#include "lib/startup_failure.hpp"

#ifdef VELKARO_TEST_CONTROL
#include "gtk_backend/test_control.hpp"
#endif

namespace velkaro::gtk {

namespace {

// Serves both to set up the content manager and as the detail of the signal that receives the
// messages; the two have to agree.
constexpr const char* kMessageHandler = "velkaroIpc";
constexpr int kResizeBorder = 6;  // pixels along each edge that resize the frameless window

std::string app_origin_prefix() { return std::string(assets::kPageOrigin) + "/"; }

#ifdef VELKARO_DEVELOPMENT_BUILD
// "http://127.0.0.1:3000/x" → "http://127.0.0.1:3000/".
std::string origin_prefix(std::string_view address) {
  const auto scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos) return std::string(address);
  // The search starts after the three characters of `://`, so the scheme's own slashes are not
  // taken for the path. With no path, `find` gives `npos` and `substr` keeps the whole address,
  // which then only gains its slash.
  const auto path_start = address.find('/', scheme_end + 3);
  return std::string(address.substr(0, path_start)) + "/";
}
#endif

// The origins the application's page is served from, each as "scheme://host/".
std::vector<std::string> own_origin_prefixes(const services::ApplicationContext& context) {
  std::vector<std::string> prefixes{app_origin_prefix()};
#ifdef VELKARO_DEVELOPMENT_BUILD
  prefixes.push_back(origin_prefix(context.config.development_url));
#else
  (void)context;
#endif
  return prefixes;
}

// The prefixes must end in a slash: without it, an address whose host merely begins with the
// application's host name would match too.
bool starts_with_any(std::string_view uri, const std::vector<std::string>& prefixes) {
  return std::ranges::any_of(prefixes,
                             [uri](const std::string& prefix) { return uri.starts_with(prefix); });
}

// A document the application's own page made in memory (its PDF or backup fallback): the only
// thing it may download. A frame of another origin, a data: address or a blob made by one has
// no such address.
bool is_own_download(std::string_view uri, const std::vector<std::string>& own_origins) {
  constexpr std::string_view kBlob = "blob:";
  // A blob address carries its maker's origin after `blob:`. With that cut off, the rest is
  // compared like any other address; a plain page address lacks the marker and is refused.
  return uri.starts_with(kBlob) && starts_with_any(uri.substr(kBlob.size()), own_origins);
}

std::optional<GdkWindowEdge> edge_at(double x, double y, int width, int height) {
  // The border is half open on the far side: in a view 800 wide, x from 0 to 5 is the left edge
  // and x from 794 on is the right, while 793 is still the page's.
  const bool left = x < kResizeBorder, right = x >= width - kResizeBorder;
  const bool top = y < kResizeBorder, bottom = y >= height - kResizeBorder;
  // Corners come first, because a point in a corner lies on two sides at once: in an 800 by 600
  // view, (797, 3) is both top and right, and would otherwise count as the top edge alone.
  if (top && left) return GDK_WINDOW_EDGE_NORTH_WEST;
  if (top && right) return GDK_WINDOW_EDGE_NORTH_EAST;
  if (bottom && left) return GDK_WINDOW_EDGE_SOUTH_WEST;
  if (bottom && right) return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (top) return GDK_WINDOW_EDGE_NORTH;
  if (bottom) return GDK_WINDOW_EDGE_SOUTH;
  if (left) return GDK_WINDOW_EDGE_WEST;
  if (right) return GDK_WINDOW_EDGE_EAST;
  return std::nullopt;
}

const char* cursor_name(GdkWindowEdge edge) {
  switch (edge) {
    case GDK_WINDOW_EDGE_NORTH_WEST:
      return "nw-resize";
    case GDK_WINDOW_EDGE_NORTH_EAST:
      return "ne-resize";
    case GDK_WINDOW_EDGE_SOUTH_WEST:
      return "sw-resize";
    case GDK_WINDOW_EDGE_SOUTH_EAST:
      return "se-resize";
    case GDK_WINDOW_EDGE_NORTH:
      return "n-resize";
    case GDK_WINDOW_EDGE_SOUTH:
      return "s-resize";
    case GDK_WINDOW_EDGE_WEST:
      return "w-resize";
    case GDK_WINDOW_EDGE_EAST:
      return "e-resize";
  }
  // Reached only by a value outside the enumeration.
  return "default";
}

GdkPixbuf* window_icon(const services::WindowIcon& icon) {
  // The pixbuf reads four bytes for each pixel without checking the data again, so too short a
  // buffer must stop here: a 32 by 32 icon needs 4096 bytes. Null means the window gets no icon
  // from here.
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() < icon.width * icon.height * 4) {
    return nullptr;
  }
  // `g_bytes_new` copies the pixels and the pixbuf holds its own reference to that copy, so the
  // icon passed in may go away afterwards.
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace

// Creates no widget yet; that is left to `create`, which can report a failure. The download check
// captures a copy of the origins, so `own_origins_` has to be initialised before
// `download_links_`.
MainWindow::MainWindow(const services::ApplicationContext& context, GtkPlatform& platform,
                       channel::CommandChannel& channel)
    : context_(context),
      platform_(platform),
      channel_(channel),
      own_origins_(own_origin_prefixes(context)),
      download_links_([origins = own_origins_](std::string_view uri) {
        return is_own_download(uri, origins);
      }) {}

// A development build loads its configured address and leaves the window's setting aside.
// Otherwise the setting is a path below the page origin, written without a leading slash, since
// one is already added.
std::string MainWindow::start_address(const services::WindowSettings& settings) const {
#ifdef VELKARO_DEVELOPMENT_BUILD
  (void)settings;
  return context_.config.development_url;
#else
  return app_origin_prefix() + settings.url;
#endif
}

bool MainWindow::is_own_address(std::string_view uri) const {
  // The bare origin has no closing slash, so the prefix test alone would miss it.
  return uri == assets::kPageOrigin || starts_with_any(uri, own_origins_);
}

std::expected<std::unique_ptr<MainWindow>, std::string> MainWindow::create(
    const services::ApplicationContext& context, const services::WindowSettings& settings,
    const std::vector<std::string>& page_scripts, GtkPlatform& platform,
    channel::CommandChannel& channel) {
  std::unique_ptr<MainWindow> window(new MainWindow(context, platform, channel));
  window->build_window(settings);
  window->build_web_view(page_scripts);
  if (!window->window_ || !window->view_) {
    return std::unexpected("la fenêtre ou sa vue web n'a pas pu être créée");
  }
  platform.attach_window(window->window_);
  gtk_container_add(GTK_CONTAINER(window->window_), GTK_WIDGET(window->view_));
  gtk_widget_show_all(GTK_WIDGET(window->window_));
  if (settings.focus) gtk_window_present(window->window_);
  webkit_web_view_load_uri(window->view_, window->start_address(settings).c_str());
#ifdef VELKARO_TEST_CONTROL
  start_test_control(window->view_);
#endif
  return window;
}

MainWindow::~MainWindow() {
  // The context and its asset table are destroyed right after the windows.
  pending_pages_.wait_until_none();
  if (web_context_) g_object_unref(web_context_);
}

void MainWindow::build_window(const services::WindowSettings& settings) {
  label_ = settings.label;
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, settings.title.c_str());
  gtk_window_set_role(window_, settings.label.c_str());
  gtk_window_set_default_size(window_, static_cast<int>(settings.width),
                              static_cast<int>(settings.height));
  // Zero stands for no minimum in that direction. The values are also kept for `on_configure`,
  // which applies them again.
  min_width_ = static_cast<int>(settings.min_width.value_or(0));
  min_height_ = static_cast<int>(settings.min_height.value_or(0));
  if (min_width_ > 0 || min_height_ > 0) {
    GdkGeometry hints{};
    hints.min_width = min_width_;
    hints.min_height = min_height_;
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (settings.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(window_, settings.decorations);
  gtk_window_set_resizable(window_, settings.resizable);
  // The window takes its own reference to the icon, so ours is given back at once.
  if (GdkPixbuf* icon = window_icon(context_.default_window_icon)) {
    gtk_window_set_icon(window_, icon);
    g_object_unref(icon);
  }

  // GTK's default answer to a close request is to destroy the window, so the window manager's
  // close and the page's command both end the loop here.
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }),
                   nullptr);
  end_window_on_outside_destruction(window_);
  g_signal_connect(
      window_, "window-state-event",
      G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* event, gpointer self) {
        // The platform learns here whether a maximise it asked for has happened, and can answer
        // those waiting for it. Returning FALSE lets GTK handle the event as well.
        static_cast<MainWindow*>(self)->platform_.note_window_state(event->new_window_state);
        return FALSE;
      }),
      this);
  g_signal_connect(window_, "configure-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventConfigure* event, gpointer self) {
                     static_cast<MainWindow*>(self)->on_configure(event);
                     return FALSE;
                   }),
                   this);
}

// The order counts: the scheme and the download rule belong to the web context, the message
// handlers to the content manager, and both are handed over when the view is made.
// `download_links_` gets the view afterwards, since it needs it to download the copies.
void MainWindow::build_web_view(const std::vector<std::string>& page_scripts) {
  web_context_ = new_web_context(platform_.app_folders());
  register_page_scheme(
      web_context_,
      +[](WebKitURISchemeRequest* request, gpointer self) {
        lib::guard_event_handler("échec d'une requête de la page", [&] {
          static_cast<MainWindow*>(self)->on_scheme_request(request);
        });
      },
      this);
  save_own_downloads_in_download_folder(
      web_context_,
      [origins = own_origins_](std::string_view uri) { return is_own_download(uri, origins); });

  WebKitUserContentManager* content = new_content_manager(page_scripts, kMessageHandler);
  // The part after `::` limits this handler to messages posted under that one name.
  g_signal_connect(
      content, (std::string("script-message-received::") + kMessageHandler).c_str(),
      G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer self) {
        lib::guard_event_handler("échec d'un message de la page", [&] {
          static_cast<MainWindow*>(self)->on_script_message(message);
        });
      }),
      this);
  download_links_.watch(content);
  view_ = new_web_view(web_context_, content);
  download_links_.set_view(view_);
  g_object_unref(content);
  watch_page();

  g_signal_connect(view_, "decide-policy",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer self) {
                     return static_cast<MainWindow*>(self)->on_decide_policy(decision, type);
                   }),
                   this);
  g_signal_connect(view_, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) {
                     return static_cast<GtkWidget*>(nullptr);  // no second window, ever
                   }),
                   nullptr);
  g_signal_connect(view_, "button-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer self) {
                     return static_cast<MainWindow*>(self)->on_button_press(event);
                   }),
                   this);
  g_signal_connect(view_, "button-release-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventButton*, gpointer self) {
                     static_cast<MainWindow*>(self)->platform_.note_button_release();
                     return FALSE;
                   }),
                   this);
  g_signal_connect(view_, "motion-notify-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventMotion* event, gpointer self) {
                     return static_cast<MainWindow*>(self)->on_motion(event);
                   }),
                   this);
  drops_ = std::make_unique<DropWatch>(GTK_WIDGET(view_), channel_);
  // Files a document opened are closed when another document replaces it.
  g_signal_connect(view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer channel) {
                     // Only at the commit has the new document replaced the old one. At the start
                     // of a load the old page is still there, and stays if the navigation is
                     // dropped or becomes a download.
                     if (event == WEBKIT_LOAD_COMMITTED)
                       static_cast<channel::CommandChannel*>(channel)->page_gone();
                   }),
                   &channel_);
  // Without the reload the view would stay empty. The commit that follows also tells the channel
  // that the lost document is gone, so its files are closed.
  g_signal_connect(view_, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason,
                                  gpointer) { webkit_web_view_reload(view); }),
                   nullptr);
}

// Counts the committed documents, so that an answer can be matched to the one that asked: a
// message sent while the count is 1 is no longer answered once a reload has made it 2.
void MainWindow::watch_page() {
  page_ = std::make_shared<PageState>(PageState{view_, 0});
  // Each handler holds the state itself: replies may still arrive after this object is gone.
  using Held = std::shared_ptr<PageState>;
  // Runs when a handler is disconnected, at the latest when the view is finalised. Each handler
  // gets a separately allocated pointer, so each is deleted once, and the state lives until its
  // last holder lets go.
  const auto release = +[](gpointer data, GClosure*) { delete static_cast<Held*>(data); };
  g_signal_connect_data(view_, "load-changed",
                        G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                          if (event == WEBKIT_LOAD_COMMITTED)
                            ++(*static_cast<Held*>(data))->document;
                        }),
                        new Held(page_), release, GConnectFlags{});
  // An answer that comes later sees null and leaves the destroyed view alone.
  g_signal_connect_data(view_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                          (*static_cast<Held*>(data))->view = nullptr;
                        }),
                        new Held(page_), release, GConnectFlags{});
}

bool MainWindow::view_shows_app_origin() const {
  // The address is null until something has been loaded, which counts as not the application's.
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri && is_own_address(uri);
}

void MainWindow::on_scheme_request(WebKitURISchemeRequest* request) {
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  // Commands and files share one scheme and differ only by the start of their path; whatever lacks
  // the command prefix is looked up as a page asset.
  if (path.starts_with(channel::kCommandPathPrefix)) {
    answer_command(request);
    return;
  }
  answer_page_request_async(request, *context_.assets, pending_pages_);
}

void MainWindow::answer_command(WebKitURISchemeRequest* request) {
  channel::CommandRequest command;
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  // The prefix is cut off before decoding, so escaped characters in the key cannot shift where the
  // key begins. An escaped `%20` in it arrives as a space.
  command.command_key = assets::percent_decode(path.substr(channel::kCommandPathPrefix.size()));
  // The access table matches grants against the label of the window that sent the call.
  command.window_label = label_;
  command.webview_label = label_;
  command.headers = request_headers(request);
  // The body is read only when the channel asks for it, up to the limit it gives, so a call it
  // turns down beforehand costs no reading.
  command.read_body = [request](std::size_t limit) {
    return read_request_body(request, limit, channel::kBodyTooLarge);
  };
  // Requests of this scheme come only from this view; WebKit may leave out the Origin
  // header of a same-origin request, so take it from the address the view shows.
  const bool has_origin = std::any_of(
      command.headers.begin(), command.headers.end(),
      [](const auto& header) { return g_ascii_strcasecmp(header.first.c_str(), "Origin") == 0; });
  // Header names are compared without regard to case, so `origin` counts as present. A header that
  // did come is left as it is, and while the view shows another address none is added.
  if (!has_origin && view_shows_app_origin()) {
    command.headers.emplace_back("Origin", std::string(assets::kPageOrigin));
  }
  if (!channel_.handle(std::move(command), reply_on_main_thread(request, platform_))) {
    unanswered_.keep(request);
  }
}

void MainWindow::on_script_message(WebKitJavascriptResult* message) {
  // WebKit does not say which frame sent the message: only the top frame's page scripts can
  // reach the handler (see new_content_manager), and it is heeded only while the view shows
  // the application's own page.
  if (!view_shows_app_origin()) {
    g_printerr("message du canal de secours refusé : la vue ne montre pas l'application\n");
    return;
  }
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  // Other values are dropped, since conversion would turn an object into a text such as `[object
  // Object]`, which is no message.
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  const std::string json = text ? text : "";
  g_free(text);
  channel::MessageSource source;
  // The origin is set from the check above, not taken from the message, whose content is the
  // sender's own claim.
  source.origin = std::string(assets::kPageOrigin);
  source.window_label = label_;
  source.webview_label = label_;
  // The platform outlives the channel's workers; this window may not.
  platform::Platform& platform = platform_;
  // The document number is taken now, while the asking page is surely the one shown. The answer
  // may come from a worker thread, but the view and the count may only be touched on the main one,
  // hence the queued task. It holds the shared page state and not `this`.
  channel_.handle_message(
      json, source, [&platform, page = page_, document = page_->document](auto reply) {
        platform.run_on_main_thread([page, document, reply = std::move(reply)] {
          // The asking document may be gone (reload, navigation): its callbacks went with
          // it, and the answer is not for whatever the view shows now.
          if (!page->view || page->document != document) return;
          // The first half makes the script do nothing on a page that lacks the object, where the
          // bare call would throw. The answer is pasted in as source text, so it must already be
          // valid JSON: id 7 with `{"a":1}` ends in `runCallback(7, {"a":1});`.
          const std::string script =
              "window.__VELKARO_INTERNALS__ && window.__VELKARO_INTERNALS__"
              ".runCallback(" +
              std::to_string(reply.callback_id) + ", " + reply.json + ");";
          webkit_web_view_evaluate_javascript(page->view, script.c_str(), -1, nullptr, nullptr,
                                              nullptr, nullptr, nullptr);
        });
      });
}

// TRUE means the decision was made here, FALSE leaves it to WebKit, which goes on with the load.
// An address is judged when the navigation starts; content WebKit cannot display is judged again
// once its response is known.
gboolean MainWindow::on_decide_policy(WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const std::string_view uri =
          webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // The two `about:` addresses belong to empty and inline frames, which have no address of the
      // application's own.
      if (is_own_address(uri) || uri == "about:blank" || uri == "about:srcdoc") return FALSE;
      // A document made by the application's page (the download fallback) is saved, not shown;
      // anything else, a data: frame included, is neither. A download link of the page itself
      // is saved from the copy the shell's script world made of it.
      if (download_links_.take_navigation(uri)) {
        // This case is tested before the next one, which the link's blob address can pass too: the
        // document would then be saved a second time beside its copy.
        webkit_policy_decision_ignore(decision);
      } else if (is_own_download(uri, own_origins_)) {
        webkit_policy_decision_download(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // What WebKit can display goes on loading. The rest could only become a download, and is one
      // only for a document the page made itself.
      if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
      const char* uri =
          webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (uri && is_own_download(uri, own_origins_)) {
        webkit_policy_decision_download(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
  }
  return FALSE;
}

gboolean MainWindow::on_button_press(GdkEventButton* event) {
  // A double click sends a plain press for each click and then its own event. All of these are
  // noted, but only a plain press can start a resize; a triple click's extra event is passed on
  // unseen.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_2BUTTON_PRESS) return FALSE;
  // Noted for every button and before the edge test, because the page's request to drag comes
  // later and needs the position and time of this press.
  platform_.note_button_press(*event);
  // The window has no system frame: its outer pixels resize it.
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY &&
      gtk_window_get_resizable(window_) && !gtk_window_is_maximized(window_)) {
    const auto edge = edge_at(event->x, event->y, gtk_widget_get_allocated_width(GTK_WIDGET(view_)),
                              gtk_widget_get_allocated_height(GTK_WIDGET(view_)));
    if (edge) {
      gtk_window_begin_resize_drag(window_, *edge, static_cast<gint>(event->button),
                                   static_cast<gint>(event->x_root),
                                   static_cast<gint>(event->y_root), event->time);
      // The page does not see this press, so resizing does not also click what lies under the
      // border.
      return TRUE;
    }
  }
  return FALSE;
}

gboolean MainWindow::on_motion(GdkEventMotion* event) {
  // A drag the page has asked for goes first; once it begins, the event is used up and the cursor
  // is left alone.
  if (platform_.continue_drag(event->x_root, event->y_root)) return TRUE;
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(view_));
  // With the main button down the page is in the middle of something, such as selecting text, and
  // must keep getting moves over the border too. A maximised window has no edges to resize.
  if (!gdk_window || gtk_window_is_maximized(window_) || (event->state & GDK_BUTTON1_MASK)) {
    return FALSE;
  }
  const auto edge = edge_at(event->x, event->y, gtk_widget_get_allocated_width(GTK_WIDGET(view_)),
                            gtk_widget_get_allocated_height(GTK_WIDGET(view_)));
  if (edge) {
    // The cursor is made only on entering the border or changing edge: going from x = 2 to x = 4
    // on the left side changes nothing.
    if (!cursor_on_edge_ || cursor_edge_ != *edge) {
      GdkCursor* cursor =
          gdk_cursor_new_from_name(gdk_window_get_display(gdk_window), cursor_name(*edge));
      gdk_window_set_cursor(gdk_window, cursor);
      // The GDK window holds its own reference. A cursor theme may lack the name, which gives null
      // and leaves the inherited cursor.
      if (cursor) g_object_unref(cursor);
      cursor_edge_ = *edge;
      cursor_on_edge_ = true;
    }
    return TRUE;  // the page does not see moves over the border
  }
  // Undone once on leaving the border; doing it at every move would wipe out the cursors the page
  // sets itself.
  if (cursor_on_edge_) {
    gdk_window_set_cursor(gdk_window, nullptr);
    cursor_on_edge_ = false;
  }
  return FALSE;
}

void MainWindow::on_configure(GdkEventConfigure* event) {
  // Without a window manager nothing enforces the minimum size hints: keep them here too.
  if ((min_width_ > 0 && event->width < min_width_) ||
      (min_height_ > 0 && event->height < min_height_)) {
    // Each side is raised on its own: with a minimum of 800 by 600, an event of 700 by 650 leads
    // to 800 by 650. The event that follows then passes the test, so the correction does not
    // repeat itself.
    gtk_window_resize(window_, std::max(event->width, min_width_),
                      std::max(event->height, min_height_));
  }
}

}  // namespace velkaro::gtk
