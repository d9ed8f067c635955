// The drawn editor's alerts, confirmations and prompts, in an editor opened headless: what runs
// on each answer, the prompt field's place and focus, and requests that replace each other.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/Keys.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "DrawnEditorTestSupport.h"

namespace kep::vst3::winui {
namespace {

// Both accessors dereference view pointers and assume the editor built the dialog and the prompt
// field; the first test asserts that modalDialog is non-null.
struct AlertEditor : test::OpenEditor {
    ModalDialog& dialog() { return *view->modalDialog; }
    TextEdit& field() { return *view->promptField; }
    ui::Point centreOf(const CRect& r) const { return r.getCenter(); }
};

// Each answer gets a fresh editor, so no state carries over between cases. All six answers close
// the dialog, but only an OK click or Return runs the callback.
TEST(DrawnEditorAlerts, ConfirmationRunsOnlyWhenAccepted) {
    enum class Answer { outside, close, cancel, escape, accept, returnKey };
    struct Case {
        Answer answer;
        bool runs;
    };
    for (const Case c : {Case{Answer::outside, false}, Case{Answer::close, false}, Case{Answer::cancel, false},
                         Case{Answer::escape, false}, Case{Answer::accept, true}, Case{Answer::returnKey, true}}) {
        AlertEditor editor;
        ASSERT_NE(editor.view->modalDialog, nullptr);
        int runs = 0;
        editor.view->AskConfirm("Delete preset", "Delete \"Kit\" ?", "Delete", [&] { ++runs; });
        ASSERT_TRUE(editor.dialog().shown);
        EXPECT_EQ(editor.dialog().okLabel, "Delete");
        // The layout is computed once, and each click aims at the centre of one of its rectangles.
        // The point (4, 4) near the corner stands for a click outside the box.
        const ModalDialog::Layout layout = editor.dialog().ComputeLayout();
        editor.headless().renderAll();
        switch (c.answer) {
        case Answer::outside: editor.headless().click({4, 4}); break;
        case Answer::close: editor.headless().click(editor.centreOf(layout.close)); break;
        case Answer::cancel: editor.headless().click(editor.centreOf(layout.cancel)); break;
        case Answer::escape: editor.headless().pressKey(ui::Keys::Escape); break;
        case Answer::accept: editor.headless().click(editor.centreOf(layout.ok)); break;
        case Answer::returnKey: editor.headless().pressKey(ui::Keys::Return); break;
        }
        // Streaming the enum as an int names the failing case in the output.
        EXPECT_FALSE(editor.dialog().shown) << static_cast<int>(c.answer);
        EXPECT_EQ(runs, c.runs ? 1 : 0) << static_cast<int>(c.answer);
    }
}

TEST(DrawnEditorAlerts, PromptThatNeedsTextEnablesOkAsItIsTyped) {
    AlertEditor editor;
    std::string got;
    int calls = 0;
    // The final `true` requires text. Because the initial text is empty, OK starts disabled until
    // something is typed.
    editor.view->AskPrompt("New folder", "Folder name:", "Create", "", [&](const std::string& text) {
        got = text;
        ++calls;
    }, true);
    ASSERT_TRUE(editor.dialog().shown);
    EXPECT_FALSE(editor.dialog().okEnabled);
    // The field lies over the dialog's field frame, takes clicks and has the focus.
    EXPECT_TRUE(editor.field().isVisible());
    // The field's rectangle must equal the layout's text-field rectangle exactly.
    EXPECT_EQ(editor.field().getViewSize(), editor.dialog().ComputeLayout().textField);
    EXPECT_TRUE(editor.field().isEditing());

    // Typing enables OK, so Return accepts and passes the typed text once.
    editor.headless().type("Drums");
    editor.headless().pressKey(ui::Keys::Return);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, "Drums");
    EXPECT_FALSE(editor.dialog().shown);
    // After the answer the field is put away.
    EXPECT_FALSE(editor.field().isVisible());
    EXPECT_FALSE(editor.field().isEditing());
    EXPECT_FALSE(editor.field().getMouseEnabled());
}

TEST(DrawnEditorAlerts, ClearingARequiredTextKeepsThePromptOpen) {
    AlertEditor editor;
    int calls = 0;
    editor.view->AskPrompt("Rename", "Name:", "OK", "Kit", [&](const std::string&) { ++calls; }, true);
    EXPECT_TRUE(editor.dialog().okEnabled);
    // Selecting all and deleting empties "Kit". Return is then ignored because OK is disabled
    // again.
    editor.field().field().selectAll();
    editor.headless().pressKey(ui::Keys::BackSpace);
    editor.headless().pressKey(ui::Keys::Return);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(editor.dialog().shown);
    EXPECT_FALSE(editor.dialog().okEnabled);
}

// A second prompt replaces the first and shows "Two". The alert then replaces that prompt, hides
// its field and enables OK. Answering the alert runs neither prompt callback.
TEST(DrawnEditorAlerts, ANewRequestReplacesTheOpenOne) {
    AlertEditor editor;
    int prompted = 0;
    editor.view->AskPrompt("Rename", "Name:", "OK", "One", [&](const std::string&) { ++prompted; }, false);
    editor.view->AskPrompt("Rename", "Name:", "OK", "Two", [&](const std::string&) { ++prompted; }, false);
    EXPECT_EQ(editor.field().getText(), "Two");
    editor.view->ShowAlert("Import truncated", "Slots are limited to 30 seconds each.");
    EXPECT_EQ(editor.dialog().kind, ModalDialog::Alert);
    EXPECT_FALSE(editor.field().isVisible());
    EXPECT_TRUE(editor.dialog().okEnabled);
    editor.headless().pressKey(ui::Keys::Return);
    EXPECT_FALSE(editor.dialog().shown);
    EXPECT_EQ(prompted, 0);
}

TEST(DrawnEditorAlerts, HidingTheSequencerFitsTheDialogAndItsField) {
    AlertEditor editor;
    editor.view->AskPrompt("Rename", "Name:", "OK", "Kit", [](const std::string&) {}, false);
    // With the sequencer hidden, the dialog is resized to 1024 x 335, and the field follows the
    // new layout rather than keeping its old place.
    editor.view->setUseSequencer(false);
    editor.view->ApplySequencerVisibility();
    EXPECT_EQ(editor.dialog().getViewSize(), CRect(0, 0, 1024, 335));
    EXPECT_EQ(editor.field().getViewSize(), editor.dialog().ComputeLayout().textField);
}

} // namespace
} // namespace kep::vst3::winui
