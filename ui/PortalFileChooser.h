#pragma once
// The desktop portal's file chooser (org.freedesktop.portal.FileChooser on the session bus, through
// GDBus). The portal answers through a Response signal that only reaches the connection that asked,
// so a connection of our own stays open on a thread of its own, with its own GLib main context:
// nothing waits on the caller's run loop, and each answer is handed back on it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RunLoop.h"
#include "ui/FileChooser.h"

namespace kep::ui {

class PortalFileChooser final : public FileChooser {
public:
    explicit PortalFileChooser(platform::RunLoop& loop);
    // Open requests are closed on the portal; their callbacks do not run. Returns once the
    // connection's thread has ended (at once: its waits are cancelled).
    ~PortalFileChooser() override;

    // Unavailable when there is no session bus or portal, or the portal refuses the request; the
    // portal's Cancel (response 1) and Escape or closing (response 2) are a cancel.
    void choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) override;
    size_t openCount() const { return waiting_.size(); }

    // "x11:" and the window in hexadecimal, or empty for no window.
    static std::string parentWindowText(uint32_t window);
    // The request object the portal makes for a caller's unique name and handle token.
    static std::string requestPath(std::string_view uniqueName, std::string_view token);
    // The local files among the URIs of an answer.
    static std::vector<std::filesystem::path> pathsFromUris(const std::vector<std::string>& uris);
    // The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when it is
    // there; empty when neither is. Never starts a bus of its own.
    static std::string sessionBusAddress();

    class Worker;

private:
    platform::RunLoop& loop_;
    std::shared_ptr<bool> alive_;
    std::map<uint64_t, std::function<void(FileChooserResult)>> waiting_;
    uint64_t nextId_ = 1;
    std::unique_ptr<Worker> worker_;
};

} // namespace kep::ui
