// The drawn editor's top bar in an editor opened headless: its controls and tags, the settings
// menu behind the logo, and undo and redo with their chips.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Theme/ThemeLibrary.h"
#include "vst3/winui/Widgets/TopBarChip.h"
#include "DrawnEditorTestSupport.h"

namespace kep::vst3::winui {
namespace {

using test::OpenEditor;

TEST(DrawnEditorTopBar, ChipsCarryTheirTagsAndStartStates) {
    OpenEditor editor;
    struct Case {
        TopBarChip* chip;
        int32_t tag;
        std::string label;
        bool visible;
    };
    KepSampleEditorViewWin& v = *editor.view;
    // Without an engine the editor opens without the sequencer, so the step-record chip is hidden.
    const Case cases[] = {
        {v.midiToSlotChip, 5007, "", true},       {v.undoChip, 5003, "", true},
        {v.redoChip, 5004, "", true},             {v.soloClearChip, 5015, "S", false},
        {v.midiLearnExitChip, 5012, "Exit MIDI Learn", false}, {v.stepRecordChip, 5006, "Rec", false},
        {v.sequencerChip, 5005, "Sequencer", true}, {v.presetLibraryChip, 5000, "Presets", true},
        {v.saveChip, 5001, "Save", true},         {v.contextMenuChip, 5002, "", true},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.chip, nullptr) << c.tag;
        EXPECT_EQ(c.chip->getTag(), c.tag);
        EXPECT_EQ(c.chip->label, c.label);
        EXPECT_EQ(c.chip->isVisible(), c.visible) << c.tag;
    }
    EXPECT_TRUE(v.undoChip->dimmed);
    EXPECT_TRUE(v.redoChip->dimmed);
}

TEST(DrawnEditorTopBar, SettingsMenuChecksTheNearestZoomAndTheInstalledTheme) {
    OpenEditor editor;
    struct Case {
        double zoom;
        int level;
    };
    for (const Case c : {Case{1.1, 100}, Case{1.125, 100}, Case{1.9, 200}, Case{1.4, 150}, Case{0.85, 100}}) {
        editor.view->zoom = c.zoom;
        EXPECT_EQ(editor.view->NearestZoomLevel(), c.level) << c.zoom;
    }
    editor.view->zoom = 1.9;
    editor.view->ShowSettingsMenu();
    DropdownList& list = *editor.view->dropdownList;
    ASSERT_TRUE(list.open);
    ASSERT_EQ(list.items.size(), 6 + allThemes().size());
    EXPECT_EQ(list.items[0].label, "100%");
    EXPECT_EQ(list.items[4].label, "200%");
    EXPECT_TRUE(list.items[4].checked);
    EXPECT_FALSE(list.items[0].checked);
    EXPECT_TRUE(list.items[5].separator);
    EXPECT_EQ(editor.view->menuPurpose, KepSampleEditorViewWin::kZoomMenuPurpose);
    int checkedThemes = 0;
    for (size_t i = 6; i < list.items.size(); ++i) checkedThemes += list.items[i].checked ? 1 : 0;
    EXPECT_EQ(checkedThemes, 1);

    // A zoom pick applies within the limits.
    editor.view->OnMenuChoice(1);
    EXPECT_DOUBLE_EQ(editor.view->zoom, 1.25);
}

TEST(DrawnEditorTopBar, UndoAndRedoStepThroughTheHistory) {
    OpenEditor editor;
    KepSampleEditorViewWin& v = *editor.view;
    double now = 1000;
    v.model.nowMs = [&] { return now; };
    v.model.document.preset_name = "One";
    v.model.SamplerParamsChanged();
    EXPECT_FALSE(v.undoChip->dimmed);
    EXPECT_TRUE(v.redoChip->dimmed);

    v.Undo();
    EXPECT_EQ(v.model.document.preset_name, "New Preset");
    EXPECT_TRUE(v.undoChip->dimmed);
    EXPECT_FALSE(v.redoChip->dimmed);
    // At the first entry nothing changes.
    v.Undo();
    EXPECT_EQ(v.model.undo.index(), 0u);

    v.Redo();
    EXPECT_EQ(v.model.document.preset_name, "One");
    EXPECT_TRUE(v.redoChip->dimmed);

    // An edit right after an undo starts a new entry rather than merging.
    v.Undo();
    now += 10;
    v.model.document.preset_name = "Two";
    v.model.SamplerParamsChanged();
    EXPECT_EQ(v.model.undo.entries().size(), 2u);
    EXPECT_EQ(v.model.undo.index(), 1u);
}

} // namespace
} // namespace kep::vst3::winui
