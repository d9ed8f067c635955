// Building the drawn editor's view tree in its fixed order (later views lie on top), with the
// MIDI-learn areas, the dialogs' text fields and the callbacks of the overlays and dialogs.

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "vst3/winui/Dialogs/AboutDialog.h"
#include "vst3/winui/Dialogs/ChordMemoryPanel.h"
#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/LoadSampleDialog.h"
#include "vst3/winui/Dialogs/MidiLearnOverlay.h"
#include "vst3/winui/Dialogs/PresetBrowser.h"
#include "vst3/winui/Dialogs/SceneEditorDialog.h"
#include "vst3/winui/Dialogs/SettingsDialog.h"
#include "vst3/winui/Dialogs/WaveformDialog.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/SamplerKnobSpecs.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "vst3/winui/Widgets/Background.h"
#include "vst3/winui/Widgets/Chip.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// The learnable control of each sampler knob row, in the order of the knob table.
constexpr int kKnobLearnIds[kSamplerKnobCount] = {11, 0, 6, 9, 8, 7, 4, 3, 5, 1, 2, 14, 13, 12};

// Builds the hit boxes for the sampler's MIDI-learn overlay. Three fixed bars come first, then one
// box per knob row, then two small boxes, and each box is passed through extend(3, 3) before it is
// stored.
std::vector<MidiLearnArea> samplerLearnAreas() {
    std::vector<MidiLearnArea> areas;
    // The lambda captures areas by reference, so it is only usable while this function runs.
    auto own = [&areas](int id, double x, double y, double w, double h) {
        areas.push_back({id, CRect::fromSize(x, y, w, h).extend(3, 3)});
    };
    own(17, 721.98, 90.97, 232.42, 12.8);
    own(15, 721.98, 136.28, 232.42, 12.8);
    own(16, 721.98, 181.59, 232.42, 12.8);
    // Row i takes its position from samplerKnobSpecs[i] and its id from kKnobLearnIds[i], so the
    // two tables must stay in the same row order. For example, row 0 gets id 11 and row 1 gets id
    // 0.
    for (int row = 0; row < kSamplerKnobCount; ++row) {
        const KnobSpec& k = samplerKnobSpecs[static_cast<size_t>(row)];
        own(kKnobLearnIds[row], k.x, k.y, k.width, k.height);
    }
    own(10, 96.59, 257.5, 48, 20);
    own(26, 96.59, 289.5, 48, 20);
    return areas;
}

// Packs the varying parts of a dialog field's look, with each colour given as a 32-bit RGBA value.
// The frame width is always 1, and fields not set here keep TextEditLook's defaults.
TextEditLook fieldLook(double radius, uint32_t back, uint32_t frame, double fontSize, uint32_t text, double inset) {
    TextEditLook look;
    look.radius = radius;
    look.frameWidth = 1;
    look.background = ui::Color::fromRGBA32(back);
    look.frameColor = ui::Color::fromRGBA32(frame);
    look.fontSize = fontSize;
    look.textColor = ui::Color::fromRGBA32(text);
    look.textInsetX = inset;
    return look;
}

} // namespace

// The field starts as a hidden 1×1 view that ignores the mouse, so it takes no input until other
// code places and enables it. frame_ takes ownership, and only the returned raw pointer is kept.
TextEdit* KepSampleEditorViewWin::AddDialogTextField(int32_t tag, const TextEditLook& look) {
    auto field = std::make_unique<TextEdit>(CRect(0, 0, 1, 1), this, tag, look);
    field->setVisible(false);
    field->setMouseEnabled(false);
    return frame_->add(std::move(field));
}

// Does nothing without a frame. Clearing fullFrameDialogs first means a rebuild does not keep
// pointers to views from an earlier build.
void KepSampleEditorViewWin::BuildUi() {
    if (frame_ == nullptr) return;
    // The theme palette is put in the frame's environment before any view is added.
    frame_->setEnvironment(kThemePaletteKey, &themes.palette());
    const CRect whole(0, 0, kContentWidth, kContentHeightWithSequencer);
    fullFrameDialogs.clear();

    auto back = std::make_unique<Background>(whole, 49.98);
    // The background is the first view added, and before each of its draws it refreshes the theme
    // palette.
    back->preDraw = [this] { RefreshThemePalette(); };
    if (themes.backgroundBitmap()) back->image = *themes.backgroundBitmap();
    background = frame_->add(std::move(back));
    background->invalid();

    BuildTopBar();
    BuildSamplerPanel();

    // This overlay is added after the top bar and the sampler panel, so it lies above them. It is
    // invalidated only when it starts out visible.
    auto samplerLearn = std::make_unique<MidiLearnOverlay>(CRect(10, 49.98, 1014, 325));
    samplerLearn->areas = samplerLearnAreas();
    samplerLearn->onSelectTarget = [this](int id) { SelectMidiLearnTarget(id); };
    samplerLearn->onClearTarget = [this](int id) { ClearMidiMapping(id); };
    samplerLearnOverlay = frame_->add(std::move(samplerLearn));
    if (samplerLearnOverlay->isVisible()) samplerLearnOverlay->invalid();

    // The child count is recorded before BuildSequencerPanel runs, so every view that call adds
    // ends up in sequencerViews. For example, with 40 children before the call and 25 added by it,
    // indices 40 to 64 are collected.
    const size_t firstSequencerView = frame_->children().size();
    BuildSequencerPanel();
    sequencerViews.clear();
    const auto& children = frame_->children();
    for (size_t i = firstSequencerView; i < children.size(); ++i) sequencerViews.push_back(children[i].get());

    // This overlay must be built after the sequencer panel, because it reads sceneChips from it. A
    // null chip gets no area. Scene s learns id 18 + s, so the ids run from 18 to 25.
    auto sceneLearn = std::make_unique<MidiLearnOverlay>(CRect(10, 339.4, 1014, 372.2));
    for (int s = 0; s < 8; ++s)
        if (sceneChips[s] != nullptr) sceneLearn->areas.push_back({18 + s, sceneChips[s]->getViewSize().extend(3, 3)});
    sceneLearn->onSelectTarget = [this](int id) { SelectMidiLearnTarget(id); };
    sceneLearn->onClearTarget = [this](int id) { ClearMidiMapping(id); };
    sceneLearnOverlay = frame_->add(std::move(sceneLearn));
    if (sceneLearnOverlay->isVisible()) sceneLearnOverlay->invalid();

    // Each full-window dialog is pushed onto fullFrameDialogs right after it is added.
    // sceneEditorDialog is the one full-window dialog built here that is not pushed.
    auto settings = std::make_unique<SettingsDialog>(whole, 0.8);
    settings->onThemeList = [this](const CRect& anchor) { ShowThemeMenu(anchor); };
    settings->onAddTheme = [this] { AddThemeFromFile(); };
    settings->onDeleteTheme = [this] { RequestDeleteTheme(); };
    settingsDialog = frame_->add(std::move(settings));
    fullFrameDialogs.push_back(settingsDialog);
    SyncSettingsTheme();

    auto list = std::make_unique<DropdownList>(whole, ui::Color::fromRGBA32(0xBCB6A3FF), 0.8);
    list->onSelect = [this](int row) { OnMenuChoice(row); };
    // A plain row choice goes to OnMenuChoice, and a choice inside the submenu goes to
    // OnExportImportChoice.
    list->onSubmenuSelect = [this](int row) { OnExportImportChoice(row); };
    dropdownList = frame_->add(std::move(list));
    fullFrameDialogs.push_back(dropdownList);

    auto chord = std::make_unique<ChordMemoryPanel>(whole, 0.8);
    // The panel reports its four offsets as one array on every change. Closing it resyncs the
    // sequencer panel.
    chord->onOffsetsChanged = [this](const std::array<int, 4>& offsets) { ApplyChordMemory(offsets); };
    chord->onClosed = [this] { SyncSequencerPanel(); };
    chordMemoryPanel = frame_->add(std::move(chord));
    fullFrameDialogs.push_back(chordMemoryPanel);

    auto sceneEditor = std::make_unique<SceneEditorDialog>(whole);
    sceneEditor->onClose = [this] { LayoutSceneNameField(); };
    sceneEditor->onAccept = [this] { ConfirmSceneEditor(); };
    sceneEditor->onPickPattern = [this](int pattern) { SelectSceneEditorPattern(pattern); };
    sceneEditorDialog = frame_->add(std::move(sceneEditor));
    // Each dialog's text field is added straight after its dialog, so it lies on top of that
    // dialog.
    sceneNameField = AddDialogTextField(5014, fieldLook(4, 0x16181CFF, 0x8A8F981A, 14, 0xD7D9DDFF, 10));

    auto browser = std::make_unique<PresetBrowser>(whole);
    browser->onSelectFolder = [this](int row) { SelectPresetFolder(row); };
    browser->onActivateEntry = [this](int row) { ActivatePresetEntry(row); };
    browser->onDeleteEntry = [this](int row) { DeletePresetFromBrowser(row); };
    browser->onNewFolder = [this] { CreatePresetFolder(); };
    browser->onDeleteFolder = [this](int row) { DeletePresetFolder(row); };
    // Closing the browser lays out its name field again, as the scene editor and the waveform
    // dialog also do for theirs.
    browser->onClose = [this] { LayoutPresetNameField(); };
    browser->onSave = [this] { SavePresetToLibrary(); };
    browser->onDefault = [this] { UseDefaultPresetName(); };
    // No onUp: the user library is one level deep (its listing holds no folders), so the browser
    // never shows a back row or a path to step up from.
    presetBrowser = frame_->add(std::move(browser));
    fullFrameDialogs.push_back(presetBrowser);
    presetNameField = AddDialogTextField(5009, fieldLook(4, 0x12151BFF, 0x636D788C, 12.5, 0xCAD0D9F2, 10));

    auto waveform = std::make_unique<WaveformDialog>(whole);
    waveform->onClose = [this] { LayoutWaveformNameField(); };
    waveform->onUndo = [this] { WaveformUndo(); };
    waveform->onRedo = [this] { WaveformRedo(); };
    waveform->onHistoryLabel = [this] { AskClearUndoHistory(); };
    waveform->onSaveSelection = [this] { SaveSelectionAsWav(); };
    // The marker callbacks pass the frame index the marker was moved to.
    waveform->onStartMarker = [this](int frame) { MoveSelectionStart(frame); };
    waveform->onEndMarker = [this](int frame) { MoveSelectionEnd(frame); };
    // The bool tells whether the play control is pressed or released.
    waveform->onPlay = [this](bool pressed) { PlaySelection(pressed); };
    waveform->onMonitorLevel = [this](int level) { SetAuditionMonitorLevel(level); };
    waveform->onGain = [this](int db) { SetSlotSampleGain(db); };
    // The resample callback passes the chosen rate as an int. Reduce-rate and trim take no
    // argument.
    waveform->onResample = [this](int rate) { ResampleSlot(rate); };
    waveform->onReduceRate = [this] { ReduceSlotSampleRate(); };
    waveform->onTrim = [this] { TrimSlotToSelection(); };
    waveformDialog = frame_->add(std::move(waveform));
    fullFrameDialogs.push_back(waveformDialog);
    waveformNameField = AddDialogTextField(5010, fieldLook(6, 0x0E1013FF, 0x636D784D, 11.6, 0xDBDFE6E6, 8));

    auto samples = std::make_unique<LoadSampleDialog>(whole);
    samples->onSelectFolder = [this](int row) { SelectSampleFolder(row); };
    samples->onRemoveFolder = [this](int row) { RemoveLoadDialogFolder(row); };
    samples->onAddFolder = [this] { AddSampleFolder(); };
    samples->onActivateEntry = [this](int row) { ActivateLoadSampleEntry(row); };
    // Deleting an entry in the load-sample dialog goes to DeleteRecording.
    samples->onDeleteEntry = [this](int row) { DeleteRecording(row); };
    samples->onUp = [this] { LoadSampleDialogUp(); };
    samples->onToggleChannel = [this] { ToggleSampleChannel(); };
    samples->onToggleAudition = [this] { ToggleSampleAudition(); };
    samples->onMonitorLevel = [this](int level) { SetLoadDialogMonitorLevel(level); };
    // Unlike the other dialogs, the load-sample dialog's close runs LoadSampleDialogClosed rather
    // than a field layout.
    samples->onClose = [this] { LoadSampleDialogClosed(); };
    loadSampleDialog = frame_->add(std::move(samples));
    fullFrameDialogs.push_back(loadSampleDialog);

    auto about = std::make_unique<AboutDialog>(whole);
    // Both about-dialog links lead to OpenWebsite and OpenManual, which are not defined here.
    about->onWebsite = [this] { OpenWebsite(); };
    about->onManual = [this] { OpenManual(); };
    aboutDialog = frame_->add(std::move(about));
    fullFrameDialogs.push_back(aboutDialog);

    // Called last, so anything it adds lies above every other view built here.
    BuildModalDialog();
}

} // namespace kep::vst3
