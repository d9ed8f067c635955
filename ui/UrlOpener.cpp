/*
 * Opens http, https and mailto URLs by starting xdg-open as a child process. Each process is kept
 * in running_ under an id, and its exit callback posts the removal of that id back onto the run
 * loop. The alive_ flag, cleared in the destructor, stops such a posted removal from touching an
 * opener that no longer exists.
 */
#include "ui/UrlOpener.h"

#include <cctype>
#include <string>

namespace kep::ui {

UrlOpener::UrlOpener(platform::RunLoop& loop) : loop_(loop), alive_(std::make_shared<bool>(true)) {}

UrlOpener::~UrlOpener() {
    *alive_ = false;
    running_.clear();
}

bool UrlOpener::isAcceptable(std::string_view url) {
    auto startsWith = [url](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://") && !startsWith("mailto:")) return false;
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool UrlOpener::open(std::string_view url) {
    if (!isAcceptable(url)) return false;
    const uint64_t id = nextId_++;
    std::weak_ptr<bool> alive = alive_;
    // The weak pointer fails to lock once the opener is gone, so the posted removal then does
    // nothing.
    auto process = ChildProcess::start(loop_, {"xdg-open", std::string(url)}, [this, alive, id](ChildProcess::Exit) {
        loop_.post([this, alive, id] {
            if (auto a = alive.lock(); a && *a) running_.erase(id);
        });
    });
    if (!process) return false;
    running_.emplace(id, std::move(process));
    return true;
}

} // namespace kep::ui
