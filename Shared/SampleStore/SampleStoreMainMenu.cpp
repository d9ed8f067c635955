// The store side of the top bar: the main menu, ALL OFF, the preset size text, the MIDI-to-slot
// switch, the About panel's tips button, and MIDI learn.

#include "Shared/SampleStore/SampleStore.h"

#include <cstdio>

#include "platform/UserDefaults.h"
#include "Shared/SamplePresetJson.h"

namespace kep {

namespace {

DropdownItem menuItem(std::string label, std::function<void()> action) {
    DropdownItem item;
    item.label = std::move(label);
    item.action = std::move(action);
    return item;
}

} // namespace

platform::UserDefaults& SampleStore::userDefaults() const {
    // Uses the injected defaults when there are any, otherwise the platform's standard defaults.
    return defaults_ ? *defaults_ : platform::UserDefaults::standard();
}

void SampleStore::openMainMenu() {
    // Opening the menu ends any pending slot copy and closes any open submenu.
    copySourceSlotIndex.set(std::nullopt);
    dropdownSubmenu.set(std::nullopt);
    // Slot numbers in labels count from 1, so slot index 0 gives "Copy slot 1".
    const std::string slotNumber = std::to_string(selectedSlotIndex() + 1);

    std::vector<DropdownItem> items;
    items.push_back(menuItem("Initialize", weakly([](SampleStore& s) { s.initializeDocument(); })));
    // The sequencer item appears only when the sequencer is enabled and its initialize callback is
    // set.
    if (drumsSequencerEnabled() && drumsInitializeSequencerDocument) {
        items.push_back(
            menuItem("Initialize sequencer", weakly([](SampleStore& s) { s.initializeSequencerDocument(); })));
    }
    items.push_back(DropdownItem::separator());
    items.push_back(menuItem("Copy slot " + slotNumber, weakly([](SampleStore& s) { s.copySlotToClipboard(); })));
    DropdownItem paste =
        menuItem("Paste into slot " + slotNumber, weakly([](SampleStore& s) { s.pasteSlotFromClipboard(); }));
    // Paste stays visible but disabled while the slot clipboard is empty.
    paste.enabled = slotClipboardHasContent();
    items.push_back(std::move(paste));
    items.push_back(DropdownItem::separator());
    DropdownItem learn = menuItem(isMIDILearnActive() ? "Exit MIDI Learn" : "MIDI Learn",
                                  weakly([](SampleStore& s) { s.toggleMIDILearn(); }));
    learn.active = isMIDILearnActive();
    items.push_back(std::move(learn));
    // The bypass item is also shown while bypass is on, so it can still be turned off after
    // individual outputs stop being used.
    if (usesIndividualOutputs() || bypassIndividualOutputs()) {
        DropdownItem bypass = menuItem("Bypass individual outputs",
                                       weakly([](SampleStore& s) { s.toggleBypassIndividualOutputs(); }));
        bypass.active = bypassIndividualOutputs();
        items.push_back(std::move(bypass));
        items.push_back(DropdownItem::separator());
    }
    DropdownItem transfer =
        menuItem("Export/Import", weakly([](SampleStore& s) { s.showExportImportSubmenu("Export/Import"); }));
    transfer.trailingSystemImage = "chevron.right";
    // This item keeps the dropdown open and shows the Export/Import submenu in place.
    transfer.closesDropdownOnTap = false;
    items.push_back(std::move(transfer));
    items.push_back(DropdownItem::separator());
    if (drumsOpenSettingsDialog) {
        items.push_back(menuItem("Settings", weakly([](SampleStore& s) {
                                     // The callback is checked again when the item is tapped,
                                     // since it is read at that time rather than captured.
                                     if (s.drumsOpenSettingsDialog) s.drumsOpenSettingsDialog();
                                 })));
    }
    items.push_back(menuItem("About", weakly([](SampleStore& s) { s.isAboutPresented.set(true); })));

    DropdownRequest request;
    request.items = std::move(items);
    request.anchor = DropdownAnchor::menu;
    // A single 200-point-wide column anchored to the menu button.
    request.width = 200;
    request.columns = 1;
    dropdown.set(std::move(request));
}

void SampleStore::toggleMIDILearn() {
    if (isMIDILearnActive()) {
        endMIDILearn();
        return;
    }
    copySourceSlotIndex.set(std::nullopt);
    isMIDILearnActive.set(true);
    // Learn mode always starts with no control chosen.
    midiLearnSelection.set(std::nullopt);
}

void SampleStore::setMidiLearnSelection(std::optional<MIDILearnElement> element) { midiLearnSelection.set(element); }

void SampleStore::setMidiMappings(MIDIMappings mappings) { midiMappings.set(std::move(mappings)); }

void SampleStore::publishMIDIMappings() {
    // Mappings are saved to the defaults first, then handed to the host when it accepts them.
    midiMappings().save(userDefaults());
    if (hostedApplyMIDIMappings) hostedApplyMIDIMappings(midiMappings().record());
}

void SampleStore::learnMIDICC(int cc) {
    // Only CCs 1–127 can be learned, and only while learn mode is on with a control chosen. CC 0
    // is excluded because clearMIDILearnMapping treats 0 as unbound.
    if (!isMIDILearnActive() || !midiLearnSelection() || cc < 1 || cc > 127) return;
    const MIDILearnElement element = *midiLearnSelection();
    const auto& bound = midiMappings().ccByElement;
    // Binding a control again to the CC it already has is a no-op, so nothing is saved and no
    // message is shown.
    if (auto found = bound.find(element); found != bound.end() && found->second == cc) return;
    MIDIMappings next = midiMappings();
    next.ccByElement[element] = cc;
    midiMappings.set(std::move(next));
    publishMIDIMappings();
    // For example, binding to CC 74 shows the control's label followed by " = CC 74".
    showLastChangedControl("MIDI LEARN", midiLearnLabel(element) + " = CC " + std::to_string(cc));
}

void SampleStore::clearMIDILearnMapping(MIDILearnElement element) {
    if (!isMIDILearnActive()) return;
    const auto& bound = midiMappings().ccByElement;
    const auto found = bound.find(element);
    // A control with no binding, or one bound to 0, is left alone and no message is shown.
    if (found == bound.end() || found->second == 0) return;
    MIDIMappings next = midiMappings();
    next.ccByElement.erase(element);
    midiMappings.set(std::move(next));
    publishMIDIMappings();
    showLastChangedControl("MIDI LEARN", midiLearnLabel(element) + " CLEARED");
}

void SampleStore::soloAllOff() {
    const auto& slots = preset().slots;
    // With no slot soloed, nothing happens and no undo step is recorded.
    if (std::none_of(slots.begin(), slots.end(), [](const SampleSlot& s) { return s.solo; })) return;
    copySourceSlotIndex.set(std::nullopt);
    // A single undo step covers clearing solo on every slot.
    recordUndoStep();
    for (int i = 0; i < static_cast<int>(preset().slots.size()); ++i) {
        if (preset().slots[static_cast<size_t>(i)].solo) writeSlot(i, [](SampleSlot& s) { s.solo = false; });
    }
    adoptCurrentPreset();
    showLastChangedControl("SOLO", "ALL OFF");
}

std::string SampleStore::presetSizeText() {
    const SamplePreset& current = preset();
    std::string signature;
    int64_t sampleTotal = 0;
    for (const SampleSlot& slot : current.slots) {
        const int64_t n = slot.sampleData ? static_cast<int64_t>(slot.sampleData->size()) : 0;
        signature += slot.sampleID + ":" + std::to_string(n) + ";";
        // Base64 turns each started group of 3 bytes into 4 characters, so 10 bytes give 4 × ((10
        // + 2) / 3) = 16.
        sampleTotal += 4 * ((n + 2) / 3);  // the length of the sample's Base64 text
    }
    // The signature covers only sample IDs and sizes, and the cached text is reused while these
    // are unchanged.
    if (presetSizeCache && presetSizeCache->signature == signature) return presetSizeCache->text;

    SamplePreset withoutSamples = current;
    // The preset is encoded without its samples, whose size is already counted as Base64 above. An
    // encoding failure counts as 0 bytes.
    for (SampleSlot& slot : withoutSamples.slots) slot.sampleData.reset();
    int64_t documentSize = 0;
    try {
        documentSize = static_cast<int64_t>(encodeSamplePreset(withoutSamples).size());
    } catch (const std::exception&) {
        documentSize = 0;
    }
    int64_t stepsSize = 0;
    if (drumsEncodeStepsHalf) {
        // The sequencer steps add their encoded size when that callback exists and returns data.
        if (auto steps = drumsEncodeStepsHalf()) stepsSize = static_cast<int64_t>(steps->size());
    }
    std::string text = sampleSizeText(sampleTotal + documentSize + stepsSize);
    presetSizeCache = PresetSizeCache{std::move(signature), text};
    return text;
}

void SampleStore::changeMIDIInCaptureEnabled(bool on) {
    // An unchanged value returns early, so no message is shown.
    if (midiInCaptureEnabled() == on) return;
    midiInCaptureEnabled.set(on);
    showLastChangedControl("MIDI to current slot :", on ? "ON" : "OFF");
}

void SampleStore::showTipsFromAbout() {
    // The About panel is closed before the tips are presented.
    isAboutPresented.set(false);
    isTipsPresented.set(true);
}

} // namespace kep
