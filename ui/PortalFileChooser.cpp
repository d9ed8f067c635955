/*
 * Shows file and folder choosers through the desktop portal over D-Bus. choose stores the callback
 * in waiting_ under a fresh id and queues a job, holding the request and the session bus address,
 * to a Worker that starts its thread on the first submit. On that thread, start opens or reuses a
 * connection, listens for Response at the request path it predicts, then calls OpenFile or
 * SaveFile; answer turns the signal's URIs into paths. Each result goes back through deliver,
 * which posts to the caller's run loop; there the callback is found by id and removed. Destroying
 * the chooser stops the thread and closes requests still open.
 */
#include "ui/PortalFileChooser.h"

#include <gio/gio.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "ui/ProgramFileChooser.h"

namespace kep::ui {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
// Folder choosing came with version 3 of the interface.
constexpr uint32_t kFolderVersion = 3;

// Answers of the Response signal: 0 chosen, 1 the Cancel button, 2 closed otherwise (Escape).
constexpr uint32_t kResponseChosen = 0;

// Takes ownership of error and frees it; a null error or a null message gives "unknown error".
std::string errorText(GError* error) {
    std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return text;
}

// cancellable_ is cancelled only in ~Worker, so this error on a call that was given it means the
// worker is stopping.
bool isCancelledError(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// Handle_token fixes the request object's path, which start predicts. Modal is set only when a
// parent window is given. Folder requests get no filters; otherwise each filter's patterns become
// (0, glob) pairs and an "All files" * filter goes last, so {Images: *.png} sends two filters. The
// builder's result is floating, and the "@a{sv}" in start's g_variant_new takes it over.
GVariant* chooserOptions(const FileChooserRequest& r, const std::string& token) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(r.parentWindow != 0));
    if (r.mode == FileChooserRequest::Mode::openFile && r.allowsMultiple)
        g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(TRUE));
    if (r.mode == FileChooserRequest::Mode::openFolder)
        g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(TRUE));
    if (!r.filters.empty() && r.mode != FileChooserRequest::Mode::openFolder) {
        GVariantBuilder filters;
        g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
        auto add = [&filters](const std::string& name, const std::vector<std::string>& patterns) {
            GVariantBuilder globs;
            g_variant_builder_init(&globs, G_VARIANT_TYPE("a(us)"));
            for (const auto& p : patterns) g_variant_builder_add(&globs, "(us)", 0u, p.c_str());
            g_variant_builder_add(&filters, "(s@a(us))", name.c_str(), g_variant_builder_end(&globs));
        };
        for (const auto& f : r.filters) add(f.name, f.patterns);
        add("All files", {"*"});
        g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    }
    // Sent as a bytestring and only for an absolute folder; a relative one is left out.
    if (!r.folder.empty() && r.folder.is_absolute())
        g_variant_builder_add(&options, "{sv}", "current_folder", g_variant_new_bytestring(r.folder.c_str()));
    // plainFileName turns slashes into '-' and drops control characters, so the proposed name
    // cannot point into another folder.
    if (r.mode == FileChooserRequest::Mode::saveFile)
        g_variant_builder_add(&options, "{sv}", "current_name", g_variant_new_string(plainFileName(r.proposedName).c_str()));
    return g_variant_builder_end(&options);
}

} // namespace

// Owns the connection and every request on it. Runs on its own thread; the caller's thread only
// queues jobs, and the answers leave through `deliver`.
class PortalFileChooser::Worker {
public:
    // One request as the caller queued it, with the bus address read on the caller's thread.
    struct Job {
        uint64_t id = 0;
        FileChooserRequest request;
        std::string address;
    };
    using Deliver = std::function<void(uint64_t id, FileChooserResult result)>;

    // The context is private to the worker; the one cancellable is passed to every blocking call
    // so the destructor can interrupt them.
    explicit Worker(Deliver deliver)
        : deliver_(std::move(deliver)), context_(g_main_context_new()), cancellable_(g_cancellable_new()) {}

    // The order matters: stopping_ is set under the lock so run breaks at its next check, cancel
    // ends a blocking connect or call, wakeup ends a blocking iteration, and only after the join
    // are the context and cancellable released, since the thread uses both.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        g_cancellable_cancel(cancellable_);
        g_main_context_wakeup(context_);
        if (thread_.joinable()) thread_.join();
        g_object_unref(cancellable_);
        g_main_context_unref(context_);
    }

    // The thread starts on the first job. Waking the context after queueing makes a thread blocked
    // in its iteration pick the job up.
    void submit(Job job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        g_main_context_wakeup(context_);
    }

private:
    // A request awaiting its Response, keyed in pending_ by request object path; multiple says
    // whether more than one path may be returned.
    struct Pending {
        uint64_t id = 0;
        guint subscription = 0;
        bool multiple = false;
    };

    // Each pass swaps out the whole queue under the lock and starts the jobs without holding it,
    // so submit never waits on a D-Bus call. It then blocks in one iteration until a signal
    // arrives or wakeup is called. After stopping, open dialogs are closed, dropConnection gets an
    // empty reason so no callbacks are delivered, and ready sources are drained before the context
    // is popped.
    void run() {
        // The host's signal handlers stay on its own threads.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        // GDBus signal subscriptions made while this context is the thread default dispatch here,
        // in the iterations below.
        g_main_context_push_thread_default(context_);
        for (;;) {
            std::vector<Job> jobs;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                jobs.swap(queue_);
            }
            for (Job& job : jobs) start(job);
            // onClosed only sets the flag; the connection is released here on the next pass, after
            // its closed emission has returned.
            if (connectionLost_) dropConnection("The session bus connection was closed.");
            g_main_context_iteration(context_, TRUE);
        }
        for (auto& [path, pending] : pending_) {
            // The portal closes its dialog; no answer is awaited.
            g_dbus_connection_call(connection_, kPortalName, path.c_str(), kRequestInterface, "Close", nullptr, nullptr,
                                   G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
            g_dbus_connection_signal_unsubscribe(connection_, pending.subscription);
        }
        pending_.clear();
        // Written out before the connection closes, which would drop them otherwise.
        if (connection_ != nullptr) g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
        dropConnection({});
        // Dispatches whatever is still ready, without blocking, until nothing is.
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_main_context_pop_thread_default(context_);
    }

    void fail(uint64_t id, const std::string& reason) { deliver_(id, FileChooserResult::unavailable(reason)); }

    // Keeps the connection while the address is unchanged; otherwise the old one is dropped and
    // its pending requests fail with "The session bus changed.". The message-bus flag makes GDBus
    // register with the bus, which gives the unique name that requestPath needs. Exit-on-close is
    // off so a lost bus does not end the process, and the NameOwnerChanged match (arg0 = the
    // portal name) tells the worker when the portal leaves.
    bool connect(const std::string& address, std::string& reason) {
        if (connection_ != nullptr && address == address_) return true;
        dropConnection("The session bus changed.");
        if (address.empty()) {
            reason = "there is no session bus";
            return false;
        }
        GError* error = nullptr;
        const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection_ = g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, cancellable_, &error);
        if (connection_ == nullptr) {
            reason = errorText(error);
            return false;
        }
        address_ = address;
        // A new bus may carry another portal, so the cached version is read again.
        version_ = 0;
        connectionLost_ = false;
        g_dbus_connection_set_exit_on_close(connection_, FALSE);
        closedHandler_ = g_signal_connect(connection_, "closed", G_CALLBACK(&Worker::onClosed), this);
        ownerSubscription_ = g_dbus_connection_signal_subscribe(
            connection_, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
            kPortalName, G_DBUS_SIGNAL_FLAGS_NONE, &Worker::onOwnerChanged, this, nullptr);
        return true;
    }

    // Requests still waiting fail with `reason` (when given: the next chooser takes them over).
    void dropConnection(const std::string& reason) {
        // Pending requests go first, while connection_ is still set, so their subscriptions are
        // removed on it.
        failPending(reason);
        if (connection_ == nullptr) return;
        g_signal_handler_disconnect(connection_, closedHandler_);
        g_dbus_connection_signal_unsubscribe(connection_, ownerSubscription_);
        // After a lost bus the connection is already closed, and only a live one is closed here.
        if (!g_dbus_connection_is_closed(connection_)) g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
        connection_ = nullptr;
        address_.clear();
        // Cleared so run does not drop the connection a second time.
        connectionLost_ = false;
    }

    // After std::move, pending_ is valid but unspecified, so clear makes it surely empty. With an
    // empty reason, subscriptions go but no callback is delivered.
    void failPending(const std::string& reason) {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& [path, p] : pending) {
            if (connection_ != nullptr) g_dbus_connection_signal_unsubscribe(connection_, p.subscription);
            if (!reason.empty()) fail(p.id, reason);
        }
    }

    // The interface's version, read once per connection; 0 with a reason when the portal is not there.
    uint32_t version(std::string& reason) {
        if (version_ > 0) return version_;
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", kChooserInterface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1,
            cancellable_, &error);
        if (reply == nullptr) {
            reason = errorText(error);
            return 0;
        }
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) version_ = g_variant_get_uint32(value);
        g_variant_unref(value);
        g_variant_unref(reply);
        if (version_ == 0) reason = "the portal's chooser has no version";
        return version_;
    }

    // Matches Response from the portal's name at exactly this object path; onResponse receives
    // this worker.
    guint subscribe(const std::string& path) {
        return g_dbus_connection_signal_subscribe(connection_, kPortalName, kRequestInterface, "Response", path.c_str(),
                                                  nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Worker::onResponse, this, nullptr);
    }

    // Folder requests need version 3 or later. A version 2 portal leaves reason empty and gets
    // "cannot choose folders"; a failed read carries its error. Tokens count up per worker, so
    // requests get "kep1", "kep2" and so on.
    void start(const Job& job) {
        std::string reason;
        if (!connect(job.address, reason)) {
            fail(job.id, "The desktop portal could not be reached: " + reason);
            return;
        }
        const FileChooserRequest& r = job.request;
        if (r.mode == FileChooserRequest::Mode::openFolder) {
            const uint32_t v = version(reason);
            if (v == 0 || v < kFolderVersion) {
                if (!reason.empty()) fail(job.id, "The desktop portal could not be used: " + reason);
                else fail(job.id, "The desktop portal cannot choose folders.");
                return;
            }
        }
        // The answer goes only to this connection, to a request object whose path follows from
        // our name and the token: listen there before asking, so no answer comes too early.
        const std::string token = "kep" + std::to_string(++tokens_);
        // A unique name ":1.42" and token "kep1" give
        // /org/freedesktop/portal/desktop/request/1_42/kep1.
        std::string path = requestPath(g_dbus_connection_get_unique_name(connection_), token);
        const bool multiple = r.mode == FileChooserRequest::Mode::openFile && r.allowsMultiple;
        // multiple is true only for openFile with allowsMultiple.
        pending_[path] = Pending{job.id, subscribe(path), multiple};
        const bool saving = r.mode == FileChooserRequest::Mode::saveFile;
        GVariant* parameters = g_variant_new("(ss@a{sv})", parentWindowText(r.parentWindow).c_str(), r.title.c_str(),
                                             chooserOptions(r, token));
        GError* error = nullptr;
        // Blocks this thread only until the portal returns the request's handle; the chosen files
        // come later through Response.
        GVariant* reply = g_dbus_connection_call_sync(connection_, kPortalName, kPortalPath, kChooserInterface,
                                                      saving ? "SaveFile" : "OpenFile", parameters,
                                                      G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
                                                      &error);
        if (reply == nullptr) {
            if (isCancelledError(error)) {
                // The chooser is closing while the portal may be opening the dialog already: the
                // request stays listed, so closing closes that dialog too.
                g_error_free(error);
                return;
            }
            // For any other failure the subscription and entry are undone, and the job fails as
            // unavailable. errorText frees the error.
            auto it = pending_.find(path);
            if (it != pending_.end()) {
                g_dbus_connection_signal_unsubscribe(connection_, it->second.subscription);
                pending_.erase(it);
            }
            fail(job.id, "The desktop portal did not open a chooser: " + errorText(error));
            return;
        }
        const char* handle = nullptr;
        // "&o" borrows the string from reply, so reply is released only after the comparison and
        // the new subscription.
        g_variant_get(reply, "(&o)", &handle);
        // Portals older than the token scheme name another request object.
        if (handle != nullptr && path != handle) {
            auto it = pending_.find(path);
            if (it != pending_.end()) {
                // The entry is copied out and moved to the handle the portal named, listening
                // there instead.
                Pending moved = it->second;
                g_dbus_connection_signal_unsubscribe(connection_, moved.subscription);
                pending_.erase(it);
                moved.subscription = subscribe(handle);
                pending_[handle] = moved;
            }
        }
        g_variant_unref(reply);
    }

    void answer(const std::string& path, GVariant* parameters) {
        auto it = pending_.find(path);
        if (it == pending_.end()) return;
        const Pending p = it->second;
        g_dbus_connection_signal_unsubscribe(connection_, p.subscription);
        pending_.erase(it);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
            fail(p.id, "The desktop portal answered in an unknown form.");
            return;
        }
        guint32 response = 0;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        std::vector<std::string> uris;
        const gchar** list = nullptr;
        // "^a&s" returns a g_free-able array of strings borrowed from results, so they are copied
        // before results is released.
        if (g_variant_lookup(results, "uris", "^a&s", &list) && list != nullptr) {
            for (const gchar** u = list; *u != nullptr; ++u) uris.emplace_back(*u);
            g_free(list);
        }
        g_variant_unref(results);
        std::vector<std::filesystem::path> paths = pathsFromUris(uris);
        if (!p.multiple && paths.size() > 1) paths.resize(1);
        // Cancel, Escape, and an answer without a local file are all a cancel.
        if (response != kResponseChosen || paths.empty()) {
            deliver_(p.id, FileChooserResult::cancel());
            return;
        }
        deliver_(p.id, FileChooserResult::chosen(std::move(paths)));
    }

    // A static trampoline; self is the Worker passed at subscribe.
    static void onResponse(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                           GVariant* parameters, gpointer self) {
        static_cast<Worker*>(self)->answer(path, parameters);
    }

    // NameOwnerChanged carries (name, old owner, new owner); an empty new owner means no one holds
    // the portal's name. The version is reset so the next folder request reads it again.
    static void onOwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer self) {
        const gchar* owner = nullptr;
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
        g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &owner);
        auto* worker = static_cast<Worker*>(self);
        // A portal that went away answers nothing more: its requests go to the next chooser.
        if (owner != nullptr && owner[0] == '\0') {
            worker->failPending("The desktop portal stopped.");
            worker->version_ = 0;
        }
    }

    static void onClosed(GDBusConnection*, gboolean, GError*, gpointer self) {
        // Dropped after this signal, outside the connection's own emission.
        static_cast<Worker*>(self)->connectionLost_ = true;
    }

    Deliver deliver_;
    // The worker's private main context, made thread default only inside run.
    GMainContext* context_;
    GCancellable* cancellable_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Job> queue_;  // guarded by mutex_
    bool stopping_ = false;   // guarded by mutex_

    // The worker thread's own.
    GDBusConnection* connection_ = nullptr;
    // The address connection_ was opened for; connect compares it with each job's.
    std::string address_;
    gulong closedHandler_ = 0;
    guint ownerSubscription_ = 0;
    bool connectionLost_ = false;
    // 0 means not yet read.
    uint32_t version_ = 0;
    // Counts tokens so that each request on this worker gets its own path.
    uint64_t tokens_ = 0;
    // Keyed by request object path, which is what a Response signal carries.
    std::map<std::string, Pending> pending_;
};

// alive_ is the flag that posted answers check through a weak_ptr.
PortalFileChooser::PortalFileChooser(platform::RunLoop& loop) : loop_(loop), alive_(std::make_shared<bool>(true)) {}

// alive_ goes false first, so answers already posted return early. Resetting the worker joins its
// thread, which closes open requests without delivering. Clearing waiting_ then drops the
// callbacks unrun.
PortalFileChooser::~PortalFileChooser() {
    *alive_ = false;
    worker_.reset();
    waiting_.clear();
}

// The callback is stored under its id before the job is queued; the answer looks it up by that id.
void PortalFileChooser::choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) {
    const uint64_t id = nextId_++;
    waiting_.emplace(id, std::move(done));
    if (!worker_) {
        // Answers cross to the caller's loop; one that arrives after this chooser is gone is dropped there.
        worker_ = std::make_unique<Worker>([&loop = loop_, alive = std::weak_ptr<bool>(alive_), this](
                                               uint64_t answered, FileChooserResult result) {
            loop.post([alive, this, answered, result = std::move(result)]() mutable {
                if (auto a = alive.lock(); !a || !*a) return;
                auto it = waiting_.find(answered);
                if (it == waiting_.end()) return;
                auto callback = std::move(it->second);
                waiting_.erase(it);
                callback(std::move(result));
            });
        });
    }
    // The environment is read here, on the caller's thread, never beside a setenv of the host's.
    worker_->submit(Worker::Job{id, request, sessionBusAddress()});
}

// Window 0x3a00007 gives "x11:3a00007"; 24 bytes hold "x11:", eight hex digits and the terminator.
std::string PortalFileChooser::parentWindowText(uint32_t window) {
    if (window == 0) return {};
    char text[24];
    std::snprintf(text, sizeof text, "x11:%x", static_cast<unsigned>(window));
    return text;
}

// Leading colons are dropped and dots become underscores, so ":1.42" becomes "1_42".
std::string PortalFileChooser::requestPath(std::string_view uniqueName, std::string_view token) {
    std::string sender;
    for (char c : uniqueName) {
        if (c == ':' && sender.empty()) continue;
        sender += c == '.' ? '_' : c;
    }
    return std::string("/org/freedesktop/portal/desktop/request/") + sender + "/" + std::string(token);
}

std::vector<std::filesystem::path> PortalFileChooser::pathsFromUris(const std::vector<std::string>& uris) {
    std::vector<std::filesystem::path> paths;
    for (const auto& uri : uris) {
        gchar* host = nullptr;
        gchar* file = g_filename_from_uri(uri.c_str(), &host, nullptr);
        const bool local = host == nullptr || std::string_view(host) == "localhost";
        if (file != nullptr && local && file[0] == '/') paths.emplace_back(file);
        g_free(file);
        g_free(host);
    }
    return paths;
}

// With no bus address set and XDG_RUNTIME_DIR=/run/user/1000, a socket at /run/user/1000/bus gives
// "unix:path=/run/user/1000/bus", escaped as D-Bus addresses need. A relative runtime directory,
// or a bus path that is missing or not a socket, gives empty.
std::string PortalFileChooser::sessionBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0') return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    gchar* escaped = g_dbus_address_escape_value(socket.c_str());
    std::string result = std::string("unix:path=") + escaped;
    g_free(escaped);
    return result;
}

} // namespace kep::ui
