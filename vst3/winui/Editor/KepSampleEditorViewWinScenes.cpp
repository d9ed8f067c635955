// Patterns and scenes: switching them now or on the transport's grid, copying, pasting and
// swapping them, the scene editor and the scene launch-resolution menu.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/SceneEditorDialog.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/SequencerLaneKinds.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "vst3/winui/Widgets/Chip.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// Raises the history's suppression for a scope: pattern and scene switches record no undo step.
class UndoSuppression {
public:
    // The constructor raises a counter and the destructor lowers it, so nested guards stack and
    // suppression ends only when the outermost one leaves scope; copying is deleted so no copy can
    // lower the count a second time.
    explicit UndoSuppression(EditorModel& model) : model_(model) { ++model_.undo.suppression; }
    ~UndoSuppression() { --model_.undo.suppression; }
    UndoSuppression(const UndoSuppression&) = delete;
    UndoSuppression& operator=(const UndoSuppression&) = delete;

private:
    EditorModel& model_;
};

// Reports true only when both hooks exist, the transport is moving and the beat is finite; a false
// result sends callers to the immediate switch. The beat is written even when it turns out
// non-finite, so callers must check the return value.
bool transportBeat(const KepVst3EngineHooks& h, double& beat) {
    if (h.isTransportMoving == nullptr || h.beatPosition == nullptr) return false;
    if (h.isTransportMoving(h.engine) == 0) return false;
    beat = h.beatPosition(h.engine);
    return std::isfinite(beat);
}

// Cuts whitespace from both ends, testing one byte at a time; the unsigned char cast keeps bytes
// above 127 valid input for isspace.
std::string trimmedName(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    std::string name = text.substr(first, last - first);
    // The 30 is counted in bytes. If a two-byte character sits in bytes 29 and 30, name[30] is a
    // continuation byte, the cut steps back to 29, and the whole character is dropped.
    if (name.size() > 30) {
        // Cut on a character boundary, never inside a UTF-8 sequence.
        size_t cut = 30;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name;
}

} // namespace

// Returns -1 when there are no scenes. Otherwise it takes the stored index, or 0 if none is
// stored, and clamps it into range: a stored 9 with 8 scenes gives 7, and -2 gives 0.
int KepSampleEditorViewWin::CurrentSceneIndex() const {
    const auto& scenes = model.sequencer.chordPresets;
    if (scenes.empty()) return -1;
    const int32_t index = model.sequencer.hasCurrentSceneIndex ? model.sequencer.currentSceneIndex : 0;
    return std::clamp<int32_t>(index, 0, static_cast<int32_t>(scenes.size()) - 1);
}

// Returns one zero-based pattern index per track. Slots hold one-based numbers, so slot 3 becomes
// index 2. An unset slot, any track past the sixth, or an out-of-range scene gives 0, and the
// clamp turns slot 0 into 0 and slot 12 into 7.
std::vector<int32_t> KepSampleEditorViewWin::ScenePatternIndices(int scene) const {
    const SequencerDocument& doc = model.sequencer;
    std::vector<int32_t> indices(doc.tracks.size(), 0);
    if (scene < 0 || static_cast<size_t>(scene) >= doc.chordPresets.size()) return indices;
    const SequencerChordPreset& preset = doc.chordPresets[static_cast<size_t>(scene)];
    for (size_t i = 0; i < indices.size() && i < 6; ++i)
        indices[i] = preset.slotSet[i] ? std::clamp(preset.patternSlots[i] - 1, 0, 7) : 0;
    return indices;
}

// The immediate path goes through the model's full document-changed handling. The engine-launched
// path only rebuilds the config and refreshes the snapshot.
void KepSampleEditorViewWin::RebuildOrCommit(bool immediate) {
    if (immediate) {
        model.SequencerDocumentChanged();
        return;
    }
    // The engine launched it on its own: nothing to send, but a save holds the scene it plays now.
    model.RebuildSequencerConfig();
    model.RefreshBlobSnapshot();
}

void KepSampleEditorViewWin::SetTrackPattern(int track, int pattern, bool immediate) {
    UndoSuppression quiet(model);
    if (track < 0 || track > 5 || !model.sequencerPresent) return;
    SequencerDocument& doc = model.sequencer;
    const int32_t p = std::clamp(pattern, 0, 7);
    if (const int scene = CurrentSceneIndex(); scene >= 0) {
        doc.chordPresets[static_cast<size_t>(scene)].patternSlots[static_cast<size_t>(track)] = p + 1;
        doc.chordPresets[static_cast<size_t>(scene)].slotSet[static_cast<size_t>(track)] = true;
    }
    model.playOptions.patternIndices[static_cast<size_t>(track)] = p;
    // With no stored indices it starts empty, and the resize fills every track with 0, so the
    // other tracks read as pattern 0 (the first one).
    std::vector<int32_t> indices = doc.hasCurrentTrackPatternIndices ? doc.currentTrackPatternIndices : std::vector<int32_t>{};
    indices.resize(doc.tracks.size(), 0);
    // The track can be in 0..5 while the document has fewer tracks, so the write is skipped when
    // the index falls outside the vector.
    if (static_cast<size_t>(track) < indices.size()) indices[static_cast<size_t>(track)] = p;
    doc.currentTrackPatternIndices = std::move(indices);
    doc.hasCurrentTrackPatternIndices = true;
    RebuildOrCommit(immediate);
    SyncSequencerPanel();
}

// The current scene's slot is updated on both paths. While the transport runs, the switch is
// scheduled for the next sixteenth instead of made now: beat 2.3 gives floor(9.2) = 9, plus 1 is
// 10 sixteenths, which is beat 2.5.
void KepSampleEditorViewWin::SelectPattern(int column) {
    const int track = model.currentTrackIndex;
    if (!model.sequencerPresent || track < 0 || track > 5) return;
    const int32_t p = std::clamp(column, 0, 7);
    SequencerDocument& doc = model.sequencer;
    if (const int scene = CurrentSceneIndex(); scene >= 0) {
        doc.chordPresets[static_cast<size_t>(scene)].patternSlots[static_cast<size_t>(track)] = p + 1;
        doc.chordPresets[static_cast<size_t>(scene)].slotSet[static_cast<size_t>(track)] = true;
    }
    const KepVst3EngineHooks& h = model.hooks;
    double beat = 0;
    if (h.schedulePatternLaunch != nullptr && transportBeat(h, beat)) {
        // Working on a copy leaves playOptions and the document's current indices unchanged until
        // the engine reports the launch; only the sent config carries the new pattern.
        SequencerConfigOptions options = model.playOptions;
        options.patternIndices[static_cast<size_t>(track)] = p;
        const SequencerConfigBuffer buffer = encodeConfigBuffer(buildSequencerConfig(doc, options, 6));
        const int64_t sixteenth = static_cast<int64_t>(std::floor(4 * beat)) + 1;
        h.schedulePatternLaunch(h.engine, buffer.data(), static_cast<int32_t>(buffer.size()),
                                static_cast<double>(sixteenth) / 4.0, track);
        pendingPatternLaunch = {true, -1, p, track, static_cast<int>(sixteenth), 1};
        SyncSequencerPanel();
        SyncLaunchProgress();
        return;
    }
    SetTrackPattern(track, p, true);
}

// Makes the scene current and loads its pattern indices into playOptions and the document. Unset
// slots are then filled with pattern number 1. The indices were read before that fill, and an
// unset slot already gave index 0, which is pattern 1, so the two agree.
void KepSampleEditorViewWin::ApplyScene(int scene, bool immediate) {
    UndoSuppression quiet(model);
    SequencerDocument& doc = model.sequencer;
    if (scene < 0 || !model.sequencerPresent || static_cast<size_t>(scene) >= doc.chordPresets.size()) return;
    doc.currentSceneIndex = scene;
    doc.hasCurrentSceneIndex = true;
    const std::vector<int32_t> indices = ScenePatternIndices(scene);
    for (size_t i = 0; i < indices.size() && i < 6; ++i) model.playOptions.patternIndices[i] = indices[i];
    doc.currentTrackPatternIndices = indices;
    doc.hasCurrentTrackPatternIndices = true;
    SequencerChordPreset& preset = doc.chordPresets[static_cast<size_t>(scene)];
    const size_t tracks = std::min<size_t>(doc.tracks.size(), 6);
    for (size_t t = 0; t < tracks; ++t) {
        if (preset.slotSet[t]) continue;
        preset.patternSlots[t] = 1;
        preset.slotSet[t] = true;
    }
    RebuildOrCommit(immediate);
    SyncSequencerPanel();
}

// The grid unit is counted in sixteenths per launch step. A resolution of 1 gives 16, 4 gives 4, 8
// gives 2 and 16 gives 1; anything above 16 gives 1, and anything below 2 is treated as 1, giving
// 16.
void KepSampleEditorViewWin::LaunchScene(int scene) {
    const SequencerDocument& doc = model.sequencer;
    if (scene < 0 || !model.sequencerPresent || static_cast<size_t>(scene) >= doc.chordPresets.size()) return;
    const KepVst3EngineHooks& h = model.hooks;
    double beat = 0;
    if (h.scheduleSceneLaunch != nullptr && transportBeat(h, beat)) {
        const int32_t r = doc.sceneLaunchResolution;
        const int32_t unit = r <= 16 ? 16 / (r < 2 ? 1 : r) : 1;
        const int64_t step = std::max(unit, 1);
        const int64_t d = static_cast<int64_t>(std::floor(4 * beat));
        int64_t s = d + 1;
        // Rounds the next sixteenth up to a multiple of the step. At beat 5.3 with resolution 4: d
        // = 21, s = 22, 22 % 4 = 2, so s = (5 + 1) * 4 = 24, which is beat 6.0. For s at or below
        // 0, truncating division already rounds toward the larger value.
        if (s % step != 0) s = (s / step + (s > 0 ? 1 : 0)) * step;
        SequencerConfigOptions options = model.playOptions;
        const std::vector<int32_t> indices = ScenePatternIndices(scene);
        for (size_t i = 0; i < indices.size() && i < 6; ++i) options.patternIndices[i] = indices[i];
        const SequencerConfigBuffer buffer = encodeConfigBuffer(buildSequencerConfig(doc, options, 6));
        h.scheduleSceneLaunch(h.engine, buffer.data(), static_cast<int32_t>(buffer.size()), static_cast<double>(s) / 4.0);
        // The current scene index and the scene's unset slots stay untouched until the engine
        // launches; ApplyScene only runs on the fallback path.
        pendingSceneLaunch = {true, scene, -1, 0, static_cast<int>(s), unit};
        SyncSequencerPanel();
        SyncLaunchProgress();
        return;
    }
    ApplyScene(scene, true);
}

// Copy mode is checked before swap mode. After a paste or a swap, both modes are disarmed and the
// pressed column becomes the track's pattern at once. A plain press goes through SelectPattern and
// may be quantized.
void KepSampleEditorViewWin::PressPatternChip(int column) {
    if (patternCopyMode) {
        PastePattern(column);
    } else if (patternSwapMode) {
        SwapPattern(column);
    } else {
        SelectPattern(column);
        return;
    }
    patternCopyMode = false;
    patternSwapMode = false;
    SyncModeBlink();
    SetTrackPattern(model.currentTrackIndex, column, true);
}

// A second press on the same scene within 350 ms opens the editor, but only while neither mode is
// armed. Each press overwrites the record, so a third quick press also counts as a double. A swap
// exchanges the target with the current scene before launching it, so the launch plays what was
// the current scene's content.
void KepSampleEditorViewWin::PressSceneChip(int scene) {
    const double now = NowMs();
    const bool doubleClick = lastSceneClick.scene == scene && now - lastSceneClick.timeMs < 350;
    lastSceneClick = {scene, now};
    if (doubleClick && !sceneCopyMode && !sceneSwapMode) {
        OpenSceneEditor(scene);
        return;
    }
    if (sceneCopyMode)
        PasteScene(scene);
    else if (sceneSwapMode)
        SwapScene(scene);
    sceneCopyMode = false;
    sceneSwapMode = false;
    SyncModeBlink();
    LaunchScene(scene);
}

// onArm runs only when the mode goes from off to on, before the flag flips. Arming clears the
// partner flag, so this path never leaves copy and swap armed together, and it restarts the blink
// count.
void KepSampleEditorViewWin::ToggleMode(bool& mode, bool& partner, const std::function<void()>& onArm) {
    if (!mode && onArm) onArm();
    mode = !mode;
    if (mode) {
        partner = false;
        blinkCounter = 0;
    }
    SyncModeBlink();
}

void KepSampleEditorViewWin::CopyScene() {
    const int scene = CurrentSceneIndex();
    // The whole preset is copied, name included, so a later paste carries the name too.
    if (scene >= 0) sceneClipboard = model.sequencer.chordPresets[static_cast<size_t>(scene)];
}

void KepSampleEditorViewWin::CopyPattern() {
    if (const SequencerPattern* pattern = CurrentPattern()) patternClipboard = *pattern;
}

// Overwrites the target preset completely; which scene is current does not change.
void KepSampleEditorViewWin::PasteScene(int scene) {
    auto& scenes = model.sequencer.chordPresets;
    if (!model.sequencerPresent || scene < 0 || static_cast<size_t>(scene) >= scenes.size() || !sceneClipboard) return;
    scenes[static_cast<size_t>(scene)] = *sceneClipboard;
    model.SequencerDocumentChanged();
}

// Scenes are not empty at this point, so current is a valid index. Swapping a scene with itself is
// rejected.
void KepSampleEditorViewWin::SwapScene(int scene) {
    auto& scenes = model.sequencer.chordPresets;
    if (!model.sequencerPresent || scenes.empty()) return;
    const int current = CurrentSceneIndex();
    if (scene < 0 || static_cast<size_t>(scene) >= scenes.size() || scene == current) return;
    std::swap(scenes[static_cast<size_t>(current)], scenes[static_cast<size_t>(scene)]);
    model.SequencerDocumentChanged();
}

// The column is checked against the track's real pattern count rather than against 8.
void KepSampleEditorViewWin::PastePattern(int column) {
    const int track = model.currentTrackIndex;
    if (!model.sequencerPresent || !patternClipboard || track < 0 ||
        static_cast<size_t>(track) >= model.sequencer.tracks.size())
        return;
    auto& patterns = model.sequencer.tracks[static_cast<size_t>(track)].patterns;
    if (column < 0 || static_cast<size_t>(column) >= patterns.size()) return;
    patterns[static_cast<size_t>(column)] = *patternClipboard;
    model.SequencerDocumentChanged();
}

// The source is the pattern playOptions holds for the track, not the scene's slot. Swapping a
// pattern with itself, or using an out-of-range index, does nothing.
void KepSampleEditorViewWin::SwapPattern(int column) {
    const int track = model.currentTrackIndex;
    if (!model.sequencerPresent || track < 0 || track > 5 || static_cast<size_t>(track) >= model.sequencer.tracks.size())
        return;
    auto& patterns = model.sequencer.tracks[static_cast<size_t>(track)].patterns;
    const int32_t a = model.playOptions.patternIndices[static_cast<size_t>(track)];
    const auto count = static_cast<int64_t>(patterns.size());
    if (a < 0 || column < 0 || column == a || a >= count || column >= count) return;
    std::swap(patterns[static_cast<size_t>(a)], patterns[static_cast<size_t>(column)]);
    model.SequencerDocumentChanged();
}

// Pattern choice 0 means the slots are left alone on confirm. shown is set before
// LayoutSceneNameField so the text field is placed over the name box, not hidden.
void KepSampleEditorViewWin::OpenSceneEditor(int scene) {
    const auto& scenes = model.sequencer.chordPresets;
    if (sceneEditorDialog == nullptr || sceneNameField == nullptr || !model.sequencerPresent || scene < 0 ||
        static_cast<size_t>(scene) >= scenes.size())
        return;
    editingScene = scene;
    scenePatternChoice = 0;
    sceneNameField->setText(scenes[static_cast<size_t>(scene)].name);
    SceneEditorDialog& dialog = *sceneEditorDialog;
    dialog.chosenPattern = 0;
    dialog.accentColor = CurrentTrackAccentColour();
    dialog.sceneIndex = scene;
    dialog.pressedPart = SceneEditorDialog::kNone;
    dialog.pressedIndex = -1;
    dialog.shown = true;
    dialog.setVisible(true);
    dialog.setMouseEnabled(true);
    dialog.invalid();
    LayoutSceneNameField();
    sceneNameField->takeFocus();
}

// Must run after every change to the dialog's shown flag, because this is what places or hides the
// separate text field.
void KepSampleEditorViewWin::LayoutSceneNameField() {
    if (sceneEditorDialog == nullptr || sceneNameField == nullptr) return;
    if (sceneEditorDialog->shown) {
        sceneNameField->showAt(sceneEditorDialog->ComputeLayout().nameBox);
    } else {
        sceneNameField->hideField();
    }
}

// Choices are one-based. Pressing the chosen pattern again clears it: with choice 3, pressing 3
// gives 0 and pressing 5 gives 5. The dialog is redrawn only when its value actually changes.
void KepSampleEditorViewWin::SelectSceneEditorPattern(int pattern) {
    if (pattern < 1 || pattern > 8) return;
    scenePatternChoice = scenePatternChoice == pattern ? 0 : pattern;
    if (sceneEditorDialog != nullptr && sceneEditorDialog->chosenPattern != scenePatternChoice) {
        sceneEditorDialog->chosenPattern = scenePatternChoice;
        sceneEditorDialog->invalid();
    }
}

// editingScene is reset even when the dialog is already hidden. The final layout call hides the
// name field.
void KepSampleEditorViewWin::CloseSceneEditor() {
    editingScene = -1;
    if (sceneEditorDialog != nullptr && sceneEditorDialog->shown) {
        sceneEditorDialog->shown = false;
        sceneEditorDialog->pressedPart = SceneEditorDialog::kNone;
        sceneEditorDialog->pressedIndex = -1;
        sceneEditorDialog->setVisible(false);
        sceneEditorDialog->invalid();
    }
    LayoutSceneNameField();
}

// Scene and pattern are read first because CloseSceneEditor resets editingScene, and the name is
// read before the close hides the field.
void KepSampleEditorViewWin::ConfirmSceneEditor() {
    const int scene = editingScene;
    const int pattern = scenePatternChoice;
    // Editing ends first, so the typed text is the field's text.
    if (sceneNameField != nullptr && sceneNameField->isEditing()) sceneNameField->looseFocus();
    const std::string name = trimmedName(sceneNameField != nullptr ? sceneNameField->getText() : std::string());
    CloseSceneEditor();
    auto& scenes = model.sequencer.chordPresets;
    if (scene < 0 || !model.sequencerPresent || static_cast<size_t>(scene) >= scenes.size()) return;
    SequencerChordPreset& preset = scenes[static_cast<size_t>(scene)];
    // An unchanged name with no pattern choice returns before any document change is made. A name
    // that is empty after trimming is stored like any other name.
    if (name == preset.name && pattern == 0) return;
    preset.name = name;
    // A chosen pattern sets the same one-based number in the slot of each of the first six tracks,
    // or of every track if there are fewer.
    if (pattern != 0) {
        const size_t tracks = std::min<size_t>(model.sequencer.tracks.size(), 6);
        for (size_t t = 0; t < tracks; ++t) {
            preset.patternSlots[t] = pattern;
            preset.slotSet[t] = true;
        }
    }
    model.SequencerDocumentChanged();
    // Re-applied only when the edited scene is the current one, so what plays follows the new
    // slots at once.
    if (pattern != 0 && scene == CurrentSceneIndex()) ApplyScene(scene, true);
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::ShowLaunchResolutionMenu() {
    if (dropdownList == nullptr || launchResolutionChip == nullptr || !model.sequencerPresent) return;
    int32_t current = model.sequencer.sceneLaunchResolution;
    // Any other stored value is shown with 16 checked; the stored value itself is not changed
    // here.
    if (current != 1 && current != 4 && current != 8 && current != 16) current = 16;
    std::vector<DropdownList::Item> items;
    for (int32_t value : kLaunchResolutionMenu) {
        DropdownList::Item item;
        item.label = launchResolutionLabel(value);
        item.checked = value == current;
        items.push_back(std::move(item));
    }
    menuPurpose = kLaunchResolutionMenu_;
    const ThemePalette& p = themes.palette();
    dropdownList->SetAccent(p.color(PaletteKey::sceneActiveBg));
    dropdownList->highlightText = p.color(PaletteKey::sceneActiveText);
    dropdownList->SetItems(launchResolutionChip->getViewSize(), std::move(items), DropdownList::Options{});
}

// Rows 0..3 index the menu's values. Choosing the value already stored records no document change.
void KepSampleEditorViewWin::ApplyLaunchResolutionChoice(int row) {
    if (row < 0 || row > 3 || !model.sequencerPresent) return;
    const int32_t value = kLaunchResolutionMenu[static_cast<size_t>(row)];
    if (value == model.sequencer.sceneLaunchResolution) return;
    model.sequencer.sceneLaunchResolution = value;
    model.SequencerDocumentChanged();
    SyncSequencerPanel();
}

} // namespace kep::vst3
