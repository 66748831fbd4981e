/* Comparison for the shell benchmarks: a plain WebKitGTK window named PLAIN, of the main
 * window's size, that loads a page from disk and prints the page's first-paint time (epoch
 * ms). It then exits, or with "stay" stays open until killed (the typing benchmark types into
 * it). Usage: plain_webview <html path> [stay] */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char* kReport =
    "const deadline = Date.now() + 60000;"
    "while (Date.now() < deadline) {"
    "  const paint = performance.getEntriesByType('paint')"
    "      .find((e) => e.name === 'first-contentful-paint');"
    "  if (paint) return performance.timeOrigin + paint.startTime;"
    "  await new Promise((done) => setTimeout(done, 20));"
    "}"
    "return -1;";

static void on_report(GObject* view, GAsyncResult* result, gpointer stay) {
  GError* error = NULL;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    g_print("first-paint %.1f\n", jsc_value_to_double(value));
    g_object_unref(value);
  } else {
    g_printerr("%s\n", error->message);
    g_clear_error(&error);
  }
  g_print("pid %d\n", (int)getpid());
  /* Leave the page up a little so that the caller can read its memory. */
  if (!GPOINTER_TO_INT(stay)) g_timeout_add(1500, (GSourceFunc)gtk_main_quit, NULL);
}

static void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, kReport, -1, NULL, NULL, NULL, NULL,
                                                 on_report, data);
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return 2;
  gboolean stay = argc == 3 && g_strcmp0(argv[2], "stay") == 0;
  gtk_init(NULL, NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "PLAIN");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  WebKitSettings* settings =
      webkit_settings_new_with_settings("allow-file-access-from-file-urls", TRUE,
                                        "allow-universal-access-from-file-urls", TRUE, NULL);
  GtkWidget* view = webkit_web_view_new_with_settings(settings);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), GINT_TO_POINTER(stay));
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  gchar* uri = g_filename_to_uri(argv[1], NULL, NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  g_free(uri);
  gtk_main();
  return 0;
}
