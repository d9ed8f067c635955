// The preset browser: geometry at both editor heights, hit tests, press tracking, the overwrite
// question, closing, scrolling and what it draws.

#include <gtest/gtest.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Dialogs/PresetBrowser.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Surface;
using Row = PresetBrowser::Row;
using Part = PresetBrowser::Part;

// Makes n deletable-by-default file rows named "Preset 1" to "Preset n" with the size text "12
// KB". The third field is false here, while folders() sets it true.
std::vector<Row> files(int n, bool deletable = true) {
    std::vector<Row> out;
    for (int i = 0; i < n; ++i) out.push_back({"Preset " + std::to_string(i + 1), "12 KB", false, deletable});
    return out;
}

// Three folder rows. Home is created not deletable, so it shows no delete cross, which the hit
// test at the end checks.
std::vector<Row> folders() { return {{"Home", "", true, false}, {"Drums", "", true, true}, {"Keys", "", true, true}}; }

// Puts a browser over the whole surface, 1024 × 754 by default. Every callback appends a string
// naming the action and its index, so a test can check order and arguments.
struct BrowserFixture {
    explicit BrowserFixture(ui::Size size = {1024, 754}) : s(size) {
        browser = s.add(std::make_unique<PresetBrowser>(CRect{0, 0, size.width, size.height}));
        browser->onSelectFolder = [this](int i) { calls.push_back("folder " + std::to_string(i)); };
        browser->onActivateEntry = [this](int i) { calls.push_back("entry " + std::to_string(i)); };
        browser->onDeleteEntry = [this](int i) { calls.push_back("delete entry " + std::to_string(i)); };
        browser->onNewFolder = [this] { calls.push_back("new"); };
        browser->onDeleteFolder = [this](int i) { calls.push_back("delete folder " + std::to_string(i)); };
        browser->onClose = [this] { calls.push_back("close"); };
        browser->onSave = [this] { calls.push_back("save"); };
        browser->onDefault = [this] { calls.push_back("default"); };
        browser->onUp = [this] { calls.push_back("up"); };
    }
    // Opens with folder 0 selected and "Preset 2" as the current name, so file row 1 is the
    // current one.
    void open(int mode, int fileCount = 3) {
        auto f = folders();
        auto e = files(fileCount);
        browser->Open(mode, std::move(f), std::move(e), 0, "Preset 2");
    }
    PresetBrowser::Layout layout() const { return browser->ComputeLayout(); }
    // Centre of file row i at the browser's current scroll, so it follows any scrolling.
    CPoint fileRow(int i) const {
        const auto l = layout();
        return BrowserGeometry::RowRect(l.fileList, i, browser->fileScroll).getCenter();
    }
    Surface s;
    PresetBrowser* browser;
    std::vector<std::string> calls;
};

TEST(PresetBrowser, GeometryAtBothHeights) {
    BrowserFixture tall;
    auto l = tall.layout();
    test::ExpectRectNear(l.g.panel, {102.4, 94.25, 921.6, 659.75});
    EXPECT_EQ(l.g.colSplit, 431);
    BrowserFixture low({1024, 335});
    l = low.layout();
    EXPECT_NEAR(l.g.panel.getHeight(), 301.5, 1e-9);
    EXPECT_NEAR(l.g.panel.top, 16.75, 1e-9);
}

// Open moves the row vectors in, leaving the caller's vectors empty. It also resets the scroll to
// 0, clears a pending overwrite question and shows the browser.
TEST(PresetBrowser, OpenTakesTheRowsAndStartsAtTheTop) {
    BrowserFixture f;
    auto fo = folders();
    auto fi = files(2);
    f.browser->fileScroll = 50;
    f.browser->overwriteArmed = true;
    f.browser->Open(1, std::move(fo), std::move(fi), 1, "x");
    EXPECT_TRUE(fo.empty());
    EXPECT_TRUE(fi.empty());
    EXPECT_EQ(f.browser->fileRows.size(), 2u);
    EXPECT_EQ(f.browser->fileScroll, 0);
    EXPECT_FALSE(f.browser->overwriteArmed);
    EXPECT_TRUE(f.browser->isVisible());
}

// Each case pairs a point with the part HitTest must return. An empty Part means no part. The path
// is only hit within its estimated text width, the row after the last file hits nothing, and the
// bottom edge of a list belongs to no row.
TEST(PresetBrowser, HitTestFindsEveryPart) {
    BrowserFixture f;
    f.open(1);
    f.browser->SetLocation(true, true, "Drums/Kits");
    const auto l = f.layout();
    const CRect folder1 = BrowserGeometry::RowRect(l.g.folderList, 1, 0);
    const CRect file0 = BrowserGeometry::RowRect(l.fileList, 0, 0);
    struct Case {
        CPoint p;
        Part part;
    };
    const std::vector<Case> cases = {
        {{5, 5}, {}},
        {l.g.close.getCenter(), {PresetBrowser::kClose, -1}},
        {l.saveButton.getCenter(), {PresetBrowser::kSave, -1}},
        {l.nameField.getCenter(), {PresetBrowser::kNameField, -1}},
        {l.defaultLink.getCenter(), {PresetBrowser::kDefault, -1}},
        {l.g.newButton.getCenter(), {PresetBrowser::kNewFolder, -1}},
        {{l.pathClick.left + 3, l.pathClick.getCenter().y}, {PresetBrowser::kPath, -1}},
        {{l.pathClick.right + 3, l.pathClick.getCenter().y}, {}},  // only over the estimated width
        {{folder1.left + 20, folder1.getCenter().y}, {PresetBrowser::kFolderRow, 1}},
        {f.layout().g.FolderCross(folder1).getCenter(), {PresetBrowser::kFolderDelete, 1}},
        {l.g.backRow.getCenter(), {PresetBrowser::kBack, -1}},
        {{file0.left + 30, file0.getCenter().y}, {PresetBrowser::kFileRow, 0}},
        {BrowserGeometry::FileCross(l.fileList, file0).getCenter(), {PresetBrowser::kFileDelete, 0}},
        {{file0.left + 30, BrowserGeometry::RowRect(l.fileList, 3, 0).getCenter().y}, {}},  // beyond the last row
        {{l.g.folderList.left + 5, l.g.folderList.bottom}, {}},                          // bottom edge excluded
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.browser->HitTest(cases[i].p), cases[i].part);
    }
    // The Home folder is not deletable: its cross box is an ordinary row press.
    const CRect home = BrowserGeometry::RowRect(l.g.folderList, 0, 0);
    EXPECT_EQ(f.browser->HitTest(l.g.FolderCross(home).getCenter()), (Part{PresetBrowser::kFolderRow, 0}));
}

// A part acts only when the release lands on the part that was pressed. Leaving the part and
// coming back before the release still counts, so only "entry 0" comes from the first two presses.
TEST(PresetBrowser, PartsActOnReleaseOverTheSamePart) {
    BrowserFixture f;
    f.open(0);
    f.s.press(f.fileRow(0));
    f.s.move(f.fileRow(1));
    EXPECT_FALSE(f.browser->pressedInside);
    f.s.release(f.fileRow(1));
    EXPECT_TRUE(f.calls.empty());
    f.s.press(f.fileRow(0));
    f.s.move({5, 5});
    f.s.move(f.fileRow(0));
    f.s.release(f.fileRow(0));
    f.s.click(f.layout().g.newButton.getCenter());
    f.s.click(BrowserGeometry::RowRect(f.layout().g.folderList, 2, 0).getCenter() + CPoint{-60, 0});
    EXPECT_EQ(f.calls, (std::vector<std::string>{"entry 0", "new", "folder 2"}));
}

// A press in the name field sets no pressed part, so its release triggers nothing.
TEST(PresetBrowser, NameFieldClickLeavesNothingPressed) {
    BrowserFixture f;
    f.open(1);
    f.s.press(f.layout().nameField.getCenter());
    EXPECT_EQ(f.browser->pressedPart, Part{});
    f.s.release(f.layout().nameField.getCenter());
    EXPECT_TRUE(f.calls.empty());
}

// A click outside the panel closes it at once. It clears the overwrite question, hides the widget
// and reports "close" exactly once.
TEST(PresetBrowser, OutsideClickClosesAndClearsTheOverwriteQuestion) {
    BrowserFixture f;
    f.open(1);
    f.browser->overwriteArmed = true;
    f.s.click({5, 5});
    EXPECT_FALSE(f.browser->open);
    EXPECT_FALSE(f.browser->overwriteArmed);
    EXPECT_FALSE(f.browser->isVisible());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"close"}));
}

// Save leaves the overwrite question armed. Any other part, here a file row, clears it before
// reporting its own action.
TEST(PresetBrowser, AnyPartButSaveClearsTheOverwriteQuestion) {
    BrowserFixture f;
    f.open(1);
    f.browser->overwriteArmed = true;
    f.s.click(f.layout().saveButton.getCenter());
    EXPECT_TRUE(f.browser->overwriteArmed);
    f.s.click(f.fileRow(2));
    EXPECT_FALSE(f.browser->overwriteArmed);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"save", "entry 2"}));
    f.s.click(f.layout().g.close.getCenter());
    EXPECT_FALSE(f.browser->open);
    EXPECT_EQ(f.calls.back(), "close");
}

// With 36-unit rows, 3 files fit, and scrolling down leaves the scroll at 0. Twenty files stop at
// 20 × 36 minus the list height. A precise delta of 3 scrolls back by exactly one row. The wheel
// is not consumed outside the lists or with a zero delta.
TEST(PresetBrowser, WheelScrollsWithinItsLimits) {
    BrowserFixture few;
    few.open(0, 3);
    // Passes whether the wheel is reported unconsumed or consumed without moving the scroll.
    EXPECT_FALSE(few.s.wheel(few.fileRow(0), -1) && few.browser->fileScroll != 0);
    EXPECT_EQ(few.browser->fileScroll, 0);

    BrowserFixture many;
    many.open(0, 20);
    const CPoint inFiles = many.fileRow(0);
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(many.s.wheel(inFiles, -1));
    EXPECT_NEAR(many.browser->fileScroll, 20 * 36 - many.layout().fileList.getHeight(), 1e-9);
    EXPECT_TRUE(many.s.wheel(inFiles, 3, true));  // precise: 36 units
    EXPECT_NEAR(many.browser->fileScroll, 20 * 36 - many.layout().fileList.getHeight() - 36, 1e-9);
    EXPECT_FALSE(many.s.wheel(many.layout().g.close.getCenter(), 1));  // outside the lists
    EXPECT_FALSE(many.s.wheel(inFiles, 0));
}

// An empty file list draws "No presets" in a muted grey mixed with the background. After SetRows,
// folder 1 and the current file "Preset 2" (row 1) get the accent fill. An armed overwrite fills
// the save button red.
TEST(PresetBrowser, DrawsTitleRowsAndEmptyText) {
    BrowserFixture f;
    f.open(1, 0);
    f.s.render("preset-browser-empty");
    const auto l = f.layout();
    EXPECT_GT(f.s.countPixels({l.fileList.left, l.fileList.top, l.fileList.right, l.fileList.top + 36},
                              ui::Color::fromBytes(133, 142, 153).mixed(ui::Color::fromBytes(20, 21, 24), 0.12), 0.08),
              5);  // "No presets"
    auto fo = folders();
    auto fi = files(3);
    f.browser->SetRows(std::move(fo), std::move(fi), 1, "Preset 2");
    f.browser->overwriteArmed = true;
    f.browser->invalid();
    f.s.render("preset-browser");
    const CRect selected = BrowserGeometry::RowRect(l.g.folderList, 1, 0);
    EXPECT_TRUE(Surface::near(f.s.pixel(selected.left + 5, selected.top + 5), kBrowserAccent, 0.02));
    const CRect current = BrowserGeometry::RowRect(l.fileList, 1, 0);
    EXPECT_TRUE(Surface::near(f.s.pixel(current.left + 5, current.top + 5), kBrowserAccent, 0.02));
    EXPECT_GT(f.s.countPixels(l.saveButton, ui::Color::fromBytes(255, 59, 48).mixed(ui::Color::fromBytes(20, 21, 24), 0.15), 0.06), 50);
}

// Through the view interface, a row below the list is scrolled up until its bottom meets the
// list's bottom: row 30 ends at 31 × 36. A row above is scrolled to its top, 2 × 36 = 72. Row 99
// is past the 40 rows, so it changes nothing. Close also clears the overwrite look.
TEST(PresetBrowser, AsTheLibrarysViewItScrollsToARowAndShowsTheOverwriteQuestion) {
    BrowserFixture f;
    f.open(1, 40);
    PresetBrowserView& view = *f.browser;
    EXPECT_TRUE(view.IsShown());
    const double height = f.layout().fileList.getHeight();
    view.ScrollFileRowIntoView(30);
    EXPECT_NEAR(f.browser->fileScroll, 31 * 36 - height, 1e-9);
    view.ScrollFileRowIntoView(2);
    EXPECT_EQ(f.browser->fileScroll, 72);
    view.ScrollFileRowIntoView(99);
    EXPECT_EQ(f.browser->fileScroll, 72);
    view.SetOverwriteLook(true);
    EXPECT_TRUE(view.OverwriteLook());
    view.Close();
    EXPECT_FALSE(view.IsShown());
    EXPECT_FALSE(view.OverwriteLook());
}

} // namespace
} // namespace kep::vst3::winui
