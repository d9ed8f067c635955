// The modal box: message wrapping, layout of alerts, confirmations and prompts, the buttons' press
// tracking, accepting and dismissing, and the wheel it swallows.

#include <gtest/gtest.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Surface;
using Lines = std::vector<std::string>;

// Lines break at spaces once a line would pass 46 bytes, and a longer word stands on a line of its
// own. Newlines split paragraphs: blank lines inside are kept, trailing ones are dropped, and a
// leading one gives an empty first line.
TEST(WrapDialogText, BreaksAtSpacesWithin46Bytes) {
    const std::string word46(46, 'a');
    const std::string word60(60, 'b');
    struct Case {
        const char* name;
        std::string message;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"exactly 46", word46, {word46}},
        {"one more word moves", std::string(40, 'c') + " " + "dddddd", {std::string(40, 'c'), "dddddd"}},
        {"long word alone", "x " + word60 + " y", {"x", word60, "y"}},
        {"paragraphs and trailing newlines", "word\n\nsecond\n\n", {"word", "", "second"}},
        {"leading empty line stays", "\nword", {"", "word"}},
        {"double spaces keep an empty word", "a  b", {"a  b"}},
    };
    // Each case is traced by its name, so a failure names the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapDialogText(c.message), c.lines);
    }
}

struct ModalFixture {
    // A full-view dialog recording each accepted text and counting dismissals.
    ModalFixture() {
        dialog = s.add(std::make_unique<ModalDialog>(CRect{0, 0, 1024, 754}));
        dialog->onAccept = [this](std::string t) { accepted.push_back(t); };
        dialog->onDismiss = [this] { ++dismissed; };
    }
    Surface s;
    ModalDialog* dialog;
    std::vector<std::string> accepted;
    int dismissed = 0;
};

TEST(ModalDialog, StartsHiddenAndLetsEventsThrough) {
    ModalFixture f;
    EXPECT_FALSE(f.dialog->isVisible());
    MouseEvent e;
    e.left = true;
    // While hidden, the dialog neither handles a press nor consumes the wheel, so both reach
    // whatever lies beneath it.
    EXPECT_EQ(f.dialog->onMouseDown(e), kMouseEventNotHandled);
    MouseWheel w;
    w.deltaY = 1;
    f.dialog->onMouseWheelEvent(w);
    EXPECT_FALSE(w.consumed);
}

TEST(ModalDialog, BoxSizes) {
    struct Case {
        int32_t kind;
        const char* message;
        double height;
    };
    // An empty alert is 102 high and one message line makes it 134; a confirmation and a prompt
    // are sized as listed.
    for (const Case& c : std::vector<Case>{{ModalDialog::Alert, "", 102},
                                           {ModalDialog::Alert, "One line.", 134},
                                           {ModalDialog::Prompt, "Folder name:", 180},
                                           {ModalDialog::Confirm, "Two\nlines", 152}}) {
        SCOPED_TRACE(c.message);
        ModalFixture f;
        f.dialog->Configure(c.kind, "Title", c.message, "OK", "Cancel");
        const auto l = f.dialog->ComputeLayout();
        EXPECT_EQ(l.box.getWidth(), 360);
        EXPECT_EQ(l.box.getHeight(), c.height);
        // The 360-wide box is centred horizontally: (1024 − 360) / 2 = 332.
        EXPECT_EQ(l.box.left, (1024 - 360) / 2.0);
        EXPECT_EQ(l.ok.bottom, l.box.bottom - 18);
        // A button is 7 per label byte plus 32 wide: "OK" gives 46 and "Cancel" gives 74.
        EXPECT_EQ(l.ok.getWidth(), 7 * 2 + 32);
        EXPECT_EQ(l.cancel.isEmpty(), c.kind == ModalDialog::Alert);
        if (c.kind != ModalDialog::Alert) {
            EXPECT_EQ(l.cancel.right, l.ok.left - 16);
            EXPECT_EQ(l.cancel.getWidth(), 7 * 6 + 32);
        }
        EXPECT_EQ(l.textField.isEmpty(), c.kind != ModalDialog::Prompt);
    }
}

TEST(ModalDialog, OkAcceptsWithTheTextAndHides) {
    ModalFixture f;
    f.dialog->Configure(ModalDialog::Prompt, "New folder", "Folder name:", "Create", "Cancel");
    f.dialog->text = "Drums";
    // OK passes the current text to onAccept and hides the dialog without dismissing it.
    f.s.click(f.dialog->ComputeLayout().ok.getCenter());
    EXPECT_EQ(f.accepted, (std::vector<std::string>{"Drums"}));
    EXPECT_EQ(f.dismissed, 0);
    EXPECT_FALSE(f.dialog->shown);
    EXPECT_FALSE(f.dialog->isVisible());
}

TEST(ModalDialog, CloseCancelAndOutsideDismiss) {
    for (int where = 0; where < 3; ++where) {
        SCOPED_TRACE(where);
        ModalFixture f;
        f.dialog->Configure(ModalDialog::Confirm, "Delete preset", "Delete \"A\" ?", "Delete", "Cancel");
        const auto l = f.dialog->ComputeLayout();
        // 0 is the close button, 1 is Cancel, and 2 is a point outside the box; each one dismisses
        // once and accepts nothing.
        const CPoint p = where == 0 ? l.close.getCenter() : where == 1 ? l.cancel.getCenter() : CPoint{10, 10};
        f.s.click(p);
        EXPECT_EQ(f.dismissed, 1);
        EXPECT_TRUE(f.accepted.empty());
        EXPECT_FALSE(f.dialog->shown);
    }
}

TEST(ModalDialog, AlertHasNoCancelButton) {
    ModalFixture f;
    f.dialog->Configure(ModalDialog::Alert, "Import", "Done.", "OK", "Cancel");
    // Where a confirmation's cancel button would be, nothing is pressed.
    ModalFixture g;
    g.dialog->Configure(ModalDialog::Confirm, "Import", "Done.", "OK", "Cancel");
    // g is used only for where a confirmation lays out its Cancel button. On the alert that spot
    // presses nothing, and the dialog stays shown.
    f.s.press(g.dialog->ComputeLayout().cancel.getCenter());
    EXPECT_EQ(f.dialog->pressed, 0);
    f.s.release(g.dialog->ComputeLayout().cancel.getCenter());
    EXPECT_TRUE(f.dialog->shown);
    f.s.click(f.dialog->ComputeLayout().close.getCenter());
    EXPECT_EQ(f.dismissed, 1);
}

TEST(ModalDialog, ReleaseActsOnlyOverThePressedButton) {
    ModalFixture f;
    f.dialog->Configure(ModalDialog::Confirm, "T", "M", "OK", "Cancel");
    const auto l = f.dialog->ComputeLayout();
    f.s.press(l.cancel.getCenter());
    // Moving off the pressed button clears pressInside, and a release there does nothing.
    f.s.move({l.box.left + 5, l.box.top + 5});
    EXPECT_FALSE(f.dialog->pressInside);
    f.s.release({l.box.left + 5, l.box.top + 5});
    EXPECT_EQ(f.dismissed, 0);
    EXPECT_TRUE(f.dialog->shown);
    f.s.press(l.ok.getCenter());
    f.s.move({l.box.left + 5, l.box.top + 5});
    // Coming back over the pressed button sets pressInside again, so the release accepts.
    f.s.move(l.ok.getCenter());
    EXPECT_TRUE(f.dialog->pressInside);
    f.s.release(l.ok.getCenter());
    EXPECT_EQ(f.accepted.size(), 1u);
}

TEST(ModalDialog, DisabledOkBlocksAcceptance) {
    ModalFixture f;
    // Set before Configure, and still in force after it, as the checks below show.
    f.dialog->okEnabled = false;
    f.dialog->Configure(ModalDialog::Prompt, "New folder", "Folder name:", "Create", "Cancel");
    const auto l = f.dialog->ComputeLayout();
    f.s.press(l.ok.getCenter());
    EXPECT_EQ(f.dialog->pressed, 0);
    f.s.release(l.ok.getCenter());
    // Calling Accept directly is blocked too, not only the button press.
    f.dialog->Accept();
    EXPECT_TRUE(f.accepted.empty());
    EXPECT_TRUE(f.dialog->shown);
    f.s.render("modal-prompt-disabled");
    // The disabled OK label is drawn at half alpha on the dimmed fill.
    EXPECT_EQ(f.s.countPixels(l.ok, rgba(0xBCB6A3FF), 0.1), 0);
}

TEST(ModalDialog, SwallowsTheWheelWhileShown) {
    ModalFixture f;
    f.dialog->Configure(ModalDialog::Alert, "T", "M", "OK", "Cancel");
    // While shown, the wheel is consumed both outside the box and inside it.
    EXPECT_TRUE(f.s.wheel({10, 10}, 1));
    EXPECT_TRUE(f.s.wheel({500, 370}, -1));
}

TEST(ModalDialog, DrawsTitleMessageAndHighlightedOk) {
    ModalFixture f;
    f.dialog->Configure(ModalDialog::Confirm, "Delete theme", "Delete theme \"Night\" ?", "Delete", "Cancel");
    f.s.render("modal-confirm");
    const auto l = f.dialog->ComputeLayout();
    EXPECT_GT(f.s.countPixels(l.title, rgba(0xD7D9DDFF), 0.15), 10);
    EXPECT_GT(f.s.countPixels(l.message, rgba(0x6E7480FF), 0.1), 10);
    // The OK fill is the accent at 0.85 alpha mixed 15 % toward the box colour.
    EXPECT_TRUE(Surface::near(f.s.pixel(l.ok.left + 4, l.ok.top + 15), alphaTimes(rgba(0xBCB6A3FF), 0.85)
                                                                             .mixed(rgba(0x141518FF), 0.15)
                                                                             .withAlpha(1),
                              0.05));
    EXPECT_TRUE(Surface::near(f.s.pixel(l.cancel.left + 4, l.cancel.top + 15), rgba(0x16181CFF), 0.02));
    // A second request re-fills the open box.
    f.dialog->Configure(ModalDialog::Alert, "Saved", "", "OK", "Cancel");
    EXPECT_EQ(f.dialog->ComputeLayout().box.getHeight(), 102);
    EXPECT_TRUE(f.dialog->lines.empty());
}

} // namespace
} // namespace kep::vst3::winui
