// The sample browser: its title, the monitor level meter (drag, double click, wheel), the channel
// and audition buttons, the always-present back row, rows and scrolling.

#include <gtest/gtest.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Dialogs/LoadSampleDialog.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Surface;
using LoadRow = LoadSampleDialog::Row;
using LoadPart = LoadSampleDialog::Part;

// A dialog over a 1024×754 view, with each callback recorded as a string. onMonitorLevel writes
// the level back because later drags and wheels start from monitorLevel. Open(2) shows slot index
// 2, whose title reads "LOAD SAMPLE 3".
struct LoadFixture {
    LoadFixture() {
        dialog = s.add(std::make_unique<LoadSampleDialog>(CRect{0, 0, 1024, 754}));
        dialog->onMonitorLevel = [this](int level) {
            levels.push_back(level);
            dialog->monitorLevel = level;  // the editor writes the accepted level back
        };
        dialog->onToggleChannel = [this] { calls.push_back("channel"); };
        dialog->onToggleAudition = [this] { calls.push_back("audition"); };
        dialog->onUp = [this] { calls.push_back("up"); };
        dialog->onActivateEntry = [this](int i) { calls.push_back("entry " + std::to_string(i)); };
        dialog->onDeleteEntry = [this](int i) { calls.push_back("delete " + std::to_string(i)); };
        dialog->onRemoveFolder = [this](int i) { calls.push_back("remove " + std::to_string(i)); };
        dialog->onAddFolder = [this] { calls.push_back("add"); };
        dialog->onClose = [this] { calls.push_back("close"); };
        dialog->Open(2);
    }
    LoadSampleDialog::Layout layout() const { return dialog->ComputeLayout(); }
    // Two folder rows, then a file list of a "Kicks" row followed by `files` wav rows, so file row
    // 2 is "take 1.wav". The final true gives the back row a way up; the ButtonsRowsAndTheBackRow
    // test turns it off with false.
    void fill(int files) {
        std::vector<LoadRow> fo = {{"Recordings", "", true, false}, {"Samples", "", true, true}};
        std::vector<LoadRow> fi = {{"Kicks", "", true, false}};
        for (int i = 0; i < files; ++i) fi.push_back({"take " + std::to_string(i) + ".wav", "64 KB", false, true});
        dialog->SetRows(std::move(fo), std::move(fi), 0, "take 1.wav", "Kicks", true);
    }
    Surface s;
    LoadSampleDialog* dialog;
    std::vector<int> levels;
    std::vector<std::string> calls;
};

TEST(LoadSampleDialog, LevelTexts) {
    // Level 0 has no finite dB value and is shown as "-inf dB"; level 100 is 0.0 dB.
    EXPECT_EQ(LoadSampleDialog::LevelText(0), "-inf dB");
    EXPECT_EQ(LoadSampleDialog::LevelText(100), "0.0 dB");
    EXPECT_EQ(LoadSampleDialog::LevelText(71), "-3.0 dB");
    EXPECT_EQ(LoadSampleDialog::LevelText(50), "-6.0 dB");
}

TEST(LoadSampleDialog, MeterDragAsksForLevelsOnlyWhileAuditioning) {
    LoadFixture f;
    const CPoint meter = f.layout().meter.getCenter();
    f.s.press(meter);  // not auditioning: an ordinary press on nothing
    f.s.move({meter.x + 75, meter.y});
    f.s.release({meter.x + 75, meter.y});
    EXPECT_TRUE(f.levels.empty());
    f.dialog->auditionEnabled = true;
    f.dialog->monitorLevel = 50;
    f.s.press(meter);
    // The level follows the offset from the press point: horizontally 75 px gives +50, vertically
    // 120 px gives −50. From 50 that gives 100, held at 100 further right, and then 0 at (x + 0, y
    // + 120). Only changes are reported.
    f.s.move({meter.x + 75, meter.y});   // 75 to the right: +50
    f.s.move({meter.x + 150, meter.y});  // still 100: not asked again
    f.s.move({meter.x, meter.y + 120});  // 120 down: −50
    f.s.release({meter.x, meter.y + 120});
    EXPECT_EQ(f.levels, (std::vector<int>{100, 0}));
}

TEST(LoadSampleDialog, TwoQuickClicksOnTheMeterResetTo71) {
    LoadFixture f;
    f.dialog->auditionEnabled = true;
    f.dialog->monitorLevel = 30;
    const CPoint meter = f.layout().meter.getCenter();
    f.s.click(meter);
    // The second click comes 0.2 s after the first and counts as a double click. Level 71 is
    // reported once, and a single click reports nothing.
    f.s.loop.advance(0.2);
    f.s.window.pointerDown(meter);
    f.s.window.pointerUp(meter);
    EXPECT_EQ(f.levels, (std::vector<int>{71}));
    // After a double click the timestamp is cleared, so a third quick click starts a fresh count
    // instead of making another double.
    EXPECT_EQ(f.dialog->lastLevelClickMs, 0);
    f.s.loop.advance(0.1);  // a third click starts a new count
    f.s.window.pointerDown(meter);
    f.s.window.pointerUp(meter);
    EXPECT_EQ(f.levels.size(), 1u);
    EXPECT_GT(f.dialog->lastLevelClickMs, 0);
}

TEST(LoadSampleDialog, WheelOverTheMeterCarriesFractions) {
    LoadFixture f;
    f.dialog->auditionEnabled = true;
    f.dialog->monitorLevel = 50;
    const CPoint meter = f.layout().meter.getCenter();
    EXPECT_TRUE(f.s.wheel(meter, 1));
    // One notch from 50 gives 52 and keeps 1/12 as a remainder: a notch is 25/12 levels.
    EXPECT_EQ(f.levels, (std::vector<int>{52}));
    EXPECT_NEAR(f.dialog->wheelRemainder, 1.0 / 12, 1e-9);
    f.levels.clear();
    f.dialog->wheelRemainder = 0;
    // With Shift a notch is smaller, and the count starts from 52, the level written back above.
    // The fractions carry between notches, so one of the three notches reports no whole step.
    for (int i = 0; i < 3; ++i) f.s.wheel(meter, 1, false, ui::kShift);
    EXPECT_EQ(f.levels, (std::vector<int>{53, 54}));
    // Not auditioning: the wheel there does nothing, yet it is consumed.
    f.dialog->auditionEnabled = false;
    f.levels.clear();
    EXPECT_TRUE(f.s.wheel(meter, 5));
    // Even a zero wheel on the panel is consumed, so nothing behind the dialog scrolls.
    EXPECT_TRUE(f.s.wheel({f.layout().g.panel.left + 2, f.layout().g.panel.top + 2}, 0));
    EXPECT_TRUE(f.levels.empty());
}

TEST(LoadSampleDialog, ButtonsRowsAndTheBackRow) {
    LoadFixture f;
    f.fill(3);
    const auto l = f.layout();
    f.s.click(l.channel.getCenter());
    f.s.click(l.audition.getCenter());
    f.s.click(l.g.newButton.getCenter());
    f.s.click(l.g.backRow.getCenter());
    // Row 2 of the file list is "take 1.wav"; a click on the row activates it, and a click on its
    // cross deletes it.
    f.s.click(BrowserGeometry::RowRect(l.fileList, 2, 0).getCenter());
    f.s.click(BrowserGeometry::FileCross(l.fileList, BrowserGeometry::RowRect(l.fileList, 2, 0)).getCenter());
    f.s.click(f.layout().g.FolderCross(BrowserGeometry::RowRect(l.g.folderList, 1, 0)).getCenter());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"channel", "audition", "add", "up", "entry 2", "delete 2", "remove 1"}));
    // Without a way up the back row takes nothing.
    auto fo = f.dialog->folderRows;
    auto fi = f.dialog->fileRows;
    f.dialog->SetRows(std::move(fo), std::move(fi), 0, "", "", false);
    // With the last SetRows argument false, the back row hit-tests as the empty Part.
    EXPECT_EQ(f.dialog->HitTest(l.g.backRow.getCenter()), LoadPart{});
}

TEST(LoadSampleDialog, ClosesByItsButtonOrAClickOutside) {
    LoadFixture f;
    f.s.click(f.layout().g.close.getCenter());
    EXPECT_FALSE(f.dialog->open);
    f.dialog->Open(0);
    // (4, 4) lies outside the panel; it closes the dialog the same way the close button does and
    // reports onClose again.
    f.s.click({4, 4});
    EXPECT_FALSE(f.dialog->open);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"close", "close"}));
}

TEST(LoadSampleDialog, DrawsTitleEmptyTextAndTheLitAuditionButton) {
    LoadFixture f;
    f.s.render("load-sample-empty");
    const auto l = f.layout();
    // Counts pixels that differ from the dark background, where the empty file list's text is
    // drawn.
    EXPECT_GT(f.s.countOtherPixels({l.fileList.left + 10, l.fileList.top, l.fileList.left + 100, l.fileList.top + 36},
                                   ui::Color::fromBytes(20, 21, 24), 0.03),
              5);  // "No samples"
    EXPECT_GT(f.s.countOtherPixels(l.title, ui::Color::fromBytes(20, 21, 24), 0.03), 20);  // "LOAD SAMPLE 3"
    f.fill(2);
    f.dialog->auditionEnabled = true;
    f.dialog->monitorLevel = 71;
    // auditionEnabled and monitorLevel are set directly, so the dialog must be marked for redraw.
    f.dialog->invalid();
    f.s.render("load-sample");
    EXPECT_TRUE(Surface::near(f.s.pixel(l.audition.left + 2, l.audition.top + 2), kBrowserAccent, 0.03));
    // At level 71 the meter's fill starts at the left edge and does not reach the right end.
    EXPECT_TRUE(Surface::near(f.s.pixel(l.meter.left + 3, l.meter.top + 3), kBrowserAccent, 0.03));
    EXPECT_FALSE(Surface::near(f.s.pixel(l.meter.right - 3, l.meter.top + 3), kBrowserAccent, 0.1));
}

TEST(LoadSampleDialog, AsTheSampleLibrarysViewItTakesItsRowsAndSettings) {
    LoadFixture f;
    // Drives the dialog through the LoadSampleDialogView interface that the sample library uses.
    LoadSampleDialogView& view = *f.dialog;
    view.SetRows({{"Recordings", "", true, false}}, {{"a.wav", "2 KB", false, true}, {"b.wav", "3 KB", false, false}}, 0,
                 "b.wav", "", false);
    ASSERT_EQ(f.dialog->fileRows.size(), 2u);
    EXPECT_TRUE(f.dialog->fileRows[0].deletable);
    EXPECT_FALSE(f.dialog->fileRows[1].deletable);
    EXPECT_EQ(f.dialog->currentName, "b.wav");
    f.s.render();
    view.SetAutoAudition(false);
    view.SetMonitorLevel(71);
    view.SetStatusText("LEFT");
    // After a render, these three calls leave nothing to redraw, while turning auto-audition on
    // does.
    EXPECT_FALSE(f.s.needsRender());
    view.SetAutoAudition(true);
    EXPECT_TRUE(f.s.needsRender());
    view.Hide();
    EXPECT_FALSE(view.IsShown());
    view.Show(4);
    EXPECT_EQ(f.dialog->slotIndex, 4);
}

} // namespace
} // namespace kep::vst3::winui
