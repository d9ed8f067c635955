// The one pop-up list shows every menu of the editor; the opener records what the rows mean and
// OnMenuChoice applies the picked row by that purpose. Also the editor menu and its own actions.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "vst3/winui/Dialogs/AboutDialog.h"
#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/SettingsDialog.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"

namespace kep::vst3 {

using namespace winui;

namespace {


// Each menu row stores one of these values in menuActions at the same index as the row. Zero marks
// a separator. Initialize, Initialize sequencer, Export/Import and separators are not handled in
// RunEditorMenuAction, so they reach RunDialogMenuAction.
enum EditorMenuAction : int32_t {
    kSeparatorRow = 0,
    kInitialize = 1,
    kInitializeSequencer = 2,
    kCopySlot = 3,
    kPasteSlot = 4,
    kBypassOutputs = 5,
    kMidiLearn = 6,
    kExportImport = 7,
    kSettings = 8,
    kAbout = 9,
};

// symlink_status does not follow links, so a dangling link at the clipboard path still counts as
// present. An empty path, or any error from the query, gives false. The result enables or greys
// the Paste row.
bool slotClipboardExists() {
    const std::filesystem::path path = slotClipboardPath();
    if (path.empty()) return false;
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

} // namespace

// The first track's accent is clamped to the 24-bit RGB range. For example, -5 becomes 0 and
// 0x1000000 becomes 0xFFFFFF. Without a present sequencer that has tracks, the shared drums colour
// from preferences is used.
int32_t KepSampleEditorViewWin::CurrentSequencerColour() const {
    if (model.sequencerPresent && !model.sequencer.tracks.empty())
        return std::clamp<int32_t>(model.sequencer.tracks.front().accentColor, 0, 0xFFFFFF);
    return preferences.drums_shared_color_hex;
}

// Items and menuActions are rebuilt together, so the row index that OnMenuChoice later receives
// picks the matching action. A pending slot copy is cancelled before the menu appears.
void KepSampleEditorViewWin::ShowContextMenu() {
    if (dropdownList == nullptr) return;
    CancelSlotCopyMode();
    menuActions.clear();
    std::vector<DropdownList::Item> items;
    // Every row, separators included, pushes exactly one item and one action. This keeps the two
    // vectors the same length.
    auto row = [&](std::string label, int32_t action, bool enabled = true, bool checked = false) {
        DropdownList::Item item;
        item.label = std::move(label);
        item.enabled = enabled;
        item.checked = checked;
        items.push_back(std::move(item));
        menuActions.push_back(action);
    };
    auto separator = [&] {
        DropdownList::Item item;
        item.separator = true;
        item.enabled = false;
        items.push_back(std::move(item));
        menuActions.push_back(kSeparatorRow);
    };
    // The slot index is zero-based, but the labels show it one-based, so index 2 reads "slot 3".
    const int slotNumber = model.currentSlotIndex + 1;
    row("Initialize", kInitialize);
    if (model.useSequencer) row("Initialize sequencer", kInitializeSequencer);
    separator();
    row("Copy slot " + std::to_string(slotNumber), kCopySlot);
    row("Paste into slot " + std::to_string(slotNumber), kPasteSlot, slotClipboardExists());
    separator();
    row(midiLearnActive ? "Exit MIDI Learn" : "MIDI Learn", kMidiLearn, true, midiLearnActive);
    const bool routed = std::any_of(model.document.slots.begin(), model.document.slots.end(),
                                    [](const EditorSlot& s) { return s.output != 0; });
    // The bypass row appears only while some slot is routed away from output 0, or while bypass is
    // already on, so the user can still switch it off.
    if (routed || bypassIndividualOutputs) {
        separator();
        row("Bypass individual outputs", kBypassOutputs, true, bypassIndividualOutputs);
    }
    separator();
    // The index is taken before the push, so it is the Export/Import row itself. Without the
    // sequencer and without routing, that is row 7: Initialize, separator, Copy, Paste, separator,
    // MIDI Learn, separator, then this row.
    exportImportRow = static_cast<int>(items.size());
    row("Export/Import  >", kExportImport);
    // Picking this row keeps the list open, so ShowExportImportMenu can attach its submenu at
    // exportImportRow.
    items.back().keepOpen = true;
    separator();
    row("Settings", kSettings);
    row("About", kAbout);

    menuPurpose = kEditorMenu;
    dropdownList->SetAccent(ui::Color::fromRGBA32(0xBCB6A3FF));
    DropdownList::Options options;
    options.width = 200;
    options.xOffset = -168;
    dropdownList->SetItems(CRect(982, 11, 1014, 39), std::move(items), options);
}

// The purpose is reset to 0 before dispatch. A second choice without a newly opened menu then
// falls to the default case and does nothing. A handler that opens another menu sets a fresh
// purpose.
void KepSampleEditorViewWin::OnMenuChoice(int row) {
    const int purpose = std::exchange(menuPurpose, 0);
    switch (purpose) {
    case kLaunchResolutionMenu_: ApplyLaunchResolutionChoice(row); return;
    case kStepResolutionMenu: ApplyResolutionChoice(row); return;
    case kPlayModeMenu: ApplyPlayModeChoice(row); return;
    case kControlTargetMenu_: ApplyControlTargetChoice(row); return;
    case kEditorMenu:
        // Out-of-range rows are ignored rather than indexing menuActions.
        if (row >= 0 && static_cast<size_t>(row) < menuActions.size()) RunEditorMenuAction(menuActions[static_cast<size_t>(row)]);
        return;
    case kZoomMenuPurpose: {
        constexpr int levels = static_cast<int>(std::size(kEditorZoomLevels));
        // Rows below the level count pick a zoom, for example 125 gives a scale of 1.25. The row
        // equal to the count does nothing. Later rows pick themes: with 5 levels, row 7 selects
        // settingsMenuThemes[1].
        if (row >= 0 && row < levels) {
            SetZoomLevel(kEditorZoomLevels[row] / 100.0);
        } else if (row > levels && row - levels - 1 < static_cast<int>(settingsMenuThemes.size())) {
            themes.SelectTheme(settingsMenuThemes[static_cast<size_t>(row - levels - 1)]);
        }
        return;
    }
    default: return;
    }
}

void KepSampleEditorViewWin::RunEditorMenuAction(int32_t action) {
    switch (action) {
    case kCopySlot: model.CopySlotToClipboard(); return;
    case kPasteSlot: model.PasteSlotFromClipboard(); return;
    case kBypassOutputs: ToggleBypassIndividualOutputs(); return;
    case kMidiLearn: ToggleMidiLearn(); return;
    case kSettings: OpenSettingsDialog(); return;
    case kAbout: ShowAboutDialog(); return;
    // This covers actions not listed above, including separator rows, which are disabled in the
    // list.
    default: RunDialogMenuAction(action); return;
    }
}

// The engine receives the new state as 1 or 0, but only when the hook exists. The local flag and
// the status line change either way.
void KepSampleEditorViewWin::ToggleBypassIndividualOutputs() {
    bypassIndividualOutputs = !bypassIndividualOutputs;
    const KepVst3EngineHooks& h = model.hooks;
    if (h.setBypassIndividualOutputs != nullptr) h.setBypassIndividualOutputs(h.engine, bypassIndividualOutputs ? 1 : 0);
    ShowLastChanged("BYPASS INDIVIDUAL OUTS", bypassIndividualOutputs ? "ON" : "OFF");
}

void KepSampleEditorViewWin::OpenSettingsDialog() {
    if (settingsDialog == nullptr) return;
    // The theme file is reloaded, the old theme message is cleared and the theme part is synced
    // before opening, so the dialog shows the current themes.
    ReloadThemeFile(false);
    themes.themeMessage.clear();
    SyncSettingsTheme();
    // The panel offers no colour or width control, so only the theme part is shown.
    settingsDialog->Open();
}

void KepSampleEditorViewWin::ShowAboutDialog() {
    if (aboutDialog != nullptr) aboutDialog->Show("version ?");
}

} // namespace kep::vst3
