// Sequencer presets and chord progressions kept as files: saving under a typed name, the lists
// with their load and delete actions, and loading.

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/Sequencer/ChordProgressionPreset.h"
#include "Shared/Sequencer/PresetParser.h"
#include "Shared/Sequencer/PresetParserError.h"
#include "platform/Text.h"

namespace kep {

namespace {

using Status = SequencerFileSaveResult::Status;

// The refusals the user sees; other failures stay silent.
std::optional<StepsDialogRequest> refusalAlert(const std::string& title, Status status)
{
    // Only an empty name and the preset limit produce an alert. Every other status yields no
    // dialog.
    if (status == Status::emptyName)
        return StepsDialogRequest::alert(title, "Preset name cannot be empty.");
    if (status == Status::limitReached)
        return StepsDialogRequest::alert(title, "Max 100 presets reached.");
    return std::nullopt;
}

} // namespace

void SequencerStore::savePreset(const std::string& typedName)
{
    // The stored form of the name is computed only to reject an empty name before encoding. The
    // typed name itself is what goes to save.
    const std::string name = SequencerPresetFiles::storedName(SequencerFileKind::presets, typedName);
    if (name.empty()) {
        dialog.set(refusalAlert("Save preset", Status::emptyName));
        return;
    }
    const auto data = encodeDocument();
    // If encoding fails, the save is dropped without any dialog.
    if (!data)
        return;
    // The encoded bytes are passed as a text view over the same buffer.
    const SequencerFileSaveResult result = files_.save(
        SequencerFileKind::presets, typedName, std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    // A refusal shows its alert and leaves currentPresetName unchanged.
    if (auto alert = refusalAlert("Save preset", result.status)) {
        dialog.set(std::move(alert));
        return;
    }
    // Also when the file could not be written: the name is what the user chose.
    currentPresetName.set(result.name);
}

void SequencerStore::saveChordProgression(const std::string& typedName)
{
    // The progression is built from the current preset's scenes. There is no name check here, so
    // an empty name is refused only through the returned status.
    const std::string text = ChordProgressionPreset::encode(ChordProgressionPreset::fromPreset(preset()));
    const SequencerFileSaveResult result = files_.save(SequencerFileKind::chordProgressions, typedName, text);
    if (auto alert = refusalAlert("Save chord progression", result.status))
        dialog.set(std::move(alert));
}

PresetLoadOutcome SequencerStore::loadPreset(std::span<const uint8_t> bytes)
{
    // Parsing into a local first means a failed parse leaves the current preset untouched.
    Preset document;
    try {
        document = PresetParser::parse(bytes);
    } catch (const PresetParserError& error) {
        return PresetLoadOutcome::unsupportedVersion(error.version());
    } catch (const std::exception&) {
        return PresetLoadOutcome::corruptData();
    }
    replaceDocument(std::move(document), true, false, "Replace preset");
    return PresetLoadOutcome::success();
}

void SequencerStore::loadPresetNamed(const std::string& name)
{
    const auto bytes = files_.readStoredFile(name, SequencerFileKind::presets);
    if (!bytes)
        return;
    // The name becomes current only when the bytes parse. An unreadable or unparseable file
    // changes nothing and shows nothing.
    if (loadPreset(*bytes).isSuccess())
        currentPresetName.set(name);
}

std::vector<StepsDropdownItem> SequencerStore::presetListItems(const std::string& anchorID)
{
    const std::vector<std::string> names = files_.storedFileNames(SequencerFileKind::presets);
    // An empty list still yields one row: a placeholder whose action does nothing.
    if (names.empty())
        return {StepsDropdownItem::make("No saved presets", [] {})};
    std::vector<StepsDropdownItem> items;
    for (const std::string& name : names) {
        // Only the label is cut to 30 graphemes; the load and delete actions capture the full
        // name.
        StepsDropdownItem item = StepsDropdownItem::make(
            platform::prefixGraphemes(name, 30), weakly([name](SequencerStore& store) { store.loadPresetNamed(name); }));
        // The row whose name matches the current preset name is marked active.
        item.active = name == currentPresetName();
        item.onDelete = weakly([name, anchorID](SequencerStore& store) { store.confirmDeletePreset(name, anchorID); });
        items.push_back(std::move(item));
    }
    return items;
}

void SequencerStore::showPresetListDropdown(const std::string& anchorID)
{
    // Passing a builder lets showStepsDropdown build the rows for the anchor it receives. Passing
    // false requests non-leading vertical alignment.
    showStepsDropdown(anchorID, [this](const std::string& anchor) { return presetListItems(anchor); }, false);
}

void SequencerStore::confirmDeletePreset(const std::string& name, const std::string& anchorID)
{
    StepsDialogRequest request = StepsDialogRequest::make(
        StepsDialogRequest::Kind::confirm, "Delete preset",
        "Are you sure you want to delete the preset \"" + name + "\"? This cannot be undone.", "Delete", "Cancel");
    request.prefersGlobalAccent = true;
    // The dialog's text argument is ignored. Confirming deletes the file and reopens the list.
    request.onConfirm = weaklyWithText(
        [name, anchorID](SequencerStore& store, const std::string&) { store.deletePresetConfirmed(name, anchorID); });
    dialog.set(std::move(request));
}

void SequencerStore::deletePresetConfirmed(const std::string& name, const std::string& anchorID)
{
    files_.deleteStoredFile(name, SequencerFileKind::presets);
    // Deleting the current preset also clears its name, so no row stays marked active.
    if (currentPresetName() == name)
        currentPresetName.set("");
    // Reopening rebuilds the rows from the stored files, so the deleted entry disappears.
    showPresetListDropdown(anchorID);
}

void SequencerStore::loadChordProgressionNamed(const std::string& name)
{
    const auto bytes = files_.readStoredFile(name, SequencerFileKind::chordProgressions);
    if (!bytes)
        return;
    const auto chords = ChordProgressionPreset::read(std::span<const uint8_t>(*bytes));
    if (!chords)
        return;
    const auto& scenes = preset().chordPresets;
    // Scenes are compared by count and then chord by chord. An identical progression returns
    // before any undo step or note release.
    bool same = scenes.size() == chords->size();
    for (size_t i = 0; same && i < scenes.size(); ++i)
        same = scenes[i].chord == (*chords)[i];
    if (same)
        return;
    // Notes sounding under the old chords are queued for release, and the whole change forms one
    // undo step.
    pendingAppPlayGlobalNoteRelease = true;
    beginUndoTransaction("Load chord progression");
    applyChordProgression(*chords);
    endUndoTransaction();
}

void SequencerStore::applyChordProgression(const std::vector<NoteChord>& chords)
{
    Preset next = preset();
    // Only the first min(scenes, chords) scenes change. With 8 scenes and 5 chords, scenes 0 to 4
    // take the new chords and scenes 5 to 7 keep theirs.
    for (size_t i = 0; i < next.chordPresets.size() && i < chords.size(); ++i)
        next.chordPresets[i].chord = chords[i];
    const int64_t scene = activeSceneIndex();
    // When the pool follows the scene chord, the active scene's new chord becomes the pool. An
    // out-of-range active scene leaves the pool as it was.
    if (next.notesPoolInput == NotesPoolInput::internalChord && scene >= 0 &&
        scene < static_cast<int64_t>(next.chordPresets.size()))
        next.notesPool = next.chordPresets[static_cast<size_t>(scene)].chord;
    preset.set(std::move(next));
}

std::vector<StepsDropdownItem> SequencerStore::chordProgressionListItems(const std::string& anchorID)
{
    const std::vector<std::string> names = files_.storedFileNames(SequencerFileKind::chordProgressions);
    if (names.empty())
        return {StepsDropdownItem::make("No chord progression presets", [] {})};
    std::vector<StepsDropdownItem> items;
    for (const std::string& name : names) {
        StepsDropdownItem item =
            StepsDropdownItem::make(platform::prefixGraphemes(name, 30), weakly([name](SequencerStore& store) {
                                        store.loadChordProgressionNamed(name);
                                    }));
        // These rows use press highlighting, and none is marked active.
        item.pressHighlight = true;
        item.onDelete = weakly(
            [name, anchorID](SequencerStore& store) { store.confirmDeleteChordProgression(name, anchorID); });
        items.push_back(std::move(item));
    }
    return items;
}

void SequencerStore::showChordProgressionListDropdown(const std::string& anchorID)
{
    // Passing true asks for leading vertical alignment, unlike the preset list.
    showStepsDropdown(anchorID, [this](const std::string& anchor) { return chordProgressionListItems(anchor); }, true);
}

void SequencerStore::confirmDeleteChordProgression(const std::string& name, const std::string& anchorID)
{
    StepsDialogRequest request = StepsDialogRequest::make(
        StepsDialogRequest::Kind::confirm, "Delete chord progression",
        "Are you sure you want to delete the chord progression preset \"" + name + "\"? This cannot be undone.",
        "Delete", "Cancel");
    request.prefersGlobalAccent = true;
    request.onConfirm = weaklyWithText([name, anchorID](SequencerStore& store, const std::string&) {
        store.deleteChordProgressionConfirmed(name, anchorID);
    });
    dialog.set(std::move(request));
}

void SequencerStore::deleteChordProgressionConfirmed(const std::string& name, const std::string& anchorID)
{
    files_.deleteStoredFile(name, SequencerFileKind::chordProgressions);
    // There is no current name to clear here; the list is simply rebuilt.
    showChordProgressionListDropdown(anchorID);
}

} // namespace kep
