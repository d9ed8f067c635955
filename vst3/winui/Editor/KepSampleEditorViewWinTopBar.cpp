// The drawn editor's top bar: the logo with the settings menu behind it, the last-changed note,
// the preset name and size, master volume, undo and redo, and the chips of the bar's right half.

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Font.h"
#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/SettingsDialog.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Theme/ThemeLibrary.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/ClickHotspot.h"
#include "vst3/winui/Widgets/LastChangedLabel.h"
#include "vst3/winui/Widgets/LogoMark.h"
#include "vst3/winui/Widgets/MiniKnob.h"
#include "vst3/winui/Widgets/PadButton.h"
#include "vst3/winui/Widgets/TextButton.h"
#include "vst3/winui/Widgets/TextLabel.h"
#include "vst3/winui/Widgets/TopBarChip.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// The logo's clickable area, also passed to the dropdown as its anchor, so the settings menu opens
// against the logo.
const CRect kLogoHotspot{17, 5, 112, 45};

} // namespace

// Adds every top-bar widget to frame_ and does nothing without a frame; each chip gets this view
// and its own tag, and the returned widgets are kept in members for later updates.
void KepSampleEditorViewWin::BuildTopBar() {
    if (frame_ == nullptr) return;
    const ThemePalette& palette = themes.palette();
    // The frame takes the unique_ptr; what add returns is kept in members such as lastChangedLabel
    // and presetNameButton.
    auto add = [this](auto view) { return frame_->add(std::move(view)); };

    add(MakeTextLabel(CRect(6, 0, 120, 8), "win48", ui::Font::named("Michroma", 6), ui::Color::fromRGBA32(0x9A9EA5FF)));
    auto logo = std::make_unique<LogoMark>(CRect(17, 16, 86.8625792, 34), palette.color(PaletteKey::topbarLogo));
    // The logo takes no mouse input itself; the ClickHotspot added next covers it and the space
    // around it and opens the settings menu.
    logo->setMouseEnabled(false);
    add(std::move(logo));
    add(std::make_unique<ClickHotspot>(kLogoHotspot, [this] { ShowSettingsMenu(); }));
    lastChangedLabel = add(std::make_unique<LastChangedLabel>(CRect(20, 35, 230, 49)));

    auto chip = [&](const CRect& rect, int32_t tag, const std::string& label, int32_t kind) {
        return add(std::make_unique<TopBarChip>(rect, this, tag, label, kind, palette));
    };
    midiToSlotChip = chip(CRect(128, 11, 164, 39), 5007, "", TopBarChip::kKeyboard);
    midiToSlotChip->litWhenOn = true;

    auto name = std::make_unique<TextButton>(CRect(185.34, 11, 490.34, 39), this, 5013, palette);
    name->setFont(ui::Font::named("Segoe UI Semibold", 12));
    name->textColor = palette.color(PaletteKey::topbarText);
    name->pressedTextColor = palette.color(PaletteKey::topbarLogo);
    // The button starts in its unpressed colour; pressedTextColor is the logo colour.
    name->setFontColor(name->textColor);
    name->setHoriAlign(kLeftText);
    presetNameButton = add(std::move(name));

    presetSizeLabel = add(MakeTextLabel(CRect(185.34, 35, 395.34, 49), "", ui::Font::named("Segoe UI Semibold", 8),
                                        palette.color(PaletteKey::topbarTextAccent)));

    // The knob's range is 0 to 1000, and it is set to 0 here.
    auto volume = std::make_unique<MiniKnob>(CRect(510, 17, 526, 33), this, 5008);
    volume->setMin(0);
    volume->setMax(1000);
    volume->setValue(0);
    masterVolumeKnob = add(std::move(volume));

    // Undo and redo start dimmed, but the last two lines of this method overwrite that with the
    // model's history.
    undoChip = chip(CRect(546, 11, 578, 39), 5003, "", TopBarChip::kUndo);
    undoChip->dimmed = true;
    redoChip = chip(CRect(588, 11, 620, 39), 5004, "", TopBarChip::kRedo);
    redoChip->dimmed = true;

    // This chip and the MIDI Learn exit chip below both end at x = 490, over the right end of the
    // preset name button, and both start hidden.
    soloClearChip = chip(CRect(458, 11, 490, 39), 5015, "S", TopBarChip::kNone);
    soloClearChip->useOwnOnColors = true;
    soloClearChip->onColor = palette.color(PaletteKey::topbarSolo);
    soloClearChip->onTextColor = palette.color(PaletteKey::buttonActiveText);
    // With its own on colours and on set to true, the chip draws in the palette's solo colour
    // whenever it is shown.
    soloClearChip->on = true;
    soloClearChip->setVisible(false);

    midiLearnExitChip = chip(CRect(374, 11, 490, 39), 5012, "Exit MIDI Learn", TopBarChip::kNone);
    midiLearnExitChip->litWhenOn = true;
    midiLearnExitChip->on = true;
    midiLearnExitChip->setVisible(false);

    // From here the chips run left to right with 10 px gaps: Rec 630–690, Sequencer 700–788,
    // Presets 798–886, Save 896–972, menu 982–1014.
    stepRecordChip = chip(CRect(630, 11, 690, 39), 5006, "Rec", TopBarChip::kDot);
    stepRecordChip->litWhenOn = true;
    sequencerChip = chip(CRect(700, 11, 788, 39), 5005, "Sequencer", TopBarChip::kNone);
    presetLibraryChip = chip(CRect(798, 11, 886, 39), 5000, "Presets", TopBarChip::kNone);
    saveChip = chip(CRect(896, 11, 972, 39), 5001, "Save", TopBarChip::kSave);
    contextMenuChip = chip(CRect(982, 11, 1014, 39), 5002, "", TopBarChip::kMenu);
    // A rebuilt bar shows the history as it stands.
    undoChip->dimmed = model.undoButtonDimmed();
    redoChip->dimmed = model.redoButtonDimmed();
}

// Levels are percentages and zoom is a factor, so each level is divided by 100 before comparing;
// with levels 100 and 125 and zoom 1.1, the distances are 0.1 and 0.15, so 100 is returned.
int KepSampleEditorViewWin::NearestZoomLevel() const {
    int best = kEditorZoomLevels[0];
    double bestDistance = std::abs(kEditorZoomLevels[0] / 100.0 - zoom);
    for (int level : kEditorZoomLevels) {
        const double distance = std::abs(level / 100.0 - zoom);
        // On equal distance the lower level, met first, stays.
        if (distance < bestDistance - 1e-12) {
            best = level;
            bestDistance = distance;
        }
    }
    return best;
}

// Builds one list with the zoom levels first, then a disabled separator, then the themes in the
// order of settingsMenuThemes.
void KepSampleEditorViewWin::ShowSettingsMenu() {
    if (dropdownList == nullptr) return;
    // Opening the menu first ends any pending slot copy.
    CancelSlotCopyMode();
    const int checkedLevel = NearestZoomLevel();
    const ui::Color colour = ui::Color::fromRGBA32(0x1C1C20FF);

    std::vector<DropdownList::Item> items;
    for (int level : kEditorZoomLevels) {
        DropdownList::Item item;
        item.label = std::to_string(level) + "%";
        item.checked = level == checkedLevel;
        item.colour = colour;
        items.push_back(std::move(item));
    }
    DropdownList::Item separator;
    separator.separator = true;
    separator.enabled = false;
    separator.colour = colour;
    items.push_back(std::move(separator));

    // The theme list is kept in a member in the same order as the theme items that follow the
    // separator.
    settingsMenuThemes = allThemes();
    const std::optional<ThemeRecord> installed = findInstalledTheme(themes.currentTheme);
    for (const ThemeRecord& theme : settingsMenuThemes) {
        DropdownList::Item item;
        item.label = theme.name.empty() ? "untitled" : theme.name;
        // A theme is checked only if the current theme is found among the installed ones and the
        // library ids match; otherwise no theme is checked.
        item.checked = installed && theme.library_id == installed->library_id;
        item.colour = colour;
        items.push_back(std::move(item));
    }

    menuPurpose = kZoomMenuPurpose;
    dropdownList->SetAccent(ui::Color::fromRGBA32(0xBCB6A3FF));
    dropdownList->highlightText = ui::Color::fromRGBA32(0x111111FF);
    DropdownList::Options options;
    options.columns = 1;
    options.width = 160;
    dropdownList->SetItems(kLogoHotspot, std::move(items), options);
}

// A negative copySourceSlot means no copy is pending, so repeated calls do nothing; otherwise the
// copy chip is released and every slot pad is undimmed.
void KepSampleEditorViewWin::CancelSlotCopyMode() {
    if (copySourceSlot < 0) return;
    copySourceSlot = -1;
    if (copyChip != nullptr) {
        copyChip->setValue(0);
        copyChip->invalid();
    }
    for (PadButton* pad : slotPads) SetPadDimmed(pad, false);
}

void KepSampleEditorViewWin::SyncSettingsTheme() {
    if (settingsDialog == nullptr) return;
    const SettingsThemeInfo info = themes.settingsThemeInfo();
    // Passes the current theme's display name, whether it may be deleted, and its message to the
    // open settings dialog.
    settingsDialog->SetThemeInfo(info.displayName, info.deletable, info.message);
}

void KepSampleEditorViewWin::Undo() { model.Undo(); }

void KepSampleEditorViewWin::Redo() { model.Redo(); }

void KepSampleEditorViewWin::SetChipDimmed(TopBarChip* chip, bool dimmed) {
    // An unchanged state returns early, so no redraw is requested for nothing.
    if (chip == nullptr || chip->dimmed == dimmed) return;
    chip->dimmed = dimmed;
    chip->invalid();
}

void KepSampleEditorViewWin::SetPadDimmed(PadButton* pad, bool dimmed) {
    if (pad == nullptr || pad->dimmed == dimmed) return;
    pad->dimmed = dimmed;
    pad->invalid();
}

} // namespace kep::vst3
