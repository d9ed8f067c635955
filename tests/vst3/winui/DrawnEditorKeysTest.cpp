// Keys in the drawn editor: Escape and Return act on the top-most open overlay, repeats are
// ignored, Escape leaves MIDI learn when nothing is open, arrows pass while a dialog is modal.

#include <gtest/gtest.h>

#include "ui/Keys.h"
#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Dialogs/SceneEditorDialog.h"
#include "vst3/winui/Dialogs/SettingsDialog.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "DrawnEditorTestSupport.h"

namespace kep::vst3::winui {
namespace {

using test::DrawnEditor;

bool key(KepSampleEditorViewWin& v, uint32_t keysym, bool repeat = false) {
    ui::KeyEvent event;
    event.keysym = keysym;
    event.repeat = repeat;
    return v.OnKeyboardEvent(event);
}

TEST(DrawnEditorKeys, EscapeClosesTheTopMostOverlayOnly) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    v.OpenSettingsDialog();
    v.ShowContextMenu();
    ASSERT_TRUE(v.dropdownList->open);
    EXPECT_FALSE(key(v, ui::Keys::Escape, true));  // a held key repeats: ignored
    EXPECT_TRUE(v.dropdownList->open);
    EXPECT_TRUE(key(v, ui::Keys::Escape));
    EXPECT_FALSE(v.dropdownList->open);
    EXPECT_EQ(v.menuPurpose, 0);
    EXPECT_TRUE(v.settingsDialog->shown);
    EXPECT_TRUE(key(v, ui::Keys::Escape));
    EXPECT_FALSE(v.settingsDialog->shown);
    EXPECT_FALSE(key(v, ui::Keys::Escape));

    // Nothing open in MIDI learn: Escape leaves it, Return does not.
    v.ToggleMidiLearn();
    EXPECT_FALSE(key(v, ui::Keys::Return));
    EXPECT_TRUE(v.midiLearnActive);
    EXPECT_TRUE(key(v, ui::Keys::Escape));
    EXPECT_FALSE(v.midiLearnActive);
}

TEST(DrawnEditorKeys, ReturnConfirmsTheSceneEditorAndThePrompt) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    v.OpenSceneEditor(0);
    v.sceneNameField->setText("Chorus");
    EXPECT_TRUE(key(v, ui::Keys::KP_Enter));
    EXPECT_FALSE(v.sceneEditorDialog->shown);
    EXPECT_EQ(e.model().sequencer.chordPresets[0].name, "Chorus");

    bool ran = false;
    v.AskPrompt("Name", "Name:", "OK", "", [&](const std::string&) { ran = true; }, true);
    EXPECT_FALSE(key(v, ui::Keys::Down));  // arrows pass while the dialog is modal
    EXPECT_TRUE(key(v, ui::Keys::Return));  // OK disabled: consumed, nothing runs
    EXPECT_FALSE(ran);
    EXPECT_TRUE(v.modalDialog->shown);
    EXPECT_TRUE(key(v, ui::Keys::Escape));
    EXPECT_FALSE(v.modalDialog->shown);
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace kep::vst3::winui
