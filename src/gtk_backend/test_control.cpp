/*
 * Serves a line-based JSON protocol on a Unix socket and runs the received scripts in the web
 * view. Accepting a connection creates a shared Client and starts a loop in which read_next arms
 * one asynchronous read and on_line parses the result, starts the script and arms the next read.
 * Script results come back separately through on_script_done, which writes the answer line. The
 * Client is kept alive by the pending read and by scripts still running, so the connection is
 * released once neither is left.
 */
#include "gtk_backend/test_control.hpp"

#include <gio/gunixsocketaddress.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace velkaro::gtk {

namespace {

// Takes over one reference to the connection and owns the input stream; the view is only borrowed,
// so it must outlive the client.
struct Client {
  Client(GSocketConnection* owned_connection, WebKitWebView* web_view)
      : connection(owned_connection),
        input(g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection)))),
        view(web_view) {}
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Must stay declared before input: members are initialized in declaration order, and input is
  // built from this connection.
  GSocketConnection* connection;
  GDataInputStream* input;
  WebKitWebView* view;

  ~Client() {
    g_object_unref(input);
    g_object_unref(connection);
  }
};

// Carries what the answer needs across the asynchronous call: the connection to write to and the
// id to echo.
struct PendingScript {
  std::shared_ptr<Client> client;
  nlohmann::json id;
};

void send_line(Client& client, const nlohmann::json& answer) {
  // dump() without indentation escapes newlines inside strings, so the one added here is the only
  // one and ends the answer.
  const std::string line = answer.dump() + "\n";
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(client.connection));
  // Blocks until the whole line is written; a failed write is ignored.
  g_output_stream_write_all(out, line.data(), line.size(), nullptr, nullptr, nullptr);
}

void read_next(std::shared_ptr<Client> client);

void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the ownership released in on_line, so the request is freed on both the success and
  // the error path.
  std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, &error);
  nlohmann::json answer{{"id", pending->id}};
  if (!value) {
    answer["ok"] = false;
    answer["error"] = error ? error->message : "erreur inconnue";
    g_clear_error(&error);
  } else {
    answer["ok"] = true;
    // JSON has no undefined, so a script that returns nothing is answered with "value": null.
    char* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
    answer["value"] = json ? nlohmann::json::parse(json, nullptr, false) : nlohmann::json();
    g_free(json);
    g_object_unref(value);
  }
  send_line(*pending->client, answer);
}

void on_line(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<Client>> holder(static_cast<std::shared_ptr<Client>*>(data));
  std::shared_ptr<Client> client = *holder;
  gsize length = 0;
  char* line = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result,
                                                         &length, nullptr);
  // No new read is armed here, which ends the loop; scripts still running keep the client until
  // they have answered.
  if (!line) return;  // the test closed the connection
  // With exceptions off, malformed text gives a discarded value that is not an object, so the line
  // is skipped without an answer and reading goes on.
  const auto request = nlohmann::json::parse(line, nullptr, false);
  g_free(line);
  if (request.is_object() && request.contains("script") && request["script"].is_string()) {
    const std::string script = request["script"].get<std::string>();
    auto pending = std::make_unique<PendingScript>(
        PendingScript{client, request.value("id", nlohmann::json())});
    webkit_web_view_call_async_javascript_function(client->view, script.c_str(), -1, nullptr,
                                                   nullptr, nullptr, nullptr, on_script_done,
                                                   pending.release());
  }
  // Does not wait for the script just started: several can run at once and answer in another
  // order, which is why the id is echoed.
  read_next(client);
}

void read_next(std::shared_ptr<Client> client) {
  // A shared_ptr cannot travel through a gpointer, so a heap copy does; on_line deletes it.
  auto holder = std::make_unique<std::shared_ptr<Client>>(client);
  g_data_input_stream_read_line_async(client->input, G_PRIORITY_DEFAULT, nullptr, on_line,
                                      holder.release());
}

gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer view) {
  // The signal only lends the connection; this reference is the one ~Client drops.
  g_object_ref(connection);
  auto client = std::make_shared<Client>(connection, WEBKIT_WEB_VIEW(view));
  read_next(client);
  return TRUE;
}

}  // namespace

void start_test_control(WebKitWebView* view) {
  const char* path = std::getenv("VELKARO_TEST_SOCKET");
  if (!path) return;
  GSocketService* service = g_socket_service_new();
  GSocketAddress* address = g_unix_socket_address_new(path);
  GError* error = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error)) {
    g_printerr("test control: %s\n", error->message);
    g_clear_error(&error);
  }
  g_object_unref(address);
  g_signal_connect(service, "incoming", G_CALLBACK(on_incoming), view);
  g_socket_service_start(service);  // lives as long as the process
}

}  // namespace velkaro::gtk
