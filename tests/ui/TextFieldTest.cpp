// The one-line text field driven by synthetic keys and clicks, with the clipboard in memory.

#include <gtest/gtest.h>

#include "platform/ManualRunLoop.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/HeadlessWindow.h"
#include "ui/Keys.h"
#include "ui/TextField.h"

namespace kep::ui {
namespace {

// The window is 300 by 60 points at pixel scale 2, the field sits at 10,10 and is 200 by 24, and
// each text change is recorded in changes.
class TextFieldTest : public ::testing::Test {
protected:
    TextFieldTest() : window({300, 60}, 2, loop) {
        test::registerTestFonts();
        field = window.root().emplace<TextField>();
        field->setFrame({10, 10, 200, 24});
        field->setStyle(TextStyle{Font::system(13), Color::white()});
        field->setOnChange([this](const std::string& t) { changes.push_back(t); });
        // The click at 100,20 falls inside the field's frame, so every test starts with the field
        // focused.
        window.click({100, 20});
    }
    // The x of a caret index in root points.
    double xOf(size_t index) { return 10 + 4 + TextLayout(field->text(), field->style()).caretX(index); }

    // Declared before the window, whose constructor takes the loop.
    platform::ManualRunLoop loop;
    HeadlessWindow window;
    TextField* field = nullptr;
    std::vector<std::string> changes;
};

TEST_F(TextFieldTest, TypesMovesAndDeletes) {
    ASSERT_TRUE(field->isFocused());
    window.type("Kick 808");
    EXPECT_EQ(field->text(), "Kick 808");
    // Each typed character changes the text once: eight characters give eight entries.
    EXPECT_EQ(changes.size(), 8u);
    EXPECT_EQ(field->caret(), 8u);
    // selStart equal to selEnd means a bare caret with nothing selected.
    struct Step {
        uint32_t key;
        Modifiers mods;
        const char* text;
        size_t selStart;
        size_t selEnd;
    } steps[] = {
        {Keys::Left, {}, "Kick 808", 7, 7},
        {Keys::Left, kControl, "Kick 808", 5, 5},
        {Keys::Left, kShift, "Kick 808", 4, 5},
        {Keys::Home, kShift, "Kick 808", 0, 5},
        {Keys::Right, {}, "Kick 808", 5, 5},  // collapses to the selection's end
        {Keys::BackSpace, {}, "Kick808", 4, 4},
        {Keys::Delete, {}, "Kick08", 4, 4},
        {Keys::End, {}, "Kick08", 6, 6},
        {Keys::BackSpace, kControl, "", 0, 0},
    };
    // Traced from caret 8: Left gives 7, Control-Left goes to the start of "808" at 5, Shift-Left
    // selects the space 4..5, Shift-Home grows that to 0..5, Right collapses to 5, BackSpace drops
    // the space, Delete the next 8, End goes to 6, and Control-BackSpace removes the whole
    // remaining word.
    for (const auto& s : steps) {
        // pressKey returns whether the key was handled.
        EXPECT_TRUE(window.pressKey(s.key, s.mods));
        EXPECT_EQ(field->text(), s.text) << s.key;
        EXPECT_EQ(field->selectionStart(), s.selStart) << s.key;
        EXPECT_EQ(field->selectionEnd(), s.selEnd) << s.key;
    }
    // A character made of several code points is deleted as one.
    window.type("e\xCC\x81");
    EXPECT_EQ(field->text(), "e\xCC\x81");
    // One BackSpace removes the e together with its combining mark.
    window.pressKey(Keys::BackSpace);
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, CopiesCutsAndPastesThroughTheClipboard) {
    window.type("snare");
    // Control-A is handled and selects the whole text.
    EXPECT_TRUE(window.pressKey(Keys::a, kControl));
    EXPECT_EQ(field->selectedText(), "snare");
    window.pressKey(Keys::c, kControl);
    EXPECT_EQ(window.memoryClipboard().text(), "snare");
    window.pressKey(Keys::End);
    window.pressKey(Keys::v, kControl);
    EXPECT_EQ(field->text(), "snaresnare");
    // Selects the first "snare"; cutting it leaves one copy in the field and puts it on the
    // clipboard.
    field->select(0, 5);
    window.pressKey(Keys::x, kControl);
    EXPECT_EQ(field->text(), "snare");
    EXPECT_EQ(window.memoryClipboard().text(), "snare");
    // Line breaks and tabs of pasted text become spaces; control characters are dropped.
    window.memoryClipboard().setText("two\nlines\there\x01!");
    field->selectAll();
    window.pressKey(Keys::v, kControl);
    // The line break and the tab became spaces and the \x01 vanished.
    EXPECT_EQ(field->text(), "two lines here!");
    // Nothing selected: copy leaves the clipboard alone; an empty clipboard pastes nothing.
    window.memoryClipboard().setText("kept");
    window.pressKey(Keys::c, kControl);
    EXPECT_EQ(window.memoryClipboard().text(), "kept");
    window.memoryClipboard().clear();
    window.pressKey(Keys::v, kControl);
    EXPECT_EQ(field->text(), "two lines here!");
}

TEST_F(TextFieldTest, ReturnAndEscapeGoToTheirHandlersOrOnward) {
    int submitted = 0, cancelled = 0;
    // Without handlers Return and Escape are not consumed and go on to other handlers.
    EXPECT_FALSE(window.pressKey(Keys::Return));
    EXPECT_FALSE(window.pressKey(Keys::Escape));
    field->setOnSubmit([&] { ++submitted; });
    field->setOnCancel([&] { ++cancelled; });
    EXPECT_TRUE(window.pressKey(Keys::Return));
    // The keypad's Enter submits as Return does, hence two submissions.
    EXPECT_TRUE(window.pressKey(Keys::KP_Enter));
    EXPECT_TRUE(window.pressKey(Keys::Escape));
    EXPECT_EQ(submitted, 2);
    EXPECT_EQ(cancelled, 1);
    // Tab and arrows up and down are left to others.
    EXPECT_FALSE(window.pressKey(Keys::Tab));
    EXPECT_FALSE(window.pressKey(Keys::Down));
}

TEST_F(TextFieldTest, PointerPlacesTheCaretAndSelects) {
    field->setText("open the pod bay doors");
    // Half a point right of index 5 still places the caret at 5, the nearest boundary.
    window.click({xOf(5) + 0.5, 20});
    EXPECT_EQ(field->caret(), 5u);
    EXPECT_FALSE(field->hasSelection());
    // Advancing the loop by a second separates the clicks, so the next one is not counted as part
    // of a double click.
    loop.advance(1);
    // Double click: the word; triple click: everything.
    window.click({xOf(10), 20});
    window.click({xOf(10), 20});
    EXPECT_EQ(field->selectedText(), "pod");
    window.click({xOf(10), 20});
    EXPECT_EQ(field->selectedText(), "open the pod bay doors");
    loop.advance(1);
    // Dragging selects from the press to the pointer.
    window.drag({xOf(0), 20}, {xOf(4), 20});
    EXPECT_EQ(field->selectedText(), "open");
    // Shift-click extends.
    loop.advance(1);
    // Shift keeps the earlier anchor at 0 and moves the other end to 8.
    window.click({xOf(8), 20}, kShift);
    EXPECT_EQ(field->selectedText(), "open the");
}

TEST_F(TextFieldTest, KeepsItsLengthLimitAndShowsThePlaceholder) {
    // The limit counts characters, not bytes, and also holds for setText.
    field->setMaxLength(4);
    window.type("abcdef");
    EXPECT_EQ(field->text(), "abcd");
    field->setText("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA4");  // five two-byte characters
    // Four two-byte characters, eight bytes, are kept and the fifth is cut off.
    EXPECT_EQ(field->text(), "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F");
    field->setMaxLength(0);
    field->setText("");
    field->setPlaceholder("Preset name");
    window.render();
    window.writePng(test::artefactFolder() / "textfield-placeholder.png");
    int inked = 0;
    // Samples a row every half point from x 14, the text's start by the same 10 plus 4 that xOf
    // uses; more than ten inked points show the placeholder was drawn in the empty field.
    for (double x = 14; x < 90; x += 0.5) {
        if (window.pixelAt({x, 22}).alpha > 0.2) ++inked;
    }
    EXPECT_GT(inked, 10);
}

TEST_F(TextFieldTest, TheCaretBlinksOnTheRunLoopWhileFocused) {
    window.render();
    auto caretColumn = [&] {
        int lit = 0;
        // x 14.25 lies on the caret at index 0 of the empty field.
        for (double y = 14; y < 30; y += 0.5) lit += window.pixelAt({14.25, y}).alpha > 0.5 ? 1 : 0;
        return lit;
    };
    EXPECT_GT(caretColumn(), 5);
    // After one blink interval the caret is hidden, so no pixel of its column is lit.
    loop.advance(TextField::kBlinkInterval);
    window.render();
    EXPECT_EQ(caretColumn(), 0);
    // Without focus the blink timer is removed, leaving the loop with no timers.
    window.root().setFocusedView(nullptr);
    EXPECT_EQ(loop.timerCount(), 0u);
}

} // namespace
} // namespace kep::ui
