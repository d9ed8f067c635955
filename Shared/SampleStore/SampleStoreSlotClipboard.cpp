// "Copy slot" and "Paste into slot": one slot, its sample and its sequencer track through a file
// that outlives the editor and the host.

#include "Shared/SampleStore/SampleStore.h"

#include <system_error>

#include "platform/AtomicFile.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SampleStore/SlotClipboard.h"

namespace kep {

// The copy reads the selected slot and, when the drums side has installed its closure, that slot's
// sequencer track bytes. Success shows the slot number counted from one, so slot index 0 shows
// "1". A missing slot and a failed write both end in the same alert.
void SampleStore::copySlotToClipboard() {
    copySourceSlotIndex.set(std::nullopt);
    const int slot = selectedSlot();
    std::optional<Bytes> track;
    if (drumsSlotTrackClipboardPayload) track = drumsSlotTrackClipboardPayload(slot);
    const SampleSlot* source = slotAt(slot);
    if (source && encodeSlotClipboard(*source, track)) {
        showLastChangedControl("SLOT COPIED", std::to_string(slot + 1));
        return;
    }
    showAlert("Copy slot", "Could not write the slot to the clipboard.");
}

// Returns false when there is no clipboard file location or the slot cannot be encoded. The folder
// error is not checked here, so the result rests on the atomic write alone.
bool SampleStore::encodeSlotClipboard(const SampleSlot& slot, const std::optional<Bytes>& track) {
    const auto file = slotClipboardFileURL();
    if (!file) return false;
    const std::optional<std::string> text = SlotClipboard::encode(slot, track);
    if (!text) return false;
    std::error_code error;
    std::filesystem::create_directories(file->parent_path(), error);
    return platform::writeFileAtomically(*file, *text, error);
}

std::optional<SlotClipboard::Payload> SampleStore::decodeSlotClipboard() const {
    const auto file = slotClipboardFileURL();
    if (!file) return std::nullopt;
    std::error_code error;
    // The read is capped at kMaxPresetFileBytes. A larger, missing or unreadable file gives
    // nullopt, which paste reports as an empty clipboard.
    const auto bytes = platform::readFileLimited(*file, kMaxPresetFileBytes, error);
    if (!bytes) return std::nullopt;
    return SlotClipboard::decode(*bytes);
}

void SampleStore::pasteSlotFromClipboard() {
    copySourceSlotIndex.set(std::nullopt);
    std::optional<SlotClipboard::Payload> payload = decodeSlotClipboard();
    if (!payload) {
        showAlert("Paste slot", "The slot clipboard is empty.");
        return;
    }
    const int target = selectedSlot();
    const SampleSlot* current = slotAt(target);
    // With no slot at the target, paste ends silently after the file has already been read.
    if (!current) return;
    SampleSlot pasted = std::move(payload->slot);
    // The slot keeps where it listens and whether it is muted or soloed.
    pasted.channel = current->channel;
    pasted.key = current->key;
    pasted.mute = current->mute;
    pasted.solo = current->solo;
    // The undo step captures the preset before the write, so undo returns the slot as it was
    // before the paste.
    recordUndoStep();
    writeSlot(target, [&](SampleSlot& s) { s = std::move(pasted); });
    adoptCurrentPreset();
    // The track is applied only when the file carried one and the drums closure is set; otherwise
    // this method leaves the target's track as it is.
    if (payload->track && drumsApplySlotTrackClipboardPayload) drumsApplySlotTrackClipboardPayload(target, *payload->track);
    showLastChangedControl("SLOT PASTED", std::to_string(target + 1));
}

} // namespace kep
