// Input on headless trees: pointer capture and its one end call, click counting, watching
// ancestors, hover, wheel routing, keys, focus, monitors, animations and the drag helper.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ManualRunLoop.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/DragGesture.h"
#include "ui/HeadlessWindow.h"
#include "ui/Keys.h"
#include "ui/TextField.h"
#include "ui/XkbKeyboard.h"

namespace kep::ui {
namespace {

// Records every pointer call it gets, as "name" or "name x,y" in its own coordinates.
class Probe : public View {
public:
    // With takesPress false, the probe logs the press but declines it, so the press passes on to
    // its ancestors.
    explicit Probe(std::vector<std::string>* log, std::string name, bool takesPress = true)
        : log_(log), name_(std::move(name)), takesPress_(takesPress) {}
    // The logged name carries the click count, as in "down2", so tests can check counting; the
    // return value tells the dispatcher whether this view keeps the press.
    bool onPointerDown(const PointerEvent& e) override {
        add("down" + std::to_string(e.clickCount), e.position);
        return takesPress_;
    }
    void onPointerDrag(const PointerEvent& e) override { add("drag", e.position); }
    void onPointerUp(const PointerEvent& e) override { add("up", e.position); }
    void onPointerCancel() override { log_->push_back(name_ + ":cancel"); }
    void onPointerEnter() override { log_->push_back(name_ + ":enter"); }
    void onPointerExit() override { log_->push_back(name_ + ":exit"); }
    void onPointerWatch(const PointerEvent&, PointerPhase phase) override {
        // The names are indexed by the phase's integer value, so their order has to follow
        // PointerPhase: down, drag, up, cancel.
        static const char* names[] = {"watch-down", "watch-drag", "watch-up", "watch-cancel"};
        log_->push_back(name_ + ":" + names[static_cast<int>(phase)]);
    }
    bool onWheel(const WheelEvent& e) override {
        // deltaY is truncated to an int for the log, and " precise" is added only for precise
        // events.
        log_->push_back(name_ + ":wheel " + std::to_string(static_cast<int>(e.deltaY)) + (e.precise ? " precise" : ""));
        return takesWheel;
    }
    bool onKeyDown(const KeyEvent& e) override {
        log_->push_back(name_ + ":key " + std::to_string(e.keysym));
        return takesKeys;
    }
    bool acceptsFocus() const override { return focusable; }
    void onFocusChanged(bool focused) override { log_->push_back(name_ + (focused ? ":focus" : ":blur")); }

    // Public switches that tests flip to make a probe decline wheel events or keys, or accept
    // focus.
    bool takesWheel = true;
    bool takesKeys = true;
    bool focusable = false;

private:
    // Positions are truncated to whole numbers so logged coordinates compare as plain strings.
    void add(const std::string& what, Point p) {
        log_->push_back(name_ + ":" + what + " " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
    }
    std::vector<std::string>* log_;
    std::string name_;
    bool takesPress_;
};

class InputTest : public ::testing::Test {
protected:
    // loop is declared before window, so it is already constructed when window is given a
    // reference to it.
    InputTest() : window({200, 200}, 1, loop) {}
    void SetUp() override { test::registerTestFonts(); }
    Probe* probe(View& parent, std::string name, Rect frame, bool takesPress = true) {
        auto* p = parent.emplace<Probe>(&log, std::move(name), takesPress);
        p->setFrame(frame);
        return p;
    }
    // Returns the log and leaves it empty, so each expectation sees only the calls made since the
    // previous take.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    platform::ManualRunLoop loop;
    HeadlessWindow window;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(InputTest, TheViewThatTookThePressGetsEveryMoveAndTheRelease) {
    probe(window.root(), "a", {10, 10, 50, 50});
    window.pointerDown({20, 20});
    window.pointerMove({150, 150});  // far outside
    window.pointerUp({190, 5});
    // Positions are local to a's frame at (10, 10): the release at (190, 5) logs as 180,-5. The
    // press keeps every move and the release even outside the frame, and the exit comes only after
    // the release.
    EXPECT_EQ(take(), (Log{"a:enter", "a:down1 10,10", "a:drag 140,140", "a:up 180,-5", "a:exit"}));
    // A release with no press, or of another button, calls nothing.
    window.pointerUp({20, 20});
    window.pointerDown({20, 20});
    take();
    // A right-button release while the left press is held is ignored; the left release that
    // follows still ends the press.
    window.pointerUp({20, 20}, PointerButton::right);
    EXPECT_TRUE(take().empty());
    window.pointerUp({20, 20});
    EXPECT_EQ(take(), (Log{"a:up 10,10"}));
}

TEST_F(InputTest, APressNotTakenGoesToTheAncestors) {
    auto* outer = probe(window.root(), "outer", {0, 0, 200, 200});
    probe(*outer, "inner", {50, 50, 50, 50}, false);
    window.click({60, 60});
    // inner declines the press, so outer takes it and receives the release; inner gets no up call.
    EXPECT_EQ(take(), (Log{"outer:enter", "inner:enter", "inner:down1 10,10", "outer:down1 60,60", "outer:up 60,60"}));
}

TEST_F(InputTest, AnEndedPressGivesExactlyOneEndCall) {
    struct Case {
        const char* name;
        std::function<void(HeadlessWindow&, Probe*)> interrupt;
    } cases[] = {
        {"removed", [](HeadlessWindow&, Probe* p) { p->removeFromParent(); }},
        {"parent removed", [](HeadlessWindow&, Probe* p) { p->parent()->removeFromParent(); }},
        {"hidden", [](HeadlessWindow&, Probe* p) { p->setHidden(true); }},
        {"ancestor hidden", [](HeadlessWindow&, Probe* p) { p->parent()->setHidden(true); }},
        {"disabled", [](HeadlessWindow&, Probe* p) { p->parent()->setEnabled(false); }},
        {"cancelled", [](HeadlessWindow& w, Probe*) { w.root().cancelPointer(); }},
        {"window inactive", [](HeadlessWindow& w, Probe*) { w.root().setWindowActive(false); }},
    };
    for (const auto& c : cases) {
        // Each case uses its own window and loop, so an interrupted press cannot carry over into
        // the next case.
        platform::ManualRunLoop caseLoop;
        HeadlessWindow w({100, 100}, 1, caseLoop);
        auto* group = w.root().emplace<View>();
        group->setFrame({0, 0, 100, 100});
        Probe* p = probe(*group, "p", {0, 0, 50, 50});
        w.pointerDown({10, 10});
        take();
        c.interrupt(w, p);
        w.pointerMove({20, 20});
        w.pointerUp({20, 20});
        w.root().cancelPointer();
        Log calls = take();
        // Some interruptions also end hover and log an exit, so exits are dropped and only the end
        // calls are compared: exactly one cancel, with nothing from the later move, release or
        // cancel.
        std::erase_if(calls, [](const std::string& s) { return s == "p:exit"; });
        EXPECT_EQ(calls, (Log{"p:cancel"})) << c.name;
        // Runs anything still queued on caseLoop before it is destroyed together with w at the end
        // of the iteration.
        caseLoop.runPending();
    }
}

TEST_F(InputTest, RemovingAnotherViewWhileTakingThePressKeepsThePress) {
    // A button that closes a menu elsewhere when pressed still gets its release.
    struct Closer : Probe {
        using Probe::Probe;
        bool onPointerDown(const PointerEvent& e) override {
            // other is cleared before it is removed, so a second press never removes the menu
            // again.
            if (other) std::exchange(other, nullptr)->removeFromParent();
            return Probe::onPointerDown(e);
        }
        View* other = nullptr;
    };
    auto* closer = window.root().emplace<Closer>(&log, "closer");
    closer->setFrame({0, 0, 50, 50});
    closer->other = probe(window.root(), "menu", {100, 100, 50, 50});
    window.click({10, 10});
    // The menu never shows up in the log: the pointer never reaches it, and removing it leaves the
    // closer's press in place.
    EXPECT_EQ(take(), (Log{"closer:enter", "closer:down1 10,10", "closer:up 10,10"}));
}

TEST_F(InputTest, APressAfterARebuildReachesTheViewWhereLayoutWillPutIt) {
    // A list whose row is rebuilt by its release (a preset loaded by the first click of a double
    // click): the second click, in the same batch of events, comes before any render.
    struct List : View {
        explicit List(Log* log) : log_(log) { rebuild(); }
        void rebuild() {
            // Each rebuild discards the previous row, so the row that took the first click is gone
            // before the second click arrives.
            removeAllChildren();
            struct Row : Probe {
                Row(Log* log, std::string name, List* list) : Probe(log, std::move(name)), list_(list) {}
                void onPointerUp(const PointerEvent& e) override {
                    Probe::onPointerUp(e);
                    list_->rebuild();
                }
                List* list_;
            };
            // built_ numbers the rows: the constructor builds "row1", and the first release
            // rebuilds it as "row2".
            emplace<Row>(log_, "row" + std::to_string(++built_), this);
            // The new row has no frame until layout runs; the expected "row2:down2 10,10" shows
            // the press is hit-tested after a pending layout.
            setNeedsLayout();
        }
        // The only child is placed at y 40 with height 20, so a click at (10, 50) lands at (10,
        // 10) in the row.
        void layout() override { children().front()->setFrame({0, 40, size().width, 20}); }
        Log* log_;
        int built_ = 0;
    };
    window.root().emplace<List>(&log)->setFrame({0, 0, 200, 200});
    window.click({10, 50});
    window.click({10, 50});
    const Log calls = take();
    // down2 shows the click count carries across the rebuild, even though a different view
    // receives the second press.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "row2:down2 10,10"), calls.end()) << testing::PrintToString(calls);
}

TEST_F(InputTest, ClicksAreCountedWithinTheIntervalAndDistance) {
    struct Press {
        double time;
        Point at;
        int expected;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
    } cases[] = {
        {"triple click", {{0, {20, 20}, 1}, {0.2, {20, 20}, 2}, {0.4, {21, 20}, 3}, {0.6, {20, 20}, 4}}},
        {"too slow", {{0, {20, 20}, 1}, {0.6, {20, 20}, 1}, {0.9, {20, 20}, 2}}},
        {"moved away", {{0, {20, 20}, 1}, {0.1, {30, 20}, 1}}},
    };
    for (const auto& c : cases) {
        platform::ManualRunLoop caseLoop;
        HeadlessWindow w({100, 100}, 1, caseLoop);
        probe(w.root(), "p", {0, 0, 100, 100});
        double now = 0;
        for (const auto& press : c.presses) {
            // Press times are absolute, so the loop is advanced only by the difference from the
            // previous press.
            caseLoop.advance(press.time - now);
            now = press.time;
            take();
            w.click(press.at);
            const Log calls = take();
            ASSERT_FALSE(calls.empty());
            const std::string expected = "p:down" + std::to_string(press.expected);
            // rfind with position 0 is a prefix test, so "p:down2 20,20" matches "p:down2"
            // wherever it appears in the log.
            EXPECT_NE(std::find_if(calls.begin(), calls.end(), [&](const std::string& s) { return s.rfind(expected, 0) == 0; }), calls.end())
                << c.name << " at " << press.time;
        }
    }
    // The interval is the root's to set (the file lists use 0.35 s).
    window.root().clickCounter().setInterval(0.35);
    // With a 0.35 s interval: the press at 10 counts 1; 10.4 is 0.4 s later and resets to 1; 10.7
    // is 0.3 s later and counts 2; the right button at 10.8 starts its own count at 1.
    EXPECT_EQ(window.root().clickCounter().press({0, 0}, PointerButton::left, 10), 1);
    EXPECT_EQ(window.root().clickCounter().press({0, 0}, PointerButton::left, 10.4), 1);
    EXPECT_EQ(window.root().clickCounter().press({0, 0}, PointerButton::left, 10.7), 2);
    EXPECT_EQ(window.root().clickCounter().press({0, 0}, PointerButton::right, 10.8), 1);
}

TEST_F(InputTest, AWatchingParentSeesThePressWithoutTakingIt) {
    auto* parent = probe(window.root(), "parent", {0, 0, 200, 200});
    parent->setWatchesPointer(true);
    probe(*parent, "child", {50, 50, 50, 50});
    // Dragging from (60, 60) to (120, 60) in one step: the watcher hears the press before the
    // child takes it, and hears the drag and release after the child.
    window.drag({60, 60}, {120, 60}, 1);
    EXPECT_EQ(take(), (Log{"parent:enter", "child:enter", "parent:watch-down", "child:down1 10,10", "child:drag 70,10",
                           "parent:watch-drag", "child:up 70,10", "parent:watch-up", "child:exit"}));
    // The watcher hears of a cancelled press too.
    window.pointerDown({60, 60});
    take();
    // The cancel reaches the child that holds the press first, then the watching parent.
    window.root().cancelPointer();
    EXPECT_EQ(take(), (Log{"child:cancel", "parent:watch-cancel"}));
}

TEST_F(InputTest, HoverFollowsThePointer) {
    auto* a = probe(window.root(), "a", {0, 0, 100, 100});
    probe(*a, "b", {10, 10, 20, 20});
    window.pointerMove({50, 50});
    window.pointerMove({15, 15});
    window.pointerMove({150, 150});
    // Moving from a into b adds only b's enter, since a stays hovered; leaving both exits the
    // inner view first.
    EXPECT_EQ(take(), (Log{"a:enter", "b:enter", "b:exit", "a:exit"}));
    window.pointerMove({15, 15});
    take();
    // dispatchPointerLeave ends hover for the whole hovered chain, innermost view first, as when
    // the pointer leaves the window.
    window.root().dispatchPointerLeave();
    EXPECT_EQ(take(), (Log{"b:exit", "a:exit"}));
}

TEST_F(InputTest, WheelGoesToTheViewUnderThePointerAndBubbles) {
    auto* outer = probe(window.root(), "outer", {0, 0, 200, 200});
    auto* inner = probe(*outer, "inner", {50, 50, 50, 50});
    inner->takesWheel = false;
    // The arguments are dx 0, dy 2 and precise; the call returns true because outer takes the
    // event after inner declines it.
    EXPECT_TRUE(window.wheel({60, 60}, 0, 2, true));
    EXPECT_EQ(take(), (Log{"inner:wheel 2 precise", "outer:wheel 2 precise"}));
    // Disabled views are passed over.
    inner->setEnabled(false);
    window.wheel({60, 60}, 0, -1);
    EXPECT_EQ(take(), (Log{"outer:wheel -1"}));
    // A monitor sees wheel events first and may consume them.
    int seen = 0;
    {
        // The monitor counts every event and consumes only positive deltaY, so negative deltas
        // still reach the views.
        auto monitor = window.root().addWheelMonitor([&](const WheelEvent& e) {
            ++seen;
            return e.deltaY > 0;
        });
        EXPECT_TRUE(window.wheel({60, 60}, 0, 1));
        EXPECT_TRUE(take().empty());
        window.wheel({60, 60}, 0, -1);
        EXPECT_EQ(take(), (Log{"outer:wheel -1"}));
    }
    window.wheel({60, 60}, 0, 1);
    EXPECT_EQ(seen, 2);
    // Over nothing that takes it, the wheel is not consumed.
    outer->takesWheel = false;
    // The call returns false when neither a monitor nor any view under the pointer consumes the
    // event.
    EXPECT_FALSE(window.wheel({10, 10}, 0, 1));
}

TEST_F(InputTest, KeysGoToMonitorsThenTheFocusedViewAndItsAncestors) {
    auto* outer = probe(window.root(), "outer", {0, 0, 200, 200});
    auto* field = probe(*outer, "field", {10, 10, 50, 20});
    field->focusable = true;
    field->takesKeys = false;
    // Nothing focused: only monitors hear keys.
    EXPECT_FALSE(window.keyDown(Keys::Escape));
    EXPECT_TRUE(take().empty());
    window.click({20, 20});  // a press on a focusable view focuses it
    EXPECT_EQ(window.root().focusedView(), field);
    take();
    EXPECT_TRUE(window.keyDown(Keys::Escape));
    // field declines the key, so it bubbles to outer, which consumes it and makes keyDown return
    // true.
    EXPECT_EQ(take(), (Log{"field:key " + std::to_string(Keys::Escape), "outer:key " + std::to_string(Keys::Escape)}));
    {
        // The monitor consumes Return before the focused view, so neither probe logs it.
        auto monitor = window.root().addKeyMonitor([](const KeyEvent& e) { return e.keysym == Keys::Return; });
        EXPECT_TRUE(window.keyDown(Keys::Return));
        EXPECT_TRUE(take().empty());
    }
    // Focus leaves a view that is hidden, and cannot go to one that does not accept it.
    field->setHidden(true);
    EXPECT_EQ(window.root().focusedView(), nullptr);
    EXPECT_EQ(take(), (Log{"field:blur"}));
    // outer does not accept focus, so asking to focus it leaves nothing focused and logs no focus
    // call.
    window.root().setFocusedView(outer);
    EXPECT_EQ(window.root().focusedView(), nullptr);
}

// A press ends the editing of the focused field unless it lands on a view that takes the focus
// itself: the field reports its text before the press acts, so a dialog's button sees what was typed.
TEST_F(InputTest, APressOutsideTheFocusedFieldEndsItsEditingFirst) {
    auto* field = window.root().emplace<TextField>();
    field->setFrame({10, 10, 100, 24});
    field->setOnFocusChange([&](bool focused) {
        if (!focused) log.push_back("field ends with " + field->text());
    });
    probe(window.root(), "button", {10, 100, 60, 30});
    auto* other = probe(window.root(), "other", {100, 100, 60, 30});
    other->focusable = true;

    // The first click focuses the field, and the typed text goes into it.
    window.click({20, 20});
    window.type("Drums");
    window.click({20, 20});  // a press inside keeps the editing going
    EXPECT_EQ(window.root().focusedView(), field);
    EXPECT_TRUE(take().empty());
    window.click({20, 110});
    EXPECT_EQ(window.root().focusedView(), nullptr);
    // The end of editing is reported after the button's hover enter but before its press; the
    // button does not take focus, so nothing is focused afterwards.
    EXPECT_EQ(take(), (Log{"button:enter", "field ends with Drums", "button:down1 10,10", "button:up 10,10"}));

    window.click({20, 20});
    window.click({110, 110});  // a view that takes the focus takes it over
    EXPECT_EQ(window.root().focusedView(), other);
    // When the pressed view does take focus, the field ends its editing before the other view's
    // focus call and press.
    EXPECT_EQ(take(), (Log{"button:exit", "other:enter", "field ends with Drums", "other:focus", "other:down1 10,10",
                           "other:up 10,10"}));
    window.click({190, 190});  // on nothing at all
    EXPECT_EQ(window.root().focusedView(), nullptr);
    // other logs an exit because the pointer moved to (190, 190), and a blur because a press on
    // nothing clears focus.
    EXPECT_EQ(take(), (Log{"other:exit", "other:blur"}));
}

TEST_F(InputTest, OpacityFadesEaseOutOverTheGivenTime) {
    auto* v = window.root().emplace<View>();
    // The opacity change runs over 0.3 s on the loop's timer, so nothing changes until the loop
    // advances.
    v->animateOpacity(0, 0.3);
    EXPECT_EQ(v->opacity(), 1);
    loop.advance(0.15);
    const double half = v->opacity();
    EXPECT_LT(half, 0.5);  // ease-out has covered more than half of the way by half time
    EXPECT_GT(half, 0);
    // 0.15 + 0.2 = 0.35 s is past the 0.3 s duration, so the fade ends exactly at 0 and its timer
    // is released.
    loop.advance(0.2);
    EXPECT_EQ(v->opacity(), 0);
    EXPECT_EQ(loop.timerCount(), 0u);
    // A view going away takes its animation's timer with it.
    v->animateOpacity(1, 1);
    EXPECT_EQ(loop.timerCount(), 1u);
    v->removeFromParent();
    // Running pending work after the removal lets the animation's timer go, which leaves the count
    // at 0.
    loop.runPending();
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(DragGestureTest, StartsAfterTheMinimumDistance) {
    DragGesture gesture(10);
    EXPECT_FALSE(gesture.begin({0, 0}));
    // Only a straight-line distance fits these numbers: (6, 6) is about 8.5 from the start, under
    // 10, and (8, 8) is about 11.3, so the drag starts there with a translation measured from the
    // begin point.
    EXPECT_FALSE(gesture.move({6, 6}));
    auto v = gesture.move({8, 8});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->translation, (Point{8, 8}));
    // end is truthy because the drag had started; after it, moves yield nothing until begin is
    // called again.
    EXPECT_TRUE(gesture.end({9, 9}));
    EXPECT_FALSE(gesture.move({20, 20}));
    // With a minimum of 0, begin itself starts the drag with zero translation.
    DragGesture immediate(0);
    auto start = immediate.begin({5, 5});
    ASSERT_TRUE(start);
    EXPECT_EQ(start->translation, (Point{0, 0}));
    DragGesture tap(10);
    tap.begin({0, 0});
    // A tap that never passed the minimum distance reports no drag when it ends.
    EXPECT_FALSE(tap.end({1, 1}));
}

TEST(XkbKeyboardTest, TranslatesKeyCodesWithTheLayout) {
    auto us = XkbKeyboard::fromLayout("us");
    ASSERT_TRUE(us);
    // keycodeFor finds the key that produces a keysym in the layout, and 0 means no such key.
    const uint32_t a = us->keycodeFor('a');
    const uint32_t shift = us->keycodeFor(0xffe1);  // Shift_L
    const uint32_t control = us->keycodeFor(0xffe3);  // Control_L
    const uint32_t enter = us->keycodeFor(Keys::Return);
    ASSERT_NE(a, 0u);
    KeyEvent plain = us->keyDown(a);
    // Each keyDown is matched by a keyUp, so no pressed key or modifier carries over into the next
    // check.
    us->keyUp(a);
    EXPECT_EQ(plain.keysym, static_cast<uint32_t>('a'));
    EXPECT_EQ(plain.text, "a");
    us->keyDown(shift);
    KeyEvent shifted = us->keyDown(a);
    us->keyUp(a);
    us->keyUp(shift);
    EXPECT_EQ(shifted.text, "A");
    EXPECT_TRUE(shifted.modifiers.has(kShift));
    us->keyDown(control);
    KeyEvent shortcut = us->keyDown(a);
    us->keyUp(a);
    us->keyUp(control);
    // Compared through Keys::lowered, so the check holds whichever letter case the keysym reports
    // under Control.
    EXPECT_EQ(Keys::lowered(shortcut.keysym), static_cast<uint32_t>('a'));
    EXPECT_TRUE(shortcut.text.empty());
    EXPECT_TRUE(shortcut.modifiers.exactly(kControl));
    KeyEvent ret = us->keyDown(enter);
    EXPECT_EQ(ret.keysym, Keys::Return);
    EXPECT_TRUE(ret.text.empty());
    // The same key types another letter in another layout.
    auto de = XkbKeyboard::fromLayout("de");
    ASSERT_TRUE(de);
    // The physical key that types y in the us layout types z in the de layout.
    EXPECT_EQ(de->keyDown(us->keycodeFor('y')).text, "z");
}

TEST(XkbKeyboardTest, DeadKeysComposeWithTheNextKey) {
    auto intl = XkbKeyboard::fromLayout("us", "intl", "en_US.UTF-8");
    ASSERT_TRUE(intl);
    const uint32_t apostrophe = intl->keycodeFor(0xfe51);  // dead_acute
    ASSERT_NE(apostrophe, 0u);
    // The dead key produces no text on its own; the accent shows up in the event of the following
    // key.
    KeyEvent dead = intl->keyDown(apostrophe);
    intl->keyUp(apostrophe);
    EXPECT_TRUE(dead.text.empty());
    KeyEvent composed = intl->keyDown(intl->keycodeFor('e'));
    EXPECT_EQ(composed.text, "\xC3\xA9");  // é
}

} // namespace
} // namespace kep::ui
