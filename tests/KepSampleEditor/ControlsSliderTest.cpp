// The horizontal slider: click-to-jump, Shift for fine drags from the start value, wheel steps,
// the modulation bar and the geometry of handle, ruler and hit area.

#include "KepSampleEditor/Controls/KepHSlider.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "tests/KepSampleEditor/ControlsTestSupport.h"
#include "ui/RootView.h"

#include <cmath>
#include <string>
#include <vector>

namespace kep {
namespace {

class ControlsSlider : public test::ControlsTest {
protected:
  ControlsSlider() : ControlsTest({1200, 200}) {}

  KepHSlider* make(double width, int permille, int modulation = 0, bool dimmed = false) {
    KepHSlider::Config c;
    c.permille = permille;
    c.dimmed = dimmed;
    c.modulationPermille = modulation;
    c.permilleSetter = [this](int v) { written.push_back(v); };
    c.onInteractionBegan = [this] { calls += 'b'; };
    c.onValueChanged = [this](int v) {
      changed.push_back(v);
      calls += 'c';
    };
    return place({50, 50, width, 12.8}, std::make_unique<KepHSlider>(c));
  }
  ui::Point point(KepHSlider* s, double x, double y = 6.4) { return at(s, {x, y}); }

  std::vector<int> written, changed;
  std::string calls;
};

TEST_F(ControlsSlider, PlainDragJumpsToThePointer) {
  struct Case {
    double width;
    int start;
    double pressX;
    double dragToX;  // NAN: a click
    int expected;
  } cases[] = {
      {200, 0, 50, NAN, 250},       // click-to-jump at once
      {1000, 0, 0.5, NAN, 1},       // round(0.5)
      {1000, 500, 400, -30, 0},     // beyond the left end
      {200, 500, 100, 260, 1000},   // beyond the right end
      {10, 0, 5, NAN, 500},         // narrower than the handle: the pointer still sets it
  };
  for (const auto& c : cases) {
    written.clear();
    calls.clear();
    KepHSlider* s = make(c.width, c.start);
    if (std::isnan(c.dragToX)) window_.click(point(s, c.pressX));
    else window_.drag(point(s, c.pressX), point(s, c.dragToX));
    EXPECT_EQ(s->permille(), c.expected) << c.width << " " << c.pressX;
    EXPECT_EQ(calls.front(), 'b');
    EXPECT_FALSE(s->isDragging());
    EXPECT_FALSE(s->dragStartPermille());
    canvas_->removeAllChildren();
  }
}

TEST_F(ControlsSlider, ShiftDragMovesFinelyFromTheStart) {
  struct Case {
    double dx;
    int expected;
  } cases[] = {{96, 350}, {0.96, 301}, {-0.94, 300}, {-3000, 0}};
  for (const auto& c : cases) {
    KepHSlider* s = make(200, 300);
    // Pressed with Shift anywhere on the slider: the value stays where it was until it moves.
    window_.drag(point(s, 20), point(s, 20 + c.dx), 4, ui::kShift);
    EXPECT_EQ(s->permille(), c.expected) << c.dx;
    canvas_->removeAllChildren();
  }
  // Releasing Shift during a drag switches to the pointer's position.
  KepHSlider* s = make(200, 300);
  window_.pointerDown(point(s, 20), ui::PointerButton::left, ui::kShift);
  window_.pointerMove(point(s, 116), ui::kShift);
  EXPECT_EQ(s->permille(), 350);
  window_.pointerMove(point(s, 116));
  EXPECT_EQ(s->permille(), 580);
  window_.pointerUp(point(s, 116));
}

TEST_F(ControlsSlider, WheelSteps) {
  KepHSlider* s = make(200, 500);
  const ui::Point over = point(s, 100);
  EXPECT_TRUE(window_.wheel(over, 0, 1, true));
  EXPECT_EQ(s->permille(), 500);
  EXPECT_NEAR(s->wheelRemainder(), 1000.0 / 1440, 1e-12);
  EXPECT_TRUE(window_.wheel(over, 0, 1, true));  // the second unit moves it
  EXPECT_EQ(s->permille(), 501);
  EXPECT_EQ(calls, "bc");
  EXPECT_TRUE(window_.wheel(over, 0, -3, true, ui::kShift));  // 0.231 a unit with Shift
  EXPECT_NEAR(s->wheelRemainder(), 2000.0 / 1440 - 1 - 3 * 1000.0 / 4320, 1e-12);
  EXPECT_EQ(s->permille(), 501);
  // A wheel notch scrolls 33 points: 22.9 permille.
  EXPECT_TRUE(window_.wheel(over, 0, 1));
  EXPECT_EQ(s->permille(), 501 + 22);
  // The ruler's area below the frame is not the wheel's.
  EXPECT_FALSE(window_.wheel(point(s, 100, 17), 0, 1));
}

TEST_F(ControlsSlider, HandleBarAndRuler) {
  window_.setScale(2);
  KepHSlider* s = make(200, 250);
  EXPECT_DOUBLE_EQ(s->usableWidth(), 179.2);
  EXPECT_DOUBLE_EQ(s->handleCenterX(250), 55.2);
  EXPECT_TRUE(test::rectNear(s->handleRect(), {44.8, 2.4, 20.8, 8}));
  EXPECT_FALSE(s->modulationBar());

  KepHSlider::Config c;
  c.permille = 900;
  c.modulationPermille = 300;  // runs from the handle's centre to the position of 1000
  s->update(c);
  ASSERT_TRUE(s->modulationBar());
  EXPECT_TRUE(test::rectNear(*s->modulationBar(), {s->handleCenterX(900), 5.4, s->handleCenterX(1000) - s->handleCenterX(900), 2}));
  c.modulationPermille = -1000;
  s->update(c);
  EXPECT_TRUE(test::rectNear(*s->modulationBar(), {10.4, 5.4, s->handleCenterX(900) - 10.4, 2}));
  render();
  const KepKnobTheme& theme = KepKnobTheme::builtInDefault();
  EXPECT_TRUE(test::near(window_.pixelAt(point(s, 100, 6.4)), theme.color(KepThemeColor::knobModulation), 0.05));
  // The lit window sits in the handle's middle.
  const ui::Rect handle = s->handleRect();
  EXPECT_TRUE(test::near(window_.pixelAt(point(s, handle.midX(), handle.midY())), theme.color(KepThemeColor::sliderLed), 0.05));
  // Ruler ticks hang below the frame: a major tick at the left, none between ticks.
  EXPECT_GT(window_.pixelAt(point(s, 3.4, 12.8 + 2.59 + 5.5)).alpha, 0.1);
  EXPECT_EQ(window_.pixelAt(point(s, 3.4 + 193.22 / 40, 12.8 + 2.59 + 1)).alpha, 0);
  EXPECT_GT(window_.pixelAt(point(s, 3.4 + 193.22 / 20, 12.8 + 2.59 + 1)).alpha, 0.05);  // minor tick
  EXPECT_EQ(window_.pixelAt(point(s, 3.4 + 193.22 / 20, 12.8 + 2.59 + 5.5)).alpha, 0);   // shorter
  save("slider");

  // Narrower than the handle: it stays at the left edge whatever the value.
  canvas_->removeAllChildren();
  KepHSlider* narrow = make(15, 1000);
  EXPECT_DOUBLE_EQ(narrow->usableWidth(), 0);
  EXPECT_DOUBLE_EQ(narrow->handleRect().x, 0);
}

TEST_F(ControlsSlider, HitAreaAndDimming) {
  KepHSlider* s = make(200, 0, 0, true);
  EXPECT_DOUBLE_EQ(s->opacity(), 0.7);
  EXPECT_EQ(window_.root().viewAt(point(s, -5.5, 6)), s);  // 6 points of slack around the frame
  EXPECT_EQ(window_.root().viewAt(point(s, 100, 12.8 + 5.5)), s);
  EXPECT_NE(window_.root().viewAt(point(s, 100, 12.8 + 6.5)), s);
  // Dimmed, it still follows drags and the wheel.
  window_.click(point(s, 100, -4));
  EXPECT_EQ(s->permille(), 500);
  window_.wheel(point(s, 50), 0, 3, true);
  EXPECT_EQ(s->permille(), 502);
}

}  // namespace
}  // namespace kep
