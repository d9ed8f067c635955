// A desktop portal's file chooser for tests, on the bus the test started: it owns the portal's name,
// answers OpenFile and SaveFile as the real portal does (the request object's path from the
// caller's name and handle token, then a Response signal sent to the caller alone) with the answers
// given on the command line, one per request in order, and writes each request to a log.
//
//   kep-test-portal ADDRESS LOG ANSWER...
//   ANSWER: a path (answered with its file:// URI), "cancel" (response 1), "escape" (response 2),
//   "error" (the call fails with a D-Bus error) or "wait" (the dialog stays open until the caller
//   closes its request, which is logged as "Close"). Requests beyond the answers are cancelled.
//
// Prints "ready" once it owns the name; ends on SIGTERM.

#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Interface 0 is the FileChooser, registered once at the desktop path. Interface 1 is Request,
// registered per request path for "wait" answers. main and onCall index node->interfaces by this
// order.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
  </interface>
</node>)";

// Shared by every callback through its user-data pointer. next counts every request, including
// those past the answer list. node lives until main returns, so the Request interface can be
// registered during any call.
struct Portal {
    std::vector<std::string> answers;
    size_t next = 0;
    FILE* log = nullptr;
    GDBusNodeInfo* node = nullptr;
};

// Handles Close on a waiting request: it logs the request's object path and replies with no value.
// No Response is ever sent for that request.
void onClose(GDBusConnection* connection, const gchar*, const gchar* path, const gchar*, const gchar*, GVariant*,
             GDBusMethodInvocation* invocation, gpointer data) {
    auto* portal = static_cast<Portal*>(data);
    std::fprintf(portal->log, "Close\t%s\n", path);
    // Each line is flushed so a test can read the log while the portal is still running.
    std::fflush(portal->log);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    (void)connection;
}

// "&s" borrows the string from options. An absent key, or a value of another type, gives an empty
// string.
std::string text(GVariant* options, const char* key) {
    const char* value = nullptr;
    return g_variant_lookup(options, key, "&s", &value) && value != nullptr ? value : "";
}

// "-" for an absent option keeps "not sent" apart from an explicit false ("0").
std::string flag(GVariant* options, const char* key) {
    gboolean value = FALSE;
    return g_variant_lookup(options, key, "b", &value) ? (value ? "1" : "0") : "-";
}

std::string bytes(GVariant* options, const char* key) {
    // current_folder is a byte string ("ay") ending in a nul. lookup_value returns a new
    // reference, which is released after the bytes are copied.
    GVariant* value = g_variant_lookup_value(options, key, G_VARIANT_TYPE_BYTESTRING);
    if (value == nullptr) return "";
    std::string out = g_variant_get_bytestring(value);
    g_variant_unref(value);
    return out;
}

// "name:pattern,pattern;name:pattern"
std::string filters(GVariant* options) {
    // Builds the log text. For example, [("Presets", [(0,"*.json"),(0,"*.kep")]), ("All",
    // [(0,"*")])] logs "Presets:*.json,*.kep;All:*". Each pattern's kind is read but not logged.
    // g_variant_iter_loop frees the previous turn's values, so the inner iterator needs no free of
    // its own.
    GVariant* value = g_variant_lookup_value(options, "filters", G_VARIANT_TYPE("a(sa(us))"));
    if (value == nullptr) return "";
    std::string out;
    GVariantIter* list = nullptr;
    const char* name = nullptr;
    GVariantIter* patterns = nullptr;
    g_variant_get(value, "a(sa(us))", &list);
    while (g_variant_iter_loop(list, "(&sa(us))", &name, &patterns)) {
        out += (out.empty() ? "" : ";") + std::string(name) + ":";
        guint32 kind = 0;
        const char* pattern = nullptr;
        bool first = true;
        while (g_variant_iter_loop(patterns, "(u&s)", &kind, &pattern)) {
            out += (first ? "" : ",") + std::string(pattern);
            first = false;
        }
    }
    g_variant_iter_free(list);
    g_variant_unref(value);
    return out;
}

// Mirrors the real portal's request path. For example, sender ":1.42" with token "abc" gives
// ".../request/1_42/abc": the leading colon is dropped and dots become underscores.
std::string requestPath(const char* sender, const std::string& token) {
    std::string name;
    for (const char* c = sender; *c != '\0'; ++c) {
        if (*c == ':' && name.empty()) continue;
        name += *c == '.' ? '_' : *c;
    }
    return "/org/freedesktop/portal/desktop/request/" + name + "/" + token;
}

// OpenFile and SaveFile are answered alike; the method name only goes into the log.
void onCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* portal = static_cast<Portal*>(data);
    const char* parent = nullptr;
    const char* title = nullptr;
    GVariant* options = nullptr;
    // "@a{sv}" hands options over as a new reference, released once the handle token has been
    // read.
    g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
    // Answers go by arrival order. next advances even for requests that get "error", so a refused
    // call still uses up its answer.
    const std::string answer = portal->next < portal->answers.size() ? portal->answers[portal->next] : "cancel";
    ++portal->next;
    std::fprintf(portal->log,
                 "%s\tparent=%s\ttitle=%s\tdirectory=%s\tmultiple=%s\tmodal=%s\tcurrent_name=%s\tcurrent_folder=%s\t"
                 "filters=%s\n",
                 method, parent, title, flag(options, "directory").c_str(), flag(options, "multiple").c_str(),
                 flag(options, "modal").c_str(), text(options, "current_name").c_str(),
                 bytes(options, "current_folder").c_str(), filters(options).c_str());
    std::fflush(portal->log);
    // The token is copied before options is released, since text only borrows from it.
    const std::string token = text(options, "handle_token");
    g_variant_unref(options);
    // A refused call creates no request object and sends no Response.
    if (answer == "error") {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.Failed",
                                                   "The test portal refuses this request.");
        return;
    }
    // Without a handle token, the path ends in "t" plus the already incremented count, so the
    // first such request gets ".../t1".
    const std::string path = requestPath(sender, token.empty() ? "t" + std::to_string(portal->next) : token);
    if (answer == "wait") {
        // Static, because the vtable pointer must outlive this call. The object is registered
        // before the reply, so it exists by the time the caller learns its path. The registration
        // id is not kept, so the object stays until the connection ends.
        static const GDBusInterfaceVTable request{&onClose, nullptr, nullptr, {}};
        g_dbus_connection_register_object(connection, path.c_str(), portal->node->interfaces[1], &request, portal,
                                          nullptr, nullptr);
    }
    // The handle is returned before Response is emitted, so the caller knows the path before the
    // signal arrives.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
    if (answer == "wait") return;

    // 0 is success, with the chosen file's URI under "uris"; the vardict stays empty for cancel
    // and escape.
    guint32 response = 0;
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    if (answer == "cancel") {
        response = 1;
    } else if (answer == "escape") {
        response = 2;
    } else {
        gchar* uri = g_filename_to_uri(answer.c_str(), nullptr, nullptr);
        const gchar* uris[] = {uri, nullptr};
        g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, -1));
        g_free(uri);
    }
    // Only the caller hears the answer, as from the real portal.
    g_dbus_connection_emit_signal(connection, sender, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(u@a{sv})", response, g_variant_builder_end(&results)), nullptr);
}

// Reports version 4 for "version"; any other property gives null.
GVariant* onProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**, gpointer) {
    return g_strcmp0(name, "version") == 0 ? g_variant_new_uint32(4) : nullptr;
}

// Flushed because stdout is a pipe and would otherwise stay buffered; startPortal waits for
// exactly this line.
void onNameAcquired(GDBusConnection*, const gchar*, gpointer) {
    std::printf("ready\n");
    std::fflush(stdout);
}

// Failing to get the name, or losing it, ends the loop. The process then exits without printing
// "ready", and startPortal sees an empty line.
void onNameLost(GDBusConnection*, const gchar*, gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); }

// The signal source removes itself once the loop has been told to quit.
gboolean onTerminate(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kep-test-portal ADDRESS LOG ANSWER...\n");
        return 2;
    }
    Portal portal;
    // With no answers given, every request is cancelled.
    for (int i = 3; i < argc; ++i) portal.answers.emplace_back(argv[i]);
    // Append mode keeps earlier lines when the same log file is reused.
    portal.log = std::fopen(argv[2], "a");
    if (portal.log == nullptr) return 1;
    GError* error = nullptr;
    // Connects to the given address instead of the default session bus. MESSAGE_BUS_CONNECTION
    // performs the bus handshake, so the connection gets a unique name and can own names.
    const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(argv[1], flags, nullptr, nullptr, &error);
    if (connection == nullptr) {
        std::fprintf(stderr, "kep-test-portal: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    portal.node = node;
    const GDBusInterfaceVTable vtable{&onCall, &onProperty, nullptr, {}};
    // Registered before the name is requested, so a request arriving as soon as the name is
    // acquired finds the object.
    g_dbus_connection_register_object(connection, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable,
                                      &portal, nullptr, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // SIGTERM ends the main loop instead of the process, so the teardown below runs and the log is
    // closed.
    g_unix_signal_add(SIGTERM, &onTerminate, loop);
    const guint owner = g_bus_own_name_on_connection(connection, "org.freedesktop.portal.Desktop",
                                                     G_BUS_NAME_OWNER_FLAGS_NONE, &onNameAcquired, &onNameLost, loop,
                                                     nullptr);
    g_main_loop_run(loop);
    // Teardown releases the name first, then the loop, the introspection data, the connection and
    // the log.
    g_bus_unown_name(owner);
    g_main_loop_unref(loop);
    g_dbus_node_info_unref(node);
    g_object_unref(connection);
    std::fclose(portal.log);
    return 0;
}
