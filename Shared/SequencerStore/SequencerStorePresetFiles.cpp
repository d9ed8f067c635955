// Saving the document and the scene chords under a name typed by the user.

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/Sequencer/ChordProgressionPreset.h"

namespace kep {

namespace {

using Status = SequencerFileSaveResult::Status;

// The refusals the user sees; other failures stay silent.
std::optional<StepsDialogRequest> refusalAlert(const std::string& title, Status status)
{
    if (status == Status::emptyName)
        return StepsDialogRequest::alert(title, "Preset name cannot be empty.");
    if (status == Status::limitReached)
        return StepsDialogRequest::alert(title, "Max 100 presets reached.");
    return std::nullopt;
}

} // namespace

void SequencerStore::savePreset(const std::string& typedName)
{
    const std::string name = SequencerPresetFiles::storedName(SequencerFileKind::presets, typedName);
    if (name.empty()) {
        dialog.set(refusalAlert("Save preset", Status::emptyName));
        return;
    }
    const auto data = encodeDocument();
    if (!data)
        return;
    const SequencerFileSaveResult result = files_.save(
        SequencerFileKind::presets, typedName, std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (auto alert = refusalAlert("Save preset", result.status)) {
        dialog.set(std::move(alert));
        return;
    }
    // Also when the file could not be written: the name is what the user chose.
    currentPresetName.set(result.name);
}

void SequencerStore::saveChordProgression(const std::string& typedName)
{
    const std::string text = ChordProgressionPreset::encode(ChordProgressionPreset::fromPreset(preset()));
    const SequencerFileSaveResult result = files_.save(SequencerFileKind::chordProgressions, typedName, text);
    if (auto alert = refusalAlert("Save chord progression", result.status))
        dialog.set(std::move(alert));
}

} // namespace kep
