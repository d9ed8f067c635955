// Routing of scroll events to the control under the pointer, and touchpad gestures that stay with
// the control on which they began.

#include "KepSampleEditor/Controls/KepMiniKnob.h"
#include "KepSampleEditor/Controls/KepMouseWheelMonitor.h"
#include "tests/KepSampleEditor/ControlsTestSupport.h"
#include "ui/RootView.h"

#include <vector>

namespace kep {
namespace {

// A wheel area that records what it is handed.
struct Probe {
  ui::View* view = nullptr;
  std::shared_ptr<KepMouseWheelMonitor> monitor = KepMouseWheelMonitor::make();
  std::vector<double> received;

  void attach(ui::View* v, bool withHandler = true) {
    view = v;
    monitor->setProbe(v);
    if (withHandler) {
      monitor->setHandler([this](const ui::WheelEvent& e) {
        received.push_back(e.deltaY);
        return true;
      });
    }
    monitor->installMonitor();
  }
};

class ControlsWheel : public test::ControlsTest {
protected:
  ui::View* area(ui::Rect frame) {
    ui::View* v = canvas_->addChild(std::make_unique<ui::View>());
    v->setFrame(frame);
    return v;
  }
  // A wheel's notches unless precise (a touchpad's points).
  bool send(ui::Point at, double dy, ui::WheelPhase momentum = ui::WheelPhase::none,
            bool precise = false) {
    ui::WheelEvent e;
    e.position = e.rootPosition = at;
    e.deltaY = dy;
    e.precise = precise || momentum != ui::WheelPhase::none;
    e.momentumPhase = momentum;
    return window_.root().dispatchWheel(e);
  }
  void TearDown() override { send({-100, -100}, 0); }  // leaves no capture behind
};

TEST_F(ControlsWheel, NotchGoesToTheControlUnderThePointerOnly) {
  Probe a, b;
  a.attach(area({10, 10, 40, 40}));
  b.attach(area({100, 10, 40, 40}));
  EXPECT_TRUE(send({20, 20}, 1));
  // Handed on in points, as the controls' rules count them.
  EXPECT_EQ(a.received, std::vector<double>{KepMouseWheelMonitor::kPointsPerWheelNotch});
  EXPECT_TRUE(b.received.empty());
  // Over no wheel control the event reaches the window unchanged.
  EXPECT_FALSE(send({300, 200}, 1));
  EXPECT_EQ(a.received.size(), 1u);
}

TEST_F(ControlsWheel, MomentumStaysWithTheControlWhereTheGestureBegan) {
  Probe a, b;
  a.attach(area({10, 10, 40, 40}));
  b.attach(area({100, 10, 40, 40}));
  EXPECT_TRUE(send({20, 20}, 3, ui::WheelPhase::none, true));  // fingers on the pad over A
  EXPECT_EQ(KepMouseWheelMonitor::capturedWheelMonitor(), a.monitor);
  EXPECT_TRUE(send({110, 20}, 2, ui::WheelPhase::began));  // drifting over B
  EXPECT_TRUE(send({110, 20}, 1, ui::WheelPhase::changed));
  EXPECT_TRUE(send({110, 20}, 0.5, ui::WheelPhase::ended));  // the last one still goes to A
  EXPECT_EQ(a.received, (std::vector<double>{3, 2, 1, 0.5}));
  EXPECT_TRUE(b.received.empty());
  EXPECT_FALSE(KepMouseWheelMonitor::capturedWheelMonitor());
  EXPECT_TRUE(send({110, 20}, 1));  // the next notch over B is B's
  EXPECT_EQ(b.received, std::vector<double>{KepMouseWheelMonitor::kPointsPerWheelNotch});
}

TEST_F(ControlsWheel, CaptureEndsOverEmptySpaceAndStrayMomentumPassesThrough) {
  Probe a;
  a.attach(area({10, 10, 40, 40}));
  EXPECT_TRUE(send({20, 20}, 1));
  EXPECT_FALSE(send({300, 200}, 1));  // a new gesture over empty space: A lets go
  EXPECT_FALSE(KepMouseWheelMonitor::capturedWheelMonitor());
  EXPECT_FALSE(send({20, 20}, 1, ui::WheelPhase::changed));  // momentum with no owner
  EXPECT_EQ(a.received.size(), 1u);
}

TEST_F(ControlsWheel, ControlWithoutHandlerTakesTheGestureButNotTheEvent) {
  Probe a;
  a.attach(area({10, 10, 40, 40}), false);
  EXPECT_FALSE(send({20, 20}, 1));
  EXPECT_EQ(KepMouseWheelMonitor::capturedWheelMonitor(), a.monitor);
}

TEST_F(ControlsWheel, PointerOverProbe) {
  ui::View* v = area({10, 10, 40, 20});
  ui::WheelEvent e;
  struct Case {
    ui::Point at;
    bool over;
  } cases[] = {
      {{10, 20}, true},   // left edge: inside
      {{50, 20}, false},  // right edge: outside
      {{20, 30}, true},   // bottom edge: inside
      {{20, 10}, false},  // top edge: outside
      {{9.9, 20}, false},
      {{30, 20}, true},
  };
  for (const auto& c : cases) {
    e.rootPosition = c.at;
    EXPECT_EQ(KepMouseWheelMonitor::isPointerOverProbe(e, &window_.root(), v, v->bounds()), c.over) << c.at.x << "," << c.at.y;
  }
  // Another window, or no window at all, never matches even where the coordinates coincide.
  ui::HeadlessWindow other({400, 300}, 1, loop_);
  e.rootPosition = {30, 20};
  EXPECT_FALSE(KepMouseWheelMonitor::isPointerOverProbe(e, &other.root(), v, v->bounds()));
  auto loose = std::make_unique<ui::View>();
  loose->setFrame({10, 10, 40, 20});
  EXPECT_FALSE(KepMouseWheelMonitor::isPointerOverProbe(e, &window_.root(), loose.get(), loose->bounds()));
}

TEST_F(ControlsWheel, ControlsThatTakeNoInputOrLieUnderADialogGetNoWheel) {
  int edits = 0;
  KepMiniKnob::Config config;
  config.value = 50;
  config.callbacks.valueSetter = [&](int) { ++edits; };
  auto* knob = place({10, 10, 14, 14}, std::make_unique<KepMiniKnob>(config));
  const ui::Point over{17, 17};
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(send(over, 1));
  EXPECT_GT(edits, 0);

  // Hit testing off (a locked control) or disabled: the event passes on.
  edits = 0;
  knob->setHitTestMode(ui::HitTestMode::none);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(send(over, 1));
  knob->setHitTestMode(ui::HitTestMode::normal);
  knob->setEnabled(false);
  EXPECT_FALSE(send(over, 1));
  knob->setEnabled(true);
  EXPECT_EQ(edits, 0);

  // A backdrop over the window keeps the wheel from the control beneath.
  ui::View* backdrop = area({0, 0, 400, 300});
  EXPECT_FALSE(send(over, 20));
  backdrop->setHidden(true);
  EXPECT_TRUE(send(over, 20));
  EXPECT_EQ(edits, 1);
}

TEST_F(ControlsWheel, MonitorGoesWithTheControl) {
  auto* knob = place({10, 10, 14, 14}, std::make_unique<KepMiniKnob>());
  EXPECT_TRUE(send({17, 17}, 1));
  canvas_->removeChild(knob->parent());
  EXPECT_FALSE(send({17, 17}, 1));
}

}  // namespace
}  // namespace kep
