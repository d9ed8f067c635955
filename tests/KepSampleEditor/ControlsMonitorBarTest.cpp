// The audition monitor level bar: fill and text, drags in both directions from the start level,
// clicks and double clicks, wheel steps, hit and wheel areas.

#include "KepSampleEditor/Controls/KepAuditionMonitorBar.h"
#include "tests/KepSampleEditor/ControlsTestSupport.h"
#include "ui/RootView.h"

#include <string>
#include <vector>

namespace kep {
namespace {

class ControlsMonitorBar : public test::ControlsTest {
protected:
  KepAuditionMonitorBar* make(int level) {
    KepAuditionMonitorBar::Config c{level, 78, 16, [this](int v) { written.push_back(v); },
                                    [this](bool on) { told += on ? '+' : '-'; }};
    return place({100, 100, 78, 16}, std::make_unique<KepAuditionMonitorBar>(c));
  }
  ui::Point centre(KepAuditionMonitorBar* bar) { return at(bar, {39, 8}); }

  std::vector<int> written;
  std::string told;
};

TEST_F(ControlsMonitorBar, FillAndText) {
  struct Case {
    int level;
    double fill;
    const char* text;
  } cases[] = {
      {0, 0, "-inf dB"},     {-5, 0, "-inf dB"},  {1, 2, "-40.0 dB"},  // at least 2 points
      {50, 39, "-6.0 dB"},   {100, 78, "0.0 dB"}, {150, 78, "0.0 dB"},
  };
  auto* bar = make(0);
  for (const auto& c : cases) {
    bar->update({c.level, 78, 16, {}, {}});
    EXPECT_DOUBLE_EQ(bar->fillWidth(), c.fill) << c.level;
    EXPECT_EQ(bar->levelText(), c.text) << c.level;
  }
  bar->update({50, 78, 16, {}, {}});
  save("monitor-bar");
}

TEST_F(ControlsMonitorBar, DragCountsFromTheStartLevel) {
  auto* bar = make(50);
  const ui::Point p = centre(bar);
  window_.pointerDown(p);
  EXPECT_EQ(told, "+");
  window_.pointerMove({p.x + 75, p.y - 60});  // (0.5 + 0.25) x 100 = 75 steps
  EXPECT_EQ(bar->level(), 100);
  window_.pointerMove({p.x + 15, p.y});  // back: counted from 50, not from the clamped 100
  EXPECT_EQ(bar->level(), 60);
  window_.pointerUp({p.x + 15, p.y});
  EXPECT_EQ(told, "+-");
  EXPECT_EQ(written, (std::vector<int>{100, 60}));
  EXPECT_FALSE(bar->dragMoved());
  EXPECT_FALSE(bar->lastTapEndTime());  // a drag that moved is no click
}

TEST_F(ControlsMonitorBar, ClicksAndDoubleClicks) {
  auto* bar = make(20);
  const ui::Point p = centre(bar);
  // A tiny drag (no whole step) still counts as a click; two within 0.35 s reset to 71.
  window_.drag(p, {p.x + 0.7, p.y});
  loop_.advance(0.3);
  window_.click(p);
  EXPECT_EQ(bar->level(), 71);
  EXPECT_EQ(written, std::vector<int>{71});
  // A third click re-arms; at 71 already nothing is written.
  loop_.advance(0.1);
  window_.click(p);
  loop_.advance(0.1);
  window_.click(p);
  EXPECT_EQ(written, std::vector<int>{71});
  // Clicks further apart do nothing.
  bar->update({20, 78, 16, [this](int v) { written.push_back(v); }, {}});
  loop_.advance(1);
  window_.click(p);
  loop_.advance(0.4);
  window_.click(p);
  EXPECT_EQ(bar->level(), 20);
  // A drag that reached a step disarms, even when clamping kept the level.
  bar->update({100, 78, 16, [this](int v) { written.push_back(v); }, {}});
  loop_.advance(1);
  window_.click(p);
  window_.drag(p, {p.x + 10, p.y});
  window_.click(p);
  EXPECT_EQ(bar->level(), 100);
}

TEST_F(ControlsMonitorBar, WheelSteps) {
  auto* bar = make(50);
  const ui::Point p = centre(bar);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(window_.wheel(p, 0, 5, true));
  EXPECT_EQ(bar->level(), 50);
  EXPECT_NEAR(bar->wheelRemainder(), 10 * 100.0 / 1440, 1e-12);
  EXPECT_TRUE(window_.wheel(p, 0, 5, true));  // 1.042: the third moves
  EXPECT_EQ(bar->level(), 51);
  EXPECT_EQ(told, "+-");
  EXPECT_TRUE(window_.wheel(p, 0, 43.2, true, ui::kShift));  // one step with Shift
  EXPECT_EQ(bar->level(), 52);

  // At the top nothing is written and nobody is told.
  bar->update({100, 78, 16, [this](int v) { written.push_back(v); }, [this](bool on) { told += on ? '+' : '-'; }});
  written.clear();
  told.clear();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(window_.wheel(p, 0, 14.4, true));
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(told.empty());
}

TEST_F(ControlsMonitorBar, HitAndWheelAreas) {
  auto* bar = make(50);
  EXPECT_EQ(window_.root().viewAt(at(bar, {-5.5, 8})), bar);  // 6 points of slack for clicks
  EXPECT_EQ(window_.root().viewAt(at(bar, {39, 21.5})), bar);
  EXPECT_NE(window_.root().viewAt(at(bar, {39, 22.5})), bar);
  EXPECT_FALSE(window_.wheel(at(bar, {-3, 8}), 0, 14.4, true));  // the wheel only over the bar
  EXPECT_TRUE(window_.wheel(at(bar, {3, 8}), 0, 14.4, true));
}

}  // namespace
}  // namespace kep
