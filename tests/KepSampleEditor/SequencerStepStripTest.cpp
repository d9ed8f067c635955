/*
 * Tests StepStrip, a 16-column strip whose cells, inactive test and drag and tap callbacks are
 * closures set before reload(). The fixture's strip() wires each callback to log a line with the
 * column and a point relative to the strip, so most tests compare the logged event list. Other
 * checks cover the last-step marker, cell and separator dimming, the playhead bar and its theme
 * colour, and a reload during a drag.
 */
#include "KepSampleEditor/Sequencer/StepStrip.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "SequencerTestSupport.h"

#include <set>

namespace kep::test {
namespace {

using Events = std::vector<std::string>;

// A strip 320 wide (20 per column) and 25 high at (40, 20); column c's centre is at x 50 + 20 c.
class StepStripTest : public SequencerViewTest {
protected:
  // The inactive set is copied into the closure, and each cell gets the identifier "cell<c>" so it
  // can be found later; reload() runs only after every closure is set.
  StepStrip& strip(std::set<int> inactive = {}) {
    auto view = std::make_unique<StepStrip>();
    view->isInactive = [inactive](int c) { return inactive.count(c) > 0; };
    view->cell = [](int c) {
      auto cell = std::make_unique<ui::View>();
      cell->setIdentifier("cell" + std::to_string(c));
      return cell;
    };
    // Logged points are relative to the strip: column(2), at window point (90, 32), logs as (50,
    // 12) because the strip sits at (40, 20).
    view->onDragStart = [this](int c, ui::Point p, ui::Size) { log("start " + std::to_string(c) + at("", p)); };
    view->onDragChange = [this](int c, ui::Point p, ui::Size) { log("change " + std::to_string(c) + at("", p)); };
    view->onDragEnd = [this] { log("end"); };
    view->onDoubleTap = [this](int c) { log("double " + std::to_string(c)); };
    view->onTripleTap = [this](int c) { log("triple " + std::to_string(c)); };
    view->reload();
    return *place(std::move(view), {40, 20, 320, 25});
  }
  static ui::Point column(int c) { return {50.0 + 20 * c, 32}; }
};

TEST_F(StepStripTest, MarkerStandsAfterTheFirstRunOfActiveColumns) {
  const struct {
    const char* name;
    std::set<int> inactive;
    std::optional<double> marker;
  } cases[] = {
      {"all active", {}, 319},
      {"0..5 active", {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 120},
      {"0 inactive", {0}, 319},
      {"4..7 inactive", {4, 5, 6, 7}, 80},
      {"none active", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, std::nullopt},
  };
  // The marker stands at the end of the first run of active columns: 6 active columns give 120,
  // and a run starting at column 1 still reaches the right edge, shown at 319. With no active
  // column there is no marker, and inactive cells drop to opacity 0.1.
  for (const auto& c : cases) {
    StepStrip& s = strip(c.inactive);
    EXPECT_EQ(s.lastStepMarkerX(), c.marker) << c.name;
    for (int i = 0; i < StepStrip::kColumns; ++i) {
      EXPECT_DOUBLE_EQ(s.cellView(i)->opacity(), c.inactive.count(i) ? 0.1 : 1) << c.name << " cell " << i;
      // A separator dims only when the columns on both of its sides are inactive.
      const bool dimmed = i >= 1 && c.inactive.count(i) && c.inactive.count(i - 1);
      EXPECT_DOUBLE_EQ(s.separatorOpacity(i), dimmed ? 0.1 : 1) << c.name << " separator " << i;
    }
    // Removing each strip keeps the next case's strip from stacking on top of it.
    s.removeFromParent();
  }
}

TEST_F(StepStripTest, MarkerSnapsToThePixelGrid) {
  StepStrip& s = strip({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  // 1604.8 over 16 columns gives 100.3 per column; at pixel scale 2, 100.3 × 2 = 200.6 rounds to
  // 201, which is 100.5 points, while scale 0 leaves the value unsnapped.
  s.setFrame({0, 0, 1604.8, 25});  // column 0 ends at 100.3
  s.setEnvironment(ui::kPixelScaleKey, 2.0);
  EXPECT_DOUBLE_EQ(*s.lastStepMarkerX(), 100.5);
  s.setEnvironment(ui::kPixelScaleKey, 0.0);
  EXPECT_DOUBLE_EQ(*s.lastStepMarkerX(), 100.3);
}

TEST_F(StepStripTest, PlayheadBarCoversItsColumnAndDimsOnInactiveColumns) {
  StepStrip& s = strip({10, 11, 12, 13, 14, 15});
  EXPECT_TRUE(s.playhead().bar().isHidden());
  s.setPlayheadColumn(3);
  settle();
  EXPECT_FALSE(s.playhead().bar().isHidden());
  // Column 3 spans x 60 to 80 in the strip's own coordinates, at full height.
  EXPECT_EQ(s.playhead().bar().frame(), (ui::Rect{60, 0, 20, 25}));
  EXPECT_DOUBLE_EQ(s.playhead().bar().opacity(), 1);
  // The bar lies under the cells and is drawn in the theme's playhead colour.
  KepKnobTheme theme = KepKnobTheme::builtInDefault();
  theme.colors[KepThemeColor::stepsPlayhead] = 0xFF0000FF;
  theme.colors[KepThemeColor::stepsStep] = 0x0000FFFF;
  s.setEnvironment(KepThemeKey, theme);
  settle();
  EXPECT_EQ(window.pixelAt(column(3)).rgba32(), 0xFF0000FFu);
  EXPECT_EQ(window.pixelAt(column(5)).rgba32(), 0x0000FFFFu);

  // Column 12 is inactive, so the bar dims to 0.1; nullopt hides it.
  s.setPlayheadColumn(12);
  EXPECT_DOUBLE_EQ(s.playhead().bar().opacity(), 0.1);
  s.setPlayheadColumn(std::nullopt);
  EXPECT_TRUE(s.playhead().bar().isHidden());
}

TEST_F(StepStripTest, PlayheadWithoutColumnsIsHidden) {
  StepPlayheadView* playhead = place(std::make_unique<StepPlayheadView>(), {0, 0, 100, 10});
  // With zero columns the bar is hidden; with 4 columns over width 100, column 2 spans 50 to 75.
  playhead->update(2, 0, ui::Color::white(), 1);
  EXPECT_TRUE(playhead->bar().isHidden());
  playhead->update(2, 4, ui::Color::white(), 1);
  EXPECT_EQ(playhead->bar().frame(), (ui::Rect{50, 0, 25, 10}));
}

TEST_F(StepStripTest, DragsReportClampedColumnsWithTheRawPoint) {
  strip();
  window.pointerDown(column(2));
  window.pointerMove(column(3));
  window.pointerMove({500, 32});
  window.pointerMove({0, 32});
  window.pointerUp({0, 32});
  // The column is clamped while the point stays raw: x 500 gives column 15 at local 460, and x 0
  // gives column 0 at −40.
  EXPECT_EQ(takeEvents(), (Events{"start 2(50,12)", "change 3(70,12)", "change 15(460,12)", "change 0(-40,12)", "end"}));
}

TEST_F(StepStripTest, DoubleAndTripleClicksStartADragBeforeTheirTap) {
  strip();
  for (int i = 0; i < 3; ++i) window.click(column(3));
  // Each click starts and ends a drag, and the second and third clicks fire their double or triple
  // tap in between.
  EXPECT_EQ(takeEvents(), (Events{"start 3(70,12)", "end", "start 3(70,12)", "double 3", "end", "start 3(70,12)",
                                  "triple 3", "end"}));
}

TEST_F(StepStripTest, ReloadKeepsADragInProgress) {
  StepStrip& s = strip();
  // The press starts the drag before reload() marks columns 8 to 15 inactive, and the drag still
  // ends on column 9. The marker moves to 160, 8 × 20, and cell9 still exists while inactive.
  window.pointerDown(column(1));
  s.isInactive = [](int c) { return c > 7; };
  s.reload();
  settle();
  window.pointerMove(column(9));
  window.pointerUp(column(9));
  EXPECT_EQ(takeEvents(), (Events{"start 1(30,12)", "change 9(190,12)", "end"}));
  EXPECT_EQ(s.lastStepMarkerX(), 160);
  EXPECT_NE(window.root().findDescendant("cell9"), nullptr);
}

}  // namespace
}  // namespace kep::test
