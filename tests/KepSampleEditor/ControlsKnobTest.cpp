// The large knob, the mini knob and the seven-segment display: drags measured from the start
// value, wheel fractions carried over, Shift for fine steps, double clicks, and what they draw.

#include "KepSampleEditor/Controls/KepKnob.h"
#include "KepSampleEditor/Controls/KepMiniKnob.h"
#include "KepSampleEditor/Controls/KepMiniKnobLabel.h"
#include "KepSampleEditor/Controls/KepSegDisplay.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "tests/KepSampleEditor/ControlsTestSupport.h"
#include "ui/RootView.h"

#include <numbers>
#include <string>
#include <vector>

namespace kep {
namespace {

// What a control told its caller.
struct Log {
  std::vector<int> written;
  std::vector<int> changed;
  std::string calls;  // "b" began, "c" changed, "d" double tap

  KepIntValueControl::Callbacks callbacks() {
    return {[this](int v) { written.push_back(v); }, [this] { calls += 'b'; },
            [this](int v) {
              changed.push_back(v);
              calls += 'c';
            },
            [this] { calls += 'd'; }};
  }
};

enum class Kind { knob, mini, seg };

class ControlsKnob : public test::ControlsTest {
protected:
  // A control of the kind at the canvas' (20, 20), with its value and range.
  KepIntValueControl* make(Kind kind, int value, KepIntRange range) {
    switch (kind) {
      case Kind::knob: {
        KepKnob::Config c{"LPF", value, range, ui::Color::fromRGB24(0xE0A15E), ui::Color::fromRGB24(0x101012), 11, 0, {}};
        c.callbacks = log.callbacks();
        return place({20, 20, KepKnob::kWidth, KepKnob::kHeight}, std::make_unique<KepKnob>(c));
      }
      case Kind::mini:
        return place({20, 20, 14, 14}, std::make_unique<KepMiniKnob>(KepMiniKnob::Config{value, range, false, log.callbacks()}));
      case Kind::seg:
        return place({20, 20, 48, 35}, std::make_unique<KepSegDisplay>(KepSegDisplay::Config{value, range, true, log.callbacks()}));
    }
    return nullptr;
  }
  // The centre of the part that takes the pointer.
  ui::Point grip(KepIntValueControl* c) {
    if (auto* knob = dynamic_cast<KepKnob*>(c)) return at(c, knob->dialRect().center());
    return at(c, c->bounds().center());
  }
  bool wheel(KepIntValueControl* c, double dy, ui::Modifiers mods = {}) { return window_.wheel(grip(c), 0, dy, true, mods); }

  Log log;
};

TEST_F(ControlsKnob, DragStepsFromTheStartValue) {
  struct Case {
    Kind kind;
    KepIntRange range;
    int start;
    double dy;  // downward positive
    bool shift;
    int expected;
  } cases[] = {
      {Kind::knob, {0, 127}, 0, -120, false, 64},   // round(63.5)
      {Kind::knob, {0, 127}, 127, 120, false, 63},  // -64
      {Kind::knob, {0, 127}, 0, -120, true, 8},     // round(7.9375)
      {Kind::knob, {0, 100}, 0, -240, false, 100},  // 240 points: the whole range
      {Kind::knob, {0, 100}, 0, -1920, true, 100},
      {Kind::knob, {-50, 50}, 0, 30, false, -13},   // round(-12.5)
      {Kind::knob, {5, 5}, 5, -200, false, 5},      // no span: nothing moves
      {Kind::mini, {0, 100}, 50, -12, false, 55},   // round(5.0)
      {Kind::mini, {0, 100}, 50, 6, false, 47},     // round(-2.5) = -3
      {Kind::seg, {0, 99}, 10, -5.4, false, 10},    // under half a step
      {Kind::seg, {0, 99}, 10, -5.5, false, 11},
      {Kind::seg, {0, 99}, 10, -16.5, false, 12},
      {Kind::seg, {0, 99}, 10, 5.5, false, 9},
      {Kind::seg, {0, 99}, 10, -16.5, true, 12},    // Shift does nothing here
  };
  for (const auto& c : cases) {
    log = {};
    KepIntValueControl* control = make(c.kind, c.start, c.range);
    const ui::Point from = grip(control);
    window_.drag(from, {from.x, from.y + c.dy}, 4, c.shift ? ui::Modifiers(ui::kShift) : ui::Modifiers());
    EXPECT_EQ(control->value(), c.expected) << int(c.kind) << " " << c.dy;
    EXPECT_EQ(log.calls.substr(0, 1), "b") << int(c.kind) << " " << c.dy;  // once, at the press
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), 'b'), 1);
    EXPECT_FALSE(control->dragStartValue());
    canvas_->removeAllChildren();
  }
}

TEST_F(ControlsKnob, DragPastTheLimitReportsTheLimitOnce) {
  for (Kind kind : {Kind::knob, Kind::mini, Kind::seg}) {
    log = {};
    KepIntValueControl* control = make(kind, 90, {0, 100});
    const ui::Point from = grip(control);
    window_.drag(from, {from.x, from.y - 400}, 20);
    EXPECT_EQ(control->value(), 100);
    EXPECT_EQ(log.changed.back(), 100);
    EXPECT_EQ(std::count(log.changed.begin(), log.changed.end(), 100), 1);
    EXPECT_EQ(log.written, log.changed);  // the binding is written before each report
    canvas_->removeAllChildren();
  }
}

TEST_F(ControlsKnob, WheelCarriesFractionsOfAStep) {
  struct Case {
    Kind kind;
    KepIntRange range;
    double delta;
    bool shift;
    int eventsToFirstStep;
    double remainderAfter;
  } cases[] = {
      {Kind::knob, {0, 127}, 1, false, 12, 12 * 127.0 / 1440 - 1},  // 0.0882 a notch
      {Kind::knob, {0, 127}, 1, true, 35, 35 * 127.0 / 4320 - 1},
      {Kind::knob, {0, 127}, -1, false, 12, -(12 * 127.0 / 1440 - 1)},
      {Kind::mini, {0, 100}, 1, false, 15, 15 * 100.0 / 1440 - 1},
      {Kind::seg, {0, 99}, 10, false, 4, 40.0 / 33 - 1},  // one step per 33 units
      {Kind::seg, {0, 99}, 10, true, 4, 40.0 / 33 - 1},
  };
  for (const auto& c : cases) {
    log = {};
    KepIntValueControl* control = make(c.kind, 50, c.range);
    int events = 0;
    while (control->value() == 50 && events < 100) {
      EXPECT_TRUE(wheel(control, c.delta, c.shift ? ui::Modifiers(ui::kShift) : ui::Modifiers()));
      ++events;
    }
    EXPECT_EQ(events, c.eventsToFirstStep) << int(c.kind) << " " << c.delta;
    EXPECT_EQ(control->value(), c.delta > 0 ? 51 : 49);
    EXPECT_NEAR(control->wheelRemainder(), c.remainderAfter, 1e-9);
    EXPECT_EQ(log.calls, "bc");  // began only for the event that moved by a whole step
    canvas_->removeAllChildren();
  }
}

// Wheel notches (33 points each) over controls of 0..127: what three notches move, and that turning
// back as many notches returns the value, with or without Shift, however the fractions summed up.
TEST_F(ControlsKnob, WheelNotchesTurnedBackReturnTheValue) {
  struct Case {
    Kind kind;
    bool shift;
    int afterThree;  // the value three notches up from 50
  } cases[] = {
      {Kind::knob, false, 58},  // 3 x 33 x 127 / 1440 = 8.7
      {Kind::knob, true, 52},   // a third of that
      {Kind::mini, false, 58},
      {Kind::mini, true, 52},
      {Kind::seg, false, 53},  // one step a notch
      {Kind::seg, true, 53},
  };
  for (const auto& c : cases) {
    const ui::Modifiers mods = c.shift ? ui::Modifiers(ui::kShift) : ui::Modifiers();
    for (int notches = 1; notches <= 8; ++notches) {
      log = {};
      KepIntValueControl* control = make(c.kind, 50, {0, 127});
      for (int i = 0; i < notches; ++i) EXPECT_TRUE(window_.wheel(grip(control), 0, 1, false, mods));
      if (notches == 3) {
        EXPECT_EQ(control->value(), c.afterThree) << int(c.kind) << " shift " << c.shift;
      }
      for (int i = 0; i < notches; ++i) EXPECT_TRUE(window_.wheel(grip(control), 0, -1, false, mods));
      EXPECT_EQ(control->value(), 50) << int(c.kind) << " shift " << c.shift << ", " << notches << " notches";
      canvas_->removeAllChildren();
    }
  }
}

TEST_F(ControlsKnob, WheelAtTheLimitKeepsTheRemainderAndWritesNothing) {
  KepIntValueControl* control = make(Kind::seg, 99, {0, 99});
  for (int i = 0; i < 5; ++i) wheel(control, 20);
  EXPECT_EQ(control->value(), 99);
  EXPECT_TRUE(log.written.empty());
  EXPECT_NEAR(control->wheelRemainder(), 100.0 / 33 - 3, 1e-9);
  EXPECT_EQ(log.calls, "bbb");  // whole steps still count as an interaction
}

TEST_F(ControlsKnob, DoubleClickReportsWithoutChangingTheValue) {
  for (Kind kind : {Kind::knob, Kind::mini, Kind::seg}) {
    log = {};
    KepIntValueControl* control = make(kind, 30, {0, 100});
    window_.click(grip(control));
    loop_.advance(0.1);
    window_.click(grip(control));
    EXPECT_EQ(log.calls, "bbbd");  // a press each, then the double click itself
    EXPECT_EQ(control->value(), 30);
    EXPECT_TRUE(log.written.empty());
    canvas_->removeAllChildren();
    loop_.advance(1);
  }
}

TEST_F(ControlsKnob, DimmedMiniKnobStillWorks) {
  auto* mini = place({20, 20, 14, 14}, std::make_unique<KepMiniKnob>(KepMiniKnob::Config{50, {0, 100}, true, log.callbacks()}));
  EXPECT_DOUBLE_EQ(mini->opacity(), 0.35);
  window_.drag(grip(mini), {grip(mini).x, grip(mini).y - 24});
  EXPECT_EQ(mini->value(), 60);
  loop_.advance(1);
  window_.click(grip(mini));
  loop_.advance(0.1);
  window_.click(grip(mini));
  EXPECT_NE(log.calls.find('d'), std::string::npos);
}

TEST_F(ControlsKnob, HitAreas) {
  struct Case {
    Kind kind;
    ui::Point offset;  // from the grip's centre
    bool hit;
  } cases[] = {
      {Kind::knob, {0, -19.5}, true},     // inside 1.4 x the dial
      {Kind::knob, {14.5, 14.5}, false},  // the dial square's corner, beyond 20.16
      {Kind::knob, {0, -25}, false},      // the caption takes nothing
      {Kind::mini, {13, 0}, true},        // twice the diameter
      {Kind::mini, {10, 10}, false},
      {Kind::seg, {23, 17}, true},        // the whole frame
      {Kind::seg, {25, 0}, false},
  };
  for (const auto& c : cases) {
    KepIntValueControl* control = make(c.kind, 0, {0, 10});
    const ui::Point p = grip(control) + c.offset;
    EXPECT_EQ(window_.root().viewAt(p) == control, c.hit) << int(c.kind) << " " << c.offset.x << "," << c.offset.y;
    canvas_->removeAllChildren();
  }
}

TEST_F(ControlsKnob, KnobGeometryTicksPointerAndArc) {
  KepKnob::Config c{"LEVEL", 0, {0, 100}, ui::Color::fromRGB24(0x101012), ui::Color::fromRGB24(0x00FF00), 0, 0, {}};
  c.markerCount = 0;
  window_.setScale(4);
  window_.root().setEnvironment(KepThemeKey, KepKnobTheme::builtInDefault());
  auto* knob = place({40, 40, KepKnob::kWidth, KepKnob::kHeight}, std::make_unique<KepKnob>(c));
  EXPECT_TRUE(test::rectNear(knob->frame(), {0, 0, 33, 46.8}));
  EXPECT_TRUE(test::rectNear(knob->dialRect(), {2.1, 18, 28.8, 28.8}));

  const ui::Point centre = at(knob, knob->dialRect().center());
  auto polar = [&](double clockDegrees, double radius) {
    const double a = clockDegrees * std::numbers::pi / 180;
    return ui::Point{centre.x + std::sin(a) * radius, centre.y - std::cos(a) * radius};
  };
  // markerCount 0 draws the two end dots only; 11 draws one every 28 degrees.
  render();
  EXPECT_GT(window_.pixelAt(polar(-140, KepKnob::kTickRadius)).alpha, 0.15);
  EXPECT_GT(window_.pixelAt(polar(140, KepKnob::kTickRadius)).alpha, 0.15);
  EXPECT_LT(window_.pixelAt(polar(-112, KepKnob::kTickRadius)).alpha, 0.05);
  c.markerCount = 11;
  knob->update(c);
  render();
  EXPECT_GT(window_.pixelAt(polar(-112, KepKnob::kTickRadius)).alpha, 0.15);

  // The pointer turns with the value: -140 degrees at the lower limit, +140 at the upper one.
  const ui::Color green = ui::Color::fromRGB24(0x00FF00);
  EXPECT_TRUE(test::near(window_.pixelAt(polar(-140, 6.8)), green, 0.1));
  c.value = 100;
  knob->update(c);
  render();
  EXPECT_TRUE(test::near(window_.pixelAt(polar(140, 6.8)), green, 0.1));
  EXPECT_FALSE(test::near(window_.pixelAt(polar(-140, 6.8)), green, 0.1));
  // A value outside the range turns beyond the sweep.
  EXPECT_DOUBLE_EQ(KepKnob::clockAngle(150, {0, 100}), 280);

  // Modulation arc between the value's and the modulated value's angles, clamped at the limit.
  struct ArcCase {
    int value;
    int modulation;
    std::optional<std::pair<double, double>> arc;
  } arcs[] = {
      {50, 0, std::nullopt},
      {50, 20, std::make_pair(0.0, 56.0)},
      {50, -25, std::make_pair(-70.0, 0.0)},
      {90, 30, std::make_pair(112.0, 140.0)},
      {100, 10, std::make_pair(140.0, 140.0)},
  };
  for (const auto& a : arcs) {
    c.value = a.value;
    c.modulation = a.modulation;
    knob->update(c);
    EXPECT_EQ(knob->modulationArc(), a.arc) << a.value << " " << a.modulation;
  }
  c.value = 50;
  c.modulation = 20;
  knob->update(c);
  render();
  const ui::Color arcColor = KepKnobTheme::builtInDefault().color(KepThemeColor::knobModulation);
  EXPECT_TRUE(test::near(window_.pixelAt(polar(28, KepKnob::kTickRadius)), arcColor, 0.1));
  EXPECT_FALSE(test::near(window_.pixelAt(polar(-28, KepKnob::kTickRadius)), arcColor, 0.1));
  save("knob");
}

TEST_F(ControlsKnob, SegDisplayDigits) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{7, "07"}, {0, "00"}, {123, "123"}, {-1, "-1"}, {-12, "-12"}};
  for (const auto& c : cases) EXPECT_EQ(KepSegDisplay::digitsText(c.value), c.text);

  // Big and small differ in digit size and kerning; the panel follows the frame in both.
  window_.setScale(2);
  auto* big = place({20, 20, 48, 35}, std::make_unique<KepSegDisplay>(KepSegDisplay::Config{7, {0, 99}, true, {}}));
  auto* small = place({100, 20, 27.2, 24.6}, std::make_unique<KepSegDisplay>(KepSegDisplay::Config{7, {0, 99}, false, {}}));
  EXPECT_EQ(big->frame().size(), (ui::Size{48, 35}));
  EXPECT_EQ(small->frame().size(), (ui::Size{27.2, 24.6}));
  EXPECT_DOUBLE_EQ(big->fontSize(), 16.6);
  EXPECT_DOUBLE_EQ(small->fontSize(), 9.1);
  EXPECT_DOUBLE_EQ(big->kerning(), 1.8);
  EXPECT_DOUBLE_EQ(small->kerning(), 1.0);
  render();
  // Lit segments in the theme's text colour, inside the panel.
  const ui::Color lit = KepKnobTheme::builtInDefault().color(KepThemeColor::segText);
  auto litPixels = [&](const ui::View* v) {
    int n = 0;
    const ui::Rect r = v->frameIn();
    for (double y = r.y; y < r.maxY(); y += 0.5)
      for (double x = r.x; x < r.maxX(); x += 0.5) n += test::near(window_.pixelAt({x, y}), lit, 0.15);
    return n;
  };
  const int bigInk = litPixels(big), smallInk = litPixels(small);
  EXPECT_GT(smallInk, 20);
  EXPECT_GT(bigInk, smallInk * 2);
  save("seg-display");
}

TEST_F(ControlsKnob, MiniKnobLabelInCapitals) {
  auto* label = place({20, 20, 36, 7.2}, std::make_unique<KepMiniKnobLabel>("attack", true));
  EXPECT_EQ(label->shownText(), "ATTACK");
  EXPECT_DOUBLE_EQ(label->opacity(), 0.35);
  label->update("X-fade", false);
  EXPECT_EQ(label->shownText(), "X-FADE");
  EXPECT_DOUBLE_EQ(label->opacity(), 1);
  // Natural size, centred on its rectangle.
  render();
  EXPECT_NEAR(label->frameIn().midX(), 38, 1e-9);
  EXPECT_GT(label->frame().width, 20);
}

}  // namespace
}  // namespace kep
