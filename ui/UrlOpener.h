#pragma once
// Opens web and mail addresses in the desktop's browser or mail program with xdg-open, run with
// an argument vector and reaped from the run loop.

#include <map>
#include <memory>
#include <string_view>

#include "platform/RunLoop.h"
#include "ui/ChildProcess.h"

namespace kep::ui {

class UrlOpener {
public:
    explicit UrlOpener(platform::RunLoop& loop);
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // False when the address is refused or xdg-open cannot be started.
    bool open(std::string_view url);
    // http, https and mailto addresses without spaces or control characters.
    static bool isAcceptable(std::string_view url);
    size_t pendingCount() const { return running_.size(); }

private:
    platform::RunLoop& loop_;
    std::map<uint64_t, std::unique_ptr<ChildProcess>> running_;
    uint64_t nextId_ = 1;
    std::shared_ptr<bool> alive_;
};

} // namespace kep::ui
