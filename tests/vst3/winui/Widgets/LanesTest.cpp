// The sequencer's toggle and bar lanes: clicks, painting drags, select mode, multi-clicks, the
// values set from the pointer's height and what the lanes draw.

#include <gtest/gtest.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Widgets/BarLane.h"
#include "vst3/winui/Widgets/LaneDrawing.h"
#include "vst3/winui/Widgets/ToggleLane.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Surface;
using Changes = std::vector<std::pair<int, int>>;

using test::P;

// The end marker is a 1-unit line on a whole coordinate, so it shares two pixels with the grid.
bool reddish(const ui::Color& c) { return c.red - c.green > 0.1; }

// 16 columns of 20 units from x = 0.
constexpr CRect kLaneRect{0, 100, 320, 140};
// Gives the centre x of a 20-wide column, so column 3 gives 70. The default y of 120 is the
// vertical middle of the 100..140 lane.
CPoint columnPoint(int column, double y = 120) { return {column * 20.0 + 10, y}; }

// Builds a toggle lane over kLaneRect with the given number of states and records every onChange
// as a (column, value) pair.
struct ToggleFixture {
    explicit ToggleFixture(int states) {
        lane = s.add(std::make_unique<ToggleLane>(kLaneRect));
        lane->stateCount = states;
        lane->color = rgba(0xE0A15EFF);
        lane->onChange = [this](int c, int v) { changes.push_back({c, v}); };
    }
    Surface s;
    ToggleLane* lane;
    Changes changes;
};

// A click moves a step to the next state and wraps to 0, so two states go 1, 0 and three states go
// 1, 2, 0.
TEST(ToggleLane, ClicksCycleThroughTheStates) {
    ToggleFixture two(2);
    two.s.click(columnPoint(3));
    two.s.click(columnPoint(3));
    EXPECT_EQ(two.changes, (Changes{{3, 1}, {3, 0}}));

    ToggleFixture three(3);
    for (int i = 0; i < 3; ++i) three.s.click(columnPoint(0));
    EXPECT_EQ(three.changes, (Changes{{0, 1}, {0, 2}, {0, 0}}));
}

// The first click sets column 3 to 1, and the drag paints that same value. Column 6 already holds
// 1 and is not reported. The release clears painting.
TEST(ToggleLane, ADragPaintsTheFirstClicksValue) {
    ToggleFixture f(2);
    f.lane->values[6] = 1;
    f.s.press(columnPoint(3));
    for (int c = 4; c <= 9; ++c) f.s.move(columnPoint(c));
    f.s.move({500, 120});  // beyond the lane: handled, no effect
    f.s.release({500, 120});
    EXPECT_EQ(f.changes, (Changes{{3, 1}, {4, 1}, {5, 1}, {7, 1}, {8, 1}, {9, 1}}));
    EXPECT_FALSE(f.lane->painting);
}

TEST(ToggleLane, StepsBeyondTheVisibleOnesTakeNoClicks) {
    ToggleFixture f(2);
    f.lane->visibleSteps = 8;
    MouseEvent e;
    e.left = true;
    e.where = columnPoint(10);
    // onMouseDown is called directly to see the not-handled result for column 10, which lies past
    // the 8 visible steps (columns 0..7).
    EXPECT_EQ(f.lane->onMouseDown(e), kMouseEventNotHandled);
    EXPECT_TRUE(f.changes.empty());
    // A painting drag stops at the last visible step.
    f.s.press(columnPoint(6));
    f.s.move(columnPoint(7));
    f.s.move(columnPoint(8));
    f.s.release(columnPoint(8));
    EXPECT_EQ(f.changes, (Changes{{6, 1}, {7, 1}}));
}

// In select mode a click only calls onSelect with its column, even past the 4 visible steps. x =
// 319.9 gives column 15, since 319.9 / 20 = 15.99.
TEST(ToggleLane, SelectModeReportsTheColumnOnly) {
    ToggleFixture f(2);
    f.lane->visibleSteps = 4;
    f.lane->selectMode = true;
    std::vector<int> selected;
    f.lane->onSelect = [&](int c) { selected.push_back(c); };
    f.s.click(columnPoint(12));
    f.s.click({319.9, 120});
    EXPECT_EQ(selected, (std::vector<int>{12, 15}));
    EXPECT_TRUE(f.changes.empty());
}

// Column 0 holds a set step, column 1 a tied step (value 2), column 2 is empty under the playhead,
// and visibleSteps puts the end marker at x = 8 × 20 = 160.
TEST(ToggleLane, DrawsSetStepsTiesPlayheadAndEndMarker) {
    ToggleFixture f(3);
    f.lane->values = {1, 2, 0, 0, 1};
    f.lane->playhead = 2;
    f.lane->visibleSteps = 8;
    f.s.render("toggle-lane");
    // The dotted fill of a set step, in the lane colour.
    EXPECT_GT(f.s.countPixels(f.lane->CellRect(0), rgba(0xE0A15EFF), 0.25), 10);
    EXPECT_EQ(f.s.countPixels(f.lane->CellRect(2), rgba(0xE0A15EFF), 0.25), 0);
    // The playhead column behind the empty step.
    EXPECT_TRUE(Surface::near(f.s.pixel(50, 120), P().color(PaletteKey::stepsPlayhead), 0.02));
    // The point (10, 101.5) lies on a set step but outside its fill, where the step background
    // shows.
    EXPECT_TRUE(Surface::near(f.s.pixel(10, 101.5), P().color(PaletteKey::stepsStep), 0.02));
    // The end marker after the eighth step.
    EXPECT_TRUE(reddish(f.s.pixel(160.5, 120)));
    // A tied step has more ink than a set one: its arch.
    const int set = f.s.countPixels(f.lane->CellRect(0), rgba(0xE0A15EFF), 0.3);
    const int tied = f.s.countPixels(f.lane->CellRect(1), rgba(0xE0A15EFF), 0.3);
    EXPECT_GT(tied, set);
}

TEST(LaneBackground, PlayheadOutsideTheColumnsAndMarkerPositions) {
    struct Case {
        int visible;
        int playhead;
        double markerX;  // −1: no marker
    };
    // The playhead is drawn in its column only when it lies within 0..15, whatever the visible
    // count; otherwise each column shows the plain step colour. The marker sits at visible × 20,
    // such as x = 80 for 4. A count of 0 draws no marker at all.
    for (const Case& c : std::vector<Case>{{16, 16, 319.5}, {16, -1, 318.5}, {0, 3, -1}, {4, 0, 80.5}}) {
        SCOPED_TRACE(c.visible);
        Surface s({320, 40});
        struct Bg : Widget {
            Bg(int v, int p) : Widget({0, 0, 320, 40}), visible(v), playhead(p) {}
            void paint(DrawContext& ctx) override { DrawLaneBackground(ctx, palette(), getViewSize(), visible, playhead); }
            int visible, playhead;
        };
        s.add(std::make_unique<Bg>(c.visible, c.playhead));
        s.render();
        const ui::Color step = P().color(PaletteKey::stepsStep);
        if (c.playhead >= 0 && c.playhead < 16)
            EXPECT_TRUE(Surface::near(s.pixel(c.playhead * 20 + 10, 20), P().color(PaletteKey::stepsPlayhead), 0.02));
        else
            for (int col = 0; col < 16; ++col) EXPECT_TRUE(Surface::near(s.pixel(col * 20 + 10, 20), step, 0.02));
        if (c.markerX >= 0) EXPECT_TRUE(reddish(s.pixel(c.markerX, 20)));
        else
            for (int x = 0; x < 320; ++x) EXPECT_FALSE(reddish(s.pixel(x + 0.5, 20)));
    }
}

// Builds a bar lane with the given range and mode, every step starting at the minimum, and records
// onChange pairs.
struct BarFixture {
    BarFixture(int min, int max, bool stepped, bool bipolar) {
        lane = s.add(std::make_unique<BarLane>(kLaneRect));
        lane->minValue = min;
        lane->maxValue = max;
        lane->stepped = stepped;
        lane->bipolar = bipolar;
        lane->values.fill(min);
        lane->color = rgba(0x8DCFD8FF);
        lane->sizeUnit = 1;
        lane->onChange = [this](int c, int v) { changes.push_back({c, v}); };
    }
    Surface s;
    BarLane* lane;
    Changes changes;
};

// The values come from a usable height of 36 units. With 0..4 stepped, y = 120 is the middle and
// gives 2, while points above 102 or below 138 clamp to 4 and 0. With 0..127, y = 120 gives 63.5,
// which is expected as 64.
TEST(BarLane, ValuesFromThePointersHeight) {
    struct Case {
        int min, max;
        bool stepped;
        double y;
        int expected;
    };
    // The usable height runs from 102 to 138 (2 units inset).
    for (const Case& c : std::vector<Case>{{0, 4, true, 100, 4},
                                           {0, 4, true, 139.9, 0},
                                           {0, 4, true, 120, 2},
                                           {0, 127, false, 102, 127},
                                           {0, 127, false, 138, 0},
                                           {0, 127, false, 120, 64},
                                           {-12, 12, false, 120, 0},
                                           {-12, 12, false, 102, 12}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " at " + std::to_string(c.y));
        BarFixture f(c.min, c.max, c.stepped, false);
        // The lane is prefilled with a value other than the expected one, so the press has to
        // change and report it.
        f.lane->values.fill(c.expected == c.min ? c.max : c.min);
        f.s.press(columnPoint(5, c.y));
        f.s.release(columnPoint(5, c.y));
        EXPECT_EQ(f.lane->values[5], c.expected);
        EXPECT_EQ(f.changes, (Changes{{5, c.expected}}));
    }
}

// The top point y = 102 gives 100, and the middle point y = 120 gives 50. Column 2 already holds
// the minimum, so setting it to 0 reports nothing.
TEST(BarLane, ADragDrawsValuesColumnByColumn) {
    BarFixture f(0, 100, false, false);
    f.s.press(columnPoint(0, 102));
    f.s.move(columnPoint(1, 102));
    f.s.move(columnPoint(2, 138));  // already 0: not reported
    f.s.move(columnPoint(3, 120));
    f.s.release(columnPoint(3, 120));
    EXPECT_EQ(f.changes, (Changes{{0, 100}, {1, 100}, {3, 50}}));
}

// Column 10 lies past the 8 visible steps. Two clicks there 0.1 apart change no value but still
// fire onDoubleClick once.
TEST(BarLane, StepsBeyondTheVisibleOnesKeepTheirValueButCountClicks) {
    BarFixture f(0, 100, false, false);
    f.lane->visibleSteps = 8;
    int doubles = 0;
    f.lane->onDoubleClick = [&](int) { ++doubles; };
    f.s.press(columnPoint(10, 102));
    f.s.release(columnPoint(10, 102));
    f.s.loop.advance(0.1);
    f.s.window.pointerDown(columnPoint(10, 102));
    f.s.window.pointerUp(columnPoint(10, 102));
    EXPECT_TRUE(f.changes.empty());
    EXPECT_EQ(doubles, 1);
}

// The first click comes after a 1-unit pause. A second click on the same column 0.2 later is a
// double, and a third is a triple that resets clickCount to 0. Both presses set a value because
// 110 and 130 give different heights.
TEST(BarLane, DoubleAndTripleClicksOnOneColumn) {
    BarFixture f(0, 100, false, false);
    std::vector<std::string> calls;
    f.lane->onDoubleClick = [&](int c) { calls.push_back("double " + std::to_string(c)); };
    f.lane->onTripleClick = [&] { calls.push_back("triple"); };
    auto quickClick = [&](CPoint p, double gap) {
        f.s.loop.advance(gap);
        f.s.window.pointerDown(p);
        f.s.window.pointerUp(p);
    };
    quickClick(columnPoint(5, 110), 1);
    quickClick(columnPoint(5, 130), 0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"double 5"}));
    EXPECT_EQ(f.changes.size(), 2u);  // both presses set the value
    quickClick(columnPoint(5, 110), 0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"double 5", "triple"}));
    EXPECT_EQ(f.lane->clickCount, 0);
    // Another column or a pause of 400 ms starts again.
    quickClick(columnPoint(6, 110), 0.1);
    quickClick(columnPoint(5, 110), 0.1);
    quickClick(columnPoint(5, 110), 0.4);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(f.lane->clickCount, 1);
}

// Only the pressed column is selected. The drag into column 10 neither selects it nor sets any
// value.
TEST(BarLane, SelectModeReportsTheColumnAndSetsNothing) {
    BarFixture f(0, 100, false, false);
    f.lane->selectMode = true;
    std::vector<int> selected;
    f.lane->onSelect = [&](int c) { selected.push_back(c); };
    f.s.press(columnPoint(9, 102));
    f.s.move(columnPoint(10, 102));
    f.s.release(columnPoint(10, 102));
    EXPECT_EQ(selected, (std::vector<int>{9}));
    EXPECT_TRUE(f.changes.empty());
}

// A bipolar cell 36 high is centred at 120 with 18 units each side. -100 fills 120..138 and 50
// fills 9 units above the centre.
TEST(BarLane, BarShapes) {
    BarFixture bip(-100, 100, false, true);
    const CRect cell = bip.lane->CellRect(0);  // 36 high, centre at 120
    EXPECT_TRUE(bip.lane->BarRect(cell, 0).isEmpty());
    EXPECT_EQ(bip.lane->BarRect(cell, -100), (CRect{cell.left, 120, cell.right, 138}));
    EXPECT_EQ(bip.lane->BarRect(cell, 50), (CRect{cell.left, 120 - 9, cell.right, 120}));

    BarFixture plain(0, 100, false, false);
    EXPECT_TRUE(plain.lane->BarRect(cell, 0).isEmpty());
    EXPECT_EQ(plain.lane->BarRect(cell, 100), (CRect{cell.left, cell.top, cell.right, cell.bottom}));

    // A stepped 0..4 lane has 5 rows of 36 / 5 = 7.2. The top row's centre is at top + 3.6, so a
    // 4-high block starts 2 above it.
    BarFixture steps(0, 4, true, false);  // rows 7.2 high; blocks at least 4 high, centred in their row
    const CRect top = steps.lane->BarRect(cell, 4);
    EXPECT_NEAR(top.top, cell.top + 3.6 - 2, 1e-9);
    EXPECT_NEAR(top.getHeight(), 4, 1e-9);
}

TEST(BarLane, DrawsLabelsRowLinesAndBars) {
    BarFixture f(0, 4, true, false);
    f.lane->SetLabels({"0", "1", "2", "3", "4"});
    f.lane->values[0] = 4;
    f.lane->values[1] = 0;
    f.s.render("bar-lane");
    // The block colour is the step colour mixed 55% towards the lane colour.
    const ui::Color block = P().color(PaletteKey::stepsStep).mixed(rgba(0x8DCFD8FF), 0.55);
    EXPECT_GT(f.s.countPixels({2, 102, 18, 110}, block, 0.05), 5);  // top row of column 0
    EXPECT_EQ(f.s.countPixels({2, 112, 18, 138}, block, 0.05), 0);
    // Column 2 holds the minimum and draws no block, so the ink found there comes from the row
    // labels and lines.
    EXPECT_GT(f.s.countOtherPixels({42, 102, 58, 138}, P().color(PaletteKey::stepsStep), 0.02), 5);  // labels, lines
    // SetLabels with the same texts does not redraw.
    f.lane->SetLabels({"0", "1", "2", "3", "4"});
    EXPECT_FALSE(f.s.needsRender());
}

} // namespace
} // namespace kep::vst3::winui
