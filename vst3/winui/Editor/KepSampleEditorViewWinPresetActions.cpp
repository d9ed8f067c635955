// The drawn editor's side of the preset browser and of the Export/Import submenu: loading, saving
// under a typed name, library folders, deleting presets, and the four transfer actions. The file
// work is the preset library's and the transfer's; the editor hands them its views.

#include <string>
#include <utility>
#include <vector>

#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/PresetBrowser.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/KepSampleEditorViewWinDialogActions.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "vst3/winui/Files/PresetLibrary.h"
#include "vst3/winui/Files/PresetTransfer.h"

namespace kep::vst3 {

using namespace winui;

namespace {
// This is the width of the Export/Import submenu passed to OpenSubmenu.
constexpr double kSubmenuWidth = 220;
} // namespace

// This and the following one-line members forward to the preset library, which owns the browser
// state and the file work.
void KepSampleEditorViewWin::TogglePresetBrowser(int mode) { presetLibrary().TogglePresetBrowser(mode); }

void KepSampleEditorViewWin::RefreshPresetBrowser(bool open) { presetLibrary().RefreshPresetBrowser(open); }

// Unlike the other forwarders, this reaches the library through the library member of
// dialogActions_ directly.
std::string KepSampleEditorViewWin::PresetNameFromBrowser() const {
    return dialogActions_->library.PresetNameFromBrowser();
}

void KepSampleEditorViewWin::SelectPresetFolder(int row) { presetLibrary().SelectPresetFolder(row); }

void KepSampleEditorViewWin::ActivatePresetEntry(int row) { presetLibrary().ActivatePresetEntry(row); }

bool KepSampleEditorViewWin::LoadPresetFile(const std::filesystem::path& file) {
    return presetLibrary().LoadPresetFile(file);
}

void KepSampleEditorViewWin::SavePresetToLibrary() { presetLibrary().SavePresetToLibrary(); }

void KepSampleEditorViewWin::UseDefaultPresetName() { presetLibrary().UseDefaultPresetName(); }

void KepSampleEditorViewWin::CreatePresetFolder() { presetLibrary().CreatePresetFolder(); }

void KepSampleEditorViewWin::DeletePresetFolder(int row) { presetLibrary().DeletePresetFolder(row); }

void KepSampleEditorViewWin::DeletePresetFromBrowser(int row) { presetLibrary().DeletePresetFromBrowser(row); }

void KepSampleEditorViewWin::PresetNameEdited() { presetLibrary().PresetNameEdited(); }

void KepSampleEditorViewWin::LayoutPresetNameField() {
    TextEdit* field = presetNameField;
    if (field == nullptr) return;
    // The name field exists only while the browser is shown in save mode. It is then placed at the
    // name rectangle from the browser's current layout. In every other state it is hidden.
    if (presetBrowser != nullptr && presetBrowser->IsShown() && presetBrowser->IsSaveMode()) {
        field->showAt(presetBrowser->ComputeLayout().nameField);
    } else {
        field->hideField();
    }
}

// presetMenuActions holds one action per submenu row, at the same index as the row. The separator
// row is disabled, so it cannot be picked.
void KepSampleEditorViewWin::ShowExportImportMenu() {
    if (dropdownList == nullptr) return;
    presetMenuActions.clear();
    std::vector<DropdownList::Item> items;
    const auto add = [&](const char* label, int32_t action) {
        DropdownList::Item item;
        item.label = label;
        item.enabled = action != PresetTransfer::kSeparator;
        item.separator = action == PresetTransfer::kSeparator;
        items.push_back(std::move(item));
        presetMenuActions.push_back(action);
    };
    add("Export current preset", PresetTransfer::kExportCurrent);
    add("Export all presets", PresetTransfer::kExportAll);
    add("", PresetTransfer::kSeparator);
    add("Import one preset", PresetTransfer::kImportOne);
    add("Import all presets", PresetTransfer::kImportAll);
    // The submenu opens beside the Export/Import row whose index ShowContextMenu recorded. It must
    // therefore follow a ShowContextMenu that set exportImportRow.
    dropdownList->OpenSubmenu(exportImportRow, std::move(items), kSubmenuWidth);
}

void KepSampleEditorViewWin::OnExportImportChoice(int row) {
    // Rows outside the list are ignored. A separator row maps to kSeparator and falls to the
    // default case.
    if (row < 0 || static_cast<size_t>(row) >= presetMenuActions.size()) return;
    switch (presetMenuActions[static_cast<size_t>(row)]) {
    case PresetTransfer::kExportCurrent: ExportCurrentPreset(); break;
    case PresetTransfer::kExportAll: ExportAllPresets(); break;
    case PresetTransfer::kImportOne: ImportOnePreset(); break;
    case PresetTransfer::kImportAll: RunImportAllPresetsDialog(); break;
    default: break;
    }
}

// These four forward to the preset transfer, which does the export and import work.
void KepSampleEditorViewWin::ExportCurrentPreset() { presetTransfer().ExportCurrentPreset(); }

void KepSampleEditorViewWin::ExportAllPresets() { presetTransfer().ExportAllPresets(); }

void KepSampleEditorViewWin::ImportOnePreset() { presetTransfer().ImportOnePreset(); }

void KepSampleEditorViewWin::RunImportAllPresetsDialog() { presetTransfer().RunImportAllPresetsDialog(); }

} // namespace kep::vst3
