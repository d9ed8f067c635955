// A host document the editor could not load is kept byte for byte until the user replaces it.

#include "Shared/SampleStore/PreservedStateNotice.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep {

// Picks one of two fixed texts: the newer-version wording when newerVersion is true, otherwise the
// unreadable-preset wording. Both tell the user that saving keeps the kept data unchanged.
std::string preservedStateNoticeMessage(bool newerVersion) {
    return newerVersion
               ? "This project was saved with a newer version of Kep Sample and can't be loaded by this version. "
                 "Its data is preserved: saving the project will keep it unchanged. Please update Kep Sample to load it."
               : "The preset stored in this project could not be read. Its data is preserved: saving the project "
                 "will keep it unchanged. You can replace it with the current state.";
}

void SampleStore::presentPreservedStateNotice() {
    // Only the unsupportedVersion outcome selects the newer-version text; every other outcome kind
    // gets the unreadable-preset text.
    const bool newerVersion = hostedPreservedStateOutcome().kind == PresetLoadOutcome::Kind::unsupportedVersion;
    // The confirm button replaces the kept state. The keep button only dismisses the dialog,
    // leaving the blob and flag as they are.
    DialogRequest notice =
        DialogRequest::confirm(kPreservedStateNoticeTitle, preservedStateNoticeMessage(newerVersion),
                               kPreservedStateReplaceLabel, kPreservedStateKeepLabel,
                               weakly([](SampleStore& store) { store.replacePreservedState(); }));
    notice.prefersGlobalAccent = true;
    dialog.set(std::move(notice));
}

void SampleStore::presentPreservedStateNotReplaced() {
    showAlert(kKeptStateNotReplacedTitle, kKeptStateNotReplacedMessage);
}

bool SampleStore::holdsPreservedState() const {
    // Either a kept blob or the refused-state flag is enough to count as holding preserved state.
    return hostedPreservedStateBlob().has_value() || hostedRefusedStateKept();
}

void SampleStore::replacePreservedState() {
    // Both markers are cleared before the host callback runs, so holdsPreservedState is already
    // false when the host hears of it. The callback is optional and skipped when unset.
    hostedPreservedStateBlob.set(std::nullopt);
    hostedRefusedStateKept.set(false);
    if (hostedPreservedStateOverwriteConfirmed) hostedPreservedStateOverwriteConfirmed();
}

} // namespace kep
