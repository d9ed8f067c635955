// Notices about the document: messages the user must see even when another dialog is up, or one
// comes up over them, as at start-up, where the kept-project notice may follow.

#include "Shared/SampleStore/SampleStore.h"

namespace kep {

void SampleStore::presentNotice(DialogRequest notice) {
    waitingNotice_ = std::move(notice);
    // A notice on screen tells of an earlier document: the newer one takes its place.
    if (!dialog() || shownNotice_) presentWaitingNotice();
}

void SampleStore::withdrawNotice() {
    waitingNotice_.reset();
    if (shownNotice_) dialog.set(std::nullopt);
}

void SampleStore::presentWaitingNotice() {
    if (!waitingNotice_) return;
    shownNotice_ = std::move(waitingNotice_);
    waitingNotice_.reset();
    dialog.set(*shownNotice_);
}

void SampleStore::dialogDidChange() {
    const std::optional<DialogRequest>& current = dialog();
    if (shownNotice_ && !(current && current->id == shownNotice_->id)) {
        // Closed, or put aside by another request: then it comes back once that one is closed.
        if (current && !waitingNotice_) waitingNotice_ = std::move(shownNotice_);
        shownNotice_.reset();
    }
    if (current || !waitingNotice_ || noticePresentationPosted_) return;
    // After the work that closed the dialog, which may raise another request of its own.
    noticePresentationPosted_ = true;
    runLoop_.post(weakly([](SampleStore& store) {
        store.noticePresentationPosted_ = false;
        if (!store.dialog()) store.presentWaitingNotice();
    }));
}

} // namespace kep
