/*
 * Drives each capture view through synthetic pointer, wheel and timer events and checks the exact
 * callback sequence it produces. The fixture's helpers place a view at `kFrame` and hook every
 * callback to `log`, with points in the view's own coordinates. Each test then reads the log back
 * through `takeEvents`. `loop.advance` moves the fixture's clock, so long-press timers fire only
 * when a test advances time.
 */
#include "KepSampleEditor/Sequencer/DragCaptureView.h"
#include "KepSampleEditor/Sequencer/HoldCaptureView.h"
#include "KepSampleEditor/Sequencer/KeyboardCaptureView.h"
#include "KepSampleEditor/Sequencer/LiveCCKnobCaptureView.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TapCaptureView.h"
#include "SequencerTestSupport.h"

namespace kep::test {
namespace {

using Events = std::vector<std::string>;
// Window point (110, 60) is logged as (10, 10) inside a capture view.
const ui::Rect kFrame{100, 50, 200, 100};  // capture views sit at (100, 50) in the window

class CaptureViewsTest : public SequencerViewTest {
protected:
  KeyboardCaptureView* keyboard() {
    auto* view = place(std::make_unique<KeyboardCaptureView>(), kFrame);
    view->onTapAt = [this](ui::Point p) { log(at("tap", p)); };
    view->onLongPressBegan = [this](ui::Point p) { log(at("began", p)); };
    view->onLongPressChanged = [this](ui::Point p) { log(at("changed", p)); };
    view->onLongPressEnded = [this](ui::Point p) { log(at("ended", p)); };
    view->onTwoFingerPanBegan = [this] { log("panBegan"); };
    view->onTwoFingerPanChanged = [this](double x) { log(at("pan", {x, 0})); };
    view->onTwoFingerPanEnded = [this] { log("panEnded"); };
    return view;
  }
  TapCaptureView* tapCapture() {
    auto* view = place(std::make_unique<TapCaptureView>(), kFrame);
    view->onTap = [this] { log("tap"); };
    view->onPressStart = [this] { log("start"); };
    view->onPressEnd = [this] { log("end"); };
    view->onDoubleTap = [this] { log("double"); };
    return view;
  }
  DragCaptureView* dragCapture() {
    auto* view = place(std::make_unique<DragCaptureView>(), kFrame);
    view->onStart = [this](ui::Point p) { log(at("start", p)); };
    view->onMove = [this](ui::Point p) { log(at("move", p)); };
    view->onEnd = [this] { log("end"); };
    view->onDoubleTap = [this](ui::Point p) { log(at("double", p)); };
    view->onTripleTap = [this](ui::Point p) { log(at("triple", p)); };
    return view;
  }
  // The wheel event lands at window (150, 80), which is (50, 30) inside the view. The `precise`
  // flag and `phase` select between trackpad pans and wheel notches.
  void scroll(ui::WheelPhase phase, double dx, double dy = 0, bool precise = true) {
    ui::WheelEvent e;
    e.position = e.rootPosition = {150, 80};
    e.deltaX = dx;
    e.deltaY = dy;
    e.precise = precise;
    e.phase = phase;
    window.root().dispatchWheel(e);
  }
};

TEST_F(CaptureViewsTest, KeyboardTapsWhenReleasedEarlyAndWithinEighteenPoints) {
  keyboard();
  window.pointerDown({110, 60});
  loop.advance(0.2);
  // The press started at x 110, so the move covers exactly 18 points and is logged as tap(28,10).
  window.pointerMove({128, 60});  // exactly 18 points: still a tap candidate
  window.pointerUp({128, 60});
  EXPECT_EQ(takeEvents(), (Events{"tap(28,10)"}));
  loop.advance(1);  // the cancelled timer never fires
  EXPECT_TRUE(takeEvents().empty());
}

TEST_F(CaptureViewsTest, KeyboardStillPressBecomesALongPressWhenTheTimerFires) {
  auto* view = keyboard();
  // With a 0.5-second threshold, nothing fires at 0.3 seconds. By 0.6 seconds the long press has
  // begun, at the original press point.
  view->minimumPressDuration = 0.5;
  window.pointerDown({110, 60});
  loop.advance(0.3);
  EXPECT_TRUE(takeEvents().empty());
  loop.advance(0.3);
  window.pointerMove({120, 62});
  window.pointerUp({125, 63});
  EXPECT_EQ(takeEvents(), (Events{"began(10,10)", "changed(20,12)", "ended(25,13)"}));
}

TEST_F(CaptureViewsTest, KeyboardPressMovedBeyondEighteenPointsBeginsALongPressAtOnce) {
  keyboard();
  window.pointerDown({110, 60});
  // Moving 18.5 points, just past the 18-point limit, starts the long press at the moved point
  // before any time passes.
  window.pointerMove({128.5, 60});
  loop.advance(1);  // the timer was cancelled by the movement
  window.pointerMove({130, 70});
  window.pointerUp({130, 70});
  EXPECT_EQ(takeEvents(), (Events{"began(28.5,10)", "changed(30,20)", "ended(30,20)"}));
}

TEST_F(CaptureViewsTest, KeyboardPanReportsTheDistanceSinceItBegan) {
  keyboard();
  scroll(ui::WheelPhase::changed, 4);  // no gesture began: nothing
  scroll(ui::WheelPhase::began, 0);
  scroll(ui::WheelPhase::changed, 5);
  // Pan values add up from the began phase: 5 and then 5 + 3 = 8. They are not the per-event
  // deltas.
  scroll(ui::WheelPhase::changed, 3);
  scroll(ui::WheelPhase::ended, 0);
  scroll(ui::WheelPhase::none, 7, 2, false);  // a wheel notch: nothing, and not passed on
  EXPECT_EQ(takeEvents(), (Events{"panBegan", "pan(5,0)", "pan(8,0)", "panEnded"}));
}

TEST_F(CaptureViewsTest, KeyboardLongPressEndsWhenTheViewGoesAwayMidPress) {
  auto* view = keyboard();
  window.pointerDown({110, 60});
  loop.advance(0.3);
  // The default press duration has passed by 0.3 seconds, since `began` is logged. Hiding the view
  // mid-press then ends the gesture at the last known point.
  view->setHidden(true);
  EXPECT_EQ(takeEvents(), (Events{"began(10,10)", "ended(10,10)"}));
}

TEST_F(CaptureViewsTest, TapNeedsTheReleaseWithinFourteenPoints) {
  tapCapture();
  window.pointerDown({110, 60});
  window.pointerUp({124, 60});
  pause();
  window.pointerDown({110, 60});
  // A release 14 points away still taps, but one 14.5 points away reports only the press start and
  // end.
  window.pointerUp({124.5, 60});
  EXPECT_EQ(takeEvents(), (Events{"start", "end", "tap", "start", "end"}));
}

TEST_F(CaptureViewsTest, TapDoubleClickTapsTwiceThenReportsTheDoubleTap) {
  tapCapture();
  // Three quick clicks give two taps and a double, and the third click taps on its own without a
  // second double.
  for (int i = 0; i < 3; ++i) window.click({150, 80});
  EXPECT_EQ(takeEvents(),
            (Events{"start", "end", "tap", "start", "end", "tap", "double", "start", "end", "tap"}));
}

TEST_F(CaptureViewsTest, DragReportsEveryPressAsAStartBeforeItsDoubleOrTripleTap) {
  dragCapture();
  // Of four quick clicks, the second reports `double` and the third `triple`, each after its own
  // `start`. The fourth is a plain press again.
  for (int i = 0; i < 4; ++i) window.click({150, 80});
  EXPECT_EQ(takeEvents(), (Events{"start(50,30)", "end", "start(50,30)", "double(50,30)", "end", "start(50,30)",
                                  "triple(50,30)", "end", "start(50,30)", "end"}));
}

TEST_F(CaptureViewsTest, DragFollowsThePointerBeyondTheViewAndEndsOnce) {
  dragCapture();
  window.pointerDown({110, 60});
  window.pointerMove({111, 60});
  window.pointerMove({500, 10});
  window.pointerUp({500, 10});
  window.pointerUp({500, 10});  // a second release without a press calls nothing
  // Moves outside the frame are still reported, relative to the view's origin, so (500, 10)
  // becomes (400, −40).
  EXPECT_EQ(takeEvents(), (Events{"start(10,10)", "move(11,10)", "move(400,-40)", "end"}));
}

TEST_F(CaptureViewsTest, ReplacedCallbacksTakeOverAPressInProgress) {
  auto* view = dragCapture();
  window.pointerDown({110, 60});
  // Swapping `onEnd` during a press shows that the callback is looked up when the release happens,
  // not when the press began.
  view->onEnd = [this] { log("new end"); };
  window.pointerUp({110, 60});
  EXPECT_EQ(takeEvents(), (Events{"start(10,10)", "new end"}));
}

TEST_F(CaptureViewsTest, ATapCallbackMayReplaceTheCallbacksWhileItRuns) {
  // Buttons rebuild their callbacks from inside their own tap; the running one must stay alive.
  auto* view = tapCapture();
  // The closure's 64-character capture does not fit in the function's small inline storage.
  // Replacing the function from inside its own call would therefore free that capture while it is
  // still being read.
  const std::string label(64, 'x');  // state too large for the function's inline buffer
  view->onTap = [this, view, label] {
    view->onTap = [this] { log("replaced"); };
    // This line runs after `onTap` has been replaced, so it reads the captured label through the
    // closure that is still running. The next click must call the replacement.
    log("tap " + std::to_string(label.size()));
  };
  window.click({150, 80});
  pause();
  window.click({150, 80});
  EXPECT_EQ(takeEvents(), (Events{"start", "end", "tap 64", "start", "end", "replaced"}));
}

TEST_F(CaptureViewsTest, HoldStartsOnEveryPressAndEndsOnTheFirstRelease) {
  auto* view = place(std::make_unique<HoldCaptureView>(), kFrame);
  view->onPressStart = [this] { log("start"); };
  view->onPressEnd = [this] { log("end"); };
  window.pointerDown({150, 80});
  window.pointerUp({150, 80});
  // A second release with no press in between calls nothing.
  window.pointerUp({150, 80});
  window.pointerDown({150, 80}, ui::PointerButton::right);  // only the left button presses
  window.pointerUp({150, 80}, ui::PointerButton::right);
  EXPECT_EQ(takeEvents(), (Events{"start", "end"}));
}

TEST_F(CaptureViewsTest, LiveKnobCaptureReportsTheDistanceBelowThePressAndTheWheel) {
  auto* view = place(std::make_unique<LiveCCKnobCaptureView>(), kFrame);
  view->onDragStart = [this] { log("start"); };
  view->onDragMove = [this](double dy) { log(at("move", {0, dy})); };
  view->onDragEnd = [this] { log("end"); };
  view->onScroll = [this](double dy, bool precise) { log(at(precise ? "precise" : "wheel", {0, dy})); };
  window.pointerDown({150, 80});
  window.pointerMove({150, 95});
  // Moves report the vertical distance from the press point (80), not from the previous move. That
  // gives 95 − 80 = 15, then 60 − 80 = −20.
  window.pointerMove({150, 60});
  window.pointerUp({150, 60});
  window.pointerUp({150, 60});
  scroll(ui::WheelPhase::none, 0, 1, false);
  // The wheel callback receives the raw delta, along with whether the event was precise.
  scroll(ui::WheelPhase::changed, 0, -2.5, true);
  EXPECT_EQ(takeEvents(), (Events{"start", "move(0,15)", "move(0,-20)", "end", "wheel(0,1)", "precise(0,-2.5)"}));
}

TEST_F(CaptureViewsTest, TapButtonActsOnlyWhenEnabledWithAnAction) {
  auto* button = place(std::make_unique<TapButton>(std::make_unique<ui::View>()), kFrame);
  button->setOnPressStart([this] { log("start"); });
  button->setOnDoubleTap([this] { log("double"); });
  click({150, 80});
  // Without an action, even the press-start and double-tap callbacks stay silent, and no capture
  // view exists.
  EXPECT_TRUE(takeEvents().empty()) << "no action: no callback of any kind";
  EXPECT_EQ(button->capture(), nullptr);

  button->setAction([this] { log("action"); });
  pause();
  click({150, 80});
  // Once an action is set, a click reports the press start and then the action. The double-tap
  // callback is not logged for this single click.
  EXPECT_EQ(takeEvents(), (Events{"start", "action"}));

  button->setEnabled(false);
  pause();
  click({150, 80});
  EXPECT_TRUE(takeEvents().empty()) << "disabled: no callback of any kind";
}

}  // namespace
}  // namespace kep::test
