/*
 * Tries a list of choosers in order, moving to the next only when one reports itself unavailable;
 * any other answer, whether success, cancel or failure, goes straight to the caller. A shared
 * alive flag, read through weak pointers in every callback, keeps answers from reaching the caller
 * after this object is destroyed.
 */
#include "ui/DesktopFileChooser.h"

#include <cstdio>

#include "ui/PortalFileChooser.h"
#include "ui/ProgramFileChooser.h"

namespace kep::ui {

namespace {

std::vector<std::unique_ptr<FileChooser>> desktopChoosers(platform::RunLoop& loop) {
    std::vector<std::unique_ptr<FileChooser>> choosers;
    choosers.push_back(std::make_unique<PortalFileChooser>(loop));
    choosers.push_back(std::make_unique<ProgramFileChooser>(loop, ProgramFileChooser::Program::zenity));
    choosers.push_back(std::make_unique<ProgramFileChooser>(loop, ProgramFileChooser::Program::kdialog));
    return choosers;
}

} // namespace

DesktopFileChooser::DesktopFileChooser(platform::RunLoop& loop, std::function<uint32_t()> parentWindow)
    : DesktopFileChooser(loop, desktopChoosers(loop), std::move(parentWindow)) {}

DesktopFileChooser::DesktopFileChooser(platform::RunLoop& loop, std::vector<std::unique_ptr<FileChooser>> choosers,
                                       std::function<uint32_t()> parentWindow)
    : loop_(loop), choosers_(std::move(choosers)), parentWindow_(std::move(parentWindow)),
      alive_(std::make_shared<bool>(true)) {}

// The flag drops before the choosers are destroyed, so any callback they fire while going returns
// at once.
DesktopFileChooser::~DesktopFileChooser() {
    *alive_ = false;
    choosers_.clear();
}

void DesktopFileChooser::choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) {
    FileChooserRequest placed = request;
    // The parent is asked for only when the request names none, and at the time choose is called.
    if (placed.parentWindow == 0 && parentWindow_) placed.parentWindow = parentWindow_();
    attempt(0, placed, std::move(done));
}

void DesktopFileChooser::attempt(size_t index, const FileChooserRequest& request,
                                 std::function<void(FileChooserResult)> done) {
    if (index >= choosers_.size()) {
        // Posted rather than called directly, so the answer still arrives later on the loop, as it
        // does from real choosers.
        loop_.post([alive = std::weak_ptr<bool>(alive_), done = std::move(done)] {
            if (auto a = alive.lock(); a && *a) done(FileChooserResult::noChooser());
        });
        return;
    }
    // The request is copied into the callback so the next chooser can be given it on fallback.
    choosers_[index]->choose(request, [this, alive = std::weak_ptr<bool>(alive_), index, request,
                                       done = std::move(done)](FileChooserResult result) mutable {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!result.isUnavailable()) {
            done(std::move(result));
            return;
        }
        // Said once per fallback, so a desktop whose portal misbehaves can be told from the log.
        std::fprintf(stderr, "[DesktopFileChooser] %s\n", result.error->message.c_str());
        // The last chooser being unavailable ends the chain with noChooser.
        if (index + 1 >= choosers_.size()) {
            done(FileChooserResult::noChooser());
            return;
        }
        attempt(index + 1, request, std::move(done));
    });
}

} // namespace kep::ui
