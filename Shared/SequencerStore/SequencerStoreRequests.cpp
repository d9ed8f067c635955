// Requests the store raises for the sequencer's dialog and dropdown layers.

#include "Shared/SequencerStore/SequencerStore.h"

#include "platform/Uuid.h"

namespace kep {

namespace {

// Both save prompts share this setup; only the title and the prefilled text differ. The dialog
// will not confirm an empty entry.
StepsDialogRequest savePrompt(std::string title, std::string initialText)
{
    StepsDialogRequest request =
        StepsDialogRequest::make(StepsDialogRequest::Kind::prompt, std::move(title), "Preset name:", "Save", "Cancel");
    request.placeholder = "Preset name";
    request.initialText = std::move(initialText);
    request.promptRequiresNonEmptyInput = true;
    request.prefersGlobalAccent = true;
    return request;
}

} // namespace

void SequencerStore::showStepsDropdown(const std::string& anchorID, const DropdownItemsBuilder& items,
                                       bool verticalAlignLeading)
{
    StepsDropdownRequest request;
    // Each request gets a fresh id, so showing the same anchor twice still produces a distinct
    // request.
    request.id = platform::newUuidString();
    request.anchorID = anchorID;
    // A null builder leaves the dropdown with no rows.
    if (items)
        request.items = items(anchorID);
    request.vertical = true;
    request.presetStyle = true;
    request.verticalAlignLeading = verticalAlignLeading;
    dropdown.set(std::move(request));
}

void SequencerStore::promptSavePreset()
{
    // The prompt is prefilled with the current preset name, so saving again under the same name
    // needs only one confirm.
    StepsDialogRequest request = savePrompt("Save preset", currentPresetName());
    // The save trims and checks the name itself.
    request.onConfirm = weaklyWithText([](SequencerStore& store, const std::string& text) { store.savePreset(text); });
    dialog.set(std::move(request));
}

void SequencerStore::promptSaveChordProgression()
{
    // Chord progression saves start from an empty field.
    StepsDialogRequest request = savePrompt("Save chord progression", "");
    request.onConfirm =
        weaklyWithText([](SequencerStore& store, const std::string& text) { store.saveChordProgression(text); });
    dialog.set(std::move(request));
}

void SequencerStore::presentPreservedStateNotice()
{
    // Only an unsupported version gets the newer-version message. Every other outcome kind is
    // described as unreadable data.
    const bool newer = hostedPreservedStateOutcome.kind == PresetLoadOutcome::Kind::unsupportedVersion;
    std::string message =
        newer ? "This project was saved with a newer version of Kep Steps and cannot be loaded here. Its data is "
                "preserved: saving the project will keep it unchanged. Update Kep Steps to load it, or replace it "
                "with the current state."
              : "The preset stored in this project could not be read. Its data is preserved: saving the project will "
                "keep it unchanged. You can replace it with the current state.";
    StepsDialogRequest request = StepsDialogRequest::make(StepsDialogRequest::Kind::confirm, "Preset not loaded",
                                                          std::move(message), "Replace", "Keep");
    request.prefersGlobalAccent = true;
    // Only Replace acts here; Keep leaves the preserved blob in place.
    request.onConfirm =
        weaklyWithText([](SequencerStore& store, const std::string&) { store.confirmPreservedStateOverwrite(); });
    dialog.set(std::move(request));
}

void SequencerStore::confirmPreservedStateOverwrite()
{
    // The preserved blob is dropped before the callback runs. The callback is optional.
    hostedPreservedStateBlob = std::nullopt;
    if (hostedPreservedStateOverwriteConfirmed)
        hostedPreservedStateOverwriteConfirmed();
}

} // namespace kep
