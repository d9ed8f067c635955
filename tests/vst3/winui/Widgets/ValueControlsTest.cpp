// Knobs, mini knobs, the swing knob, sliders and seven-segment displays: drags relative to the
// press, double clicks to the default, the wheel, dimming and what they draw.

#include <gtest/gtest.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Widgets/HSlider.h"
#include "vst3/winui/Widgets/Knob.h"
#include "vst3/winui/Widgets/MiniKnob.h"
#include "vst3/winui/Widgets/SegDisplay.h"
#include "vst3/winui/Widgets/SwingKnob.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Report;
using test::Surface;

using test::P;

// Every knob test uses this 42 × 60 knob at (100, 100) with tag 6008, so presses at x 120 land
// inside it.
std::unique_ptr<Knob> makeKnob(test::RecordingListener* listener, int min, int max) {
    return std::make_unique<Knob>(CRect{100, 100, 142, 160}, listener, 6008, rgba(0x8DCFD8FF), rgba(0x101012FF), min,
                                  max, "LPF", 11);
}

TEST(Knob, DragsRelativeToThePress) {
    struct Case {
        double up;
        float expected;
    };
    // −12..12: 10 up is round(1.0) = 1; 5 up is round(0.5) = 1 (half away from zero); far up stops at 12.
    for (const Case& c : std::vector<Case>{{10, 1}, {5, 1}, {4, 0}, {-5, -1}, {1000, 12}, {-1000, -12}}) {
        SCOPED_TRACE(c.up);
        Surface s;
        test::RecordingListener listener;
        auto* knob = s.add(makeKnob(&listener, -12, 12));
        knob->setValue(0);
        s.press({120, 130});
        s.move({120, 130 - c.up});
        EXPECT_EQ(knob->getValue(), c.expected);
        // A report is sent only when the value changes, so the 4-unit drag, round(0.4) = 0,
        // reports nothing.
        EXPECT_EQ(listener.reports.size(), c.expected == 0 ? 0u : 1u);
        s.move({120, 130});  // back at the start: the start value again
        EXPECT_EQ(knob->getValue(), 0);
        s.release({120, 130});
    }
}

TEST(Knob, APressAloneChangesNothingAndTheFullRangeIs240Units) {
    Surface s;
    test::RecordingListener listener;
    auto* knob = s.add(makeKnob(&listener, 0, 100));
    // A press and release with no movement must send no report.
    s.click({120, 130});
    EXPECT_TRUE(listener.reports.empty());
    s.press({120, 150});
    // 120 up is half of the 240-unit travel, so 0..100 gives 50; 240 up reaches 100.
    s.move({120, 150 - 120});
    EXPECT_EQ(knob->getValue(), 50);
    s.move({120, 150 - 240});
    EXPECT_EQ(knob->getValue(), 100);
    EXPECT_EQ(listener.reports, (std::vector<Report>{{6008, 50}, {6008, 100}}));
}

TEST(Knob, DoubleClickSetsTheDefaultOnce) {
    Surface s;
    test::RecordingListener listener;
    auto* knob = s.add(makeKnob(&listener, -12, 12));
    knob->setValue(7);
    knob->defaultValue = 0;
    // With a default set, the double click resets 7 to 0 and reports exactly once.
    s.doubleClick({120, 130});
    EXPECT_EQ(knob->getValue(), 0);
    EXPECT_EQ(listener.reports, (std::vector<Report>{{6008, 0}}));
    // A drag that follows the double click starts from the default.
    s.loop.advance(0.1);
    // pointerDown is called directly after 0.1 s, skipping press's one-second advance; moving 10
    // units up from the default 0 gives one step.
    s.window.pointerDown({120, 130});
    s.move({120, 120});
    EXPECT_EQ(knob->getValue(), 1);
    s.release({120, 120});

    // Without a default a double click is an ordinary press.
    auto* plain = s.add(makeKnob(&listener, -12, 12));
    // The second knob is moved to x 300..342 so its presses cannot reach the first knob.
    plain->setViewSize({300, 100, 342, 160});
    plain->setValue(7);
    listener.reports.clear();
    s.doubleClick({320, 130});
    EXPECT_EQ(plain->getValue(), 7);
    EXPECT_TRUE(listener.reports.empty());
}

TEST(Knob, DimmedKnobIgnoresMouseAndLeavesTheWheel) {
    Surface s;
    test::RecordingListener listener;
    auto* knob = s.add(makeKnob(&listener, 0, 100));
    knob->dimmed = true;
    s.press({120, 130});
    s.move({120, 30});
    s.release({120, 30});
    // wheel returns whether a widget took the event; a dimmed knob leaves it untaken and sends no
    // report.
    EXPECT_FALSE(s.wheel({120, 130}, 3));
    EXPECT_TRUE(listener.reports.empty());
    knob->dimmed = false;
    EXPECT_TRUE(s.wheel({120, 130}, 1));
    EXPECT_EQ(knob->getValue(), 2);  // 100 / 48 = 2.08
}

TEST(Knob, ScaleAndPointerGeometry) {
    test::RecordingListener listener;
    Knob two({0, 0, 42, 60}, &listener, 1, {}, {}, 0, 10, "X", 1);
    // A 0..10 knob built with a last argument of 1 ends up with two ticks.
    EXPECT_EQ(two.tickCount, 2);
    Knob flat({0, 0, 42, 60}, &listener, 1, {}, {}, 5, 5, "X", 5);
    // The pointer angle runs linearly from −140° at min to +140° at max; when min equals max it
    // sits at −140°.
    EXPECT_EQ(flat.PointerAngle(), -140);
    Knob k({0, 0, 42, 60}, &listener, 1, {}, {}, 0, 100, "X", 5);
    k.setValue(100);
    EXPECT_EQ(k.PointerAngle(), 140);
    k.setValue(50);
    EXPECT_EQ(k.PointerAngle(), 0);
    EXPECT_EQ(k.getValue(), 50);
    // The centre is not the frame's middle: it lies at y 32.4 in the 60-unit-tall frame.
    EXPECT_EQ(k.Centre(), (CPoint{21, 32.4}));
}

TEST(Knob, DrawsLabelBodyPointerAndModulationArc) {
    Surface s({200, 100});
    test::RecordingListener listener;
    auto* knob = s.add(std::make_unique<Knob>(CRect{0, 0, 42, 60}, &listener, 1, rgba(0x8DCFD8FF), rgba(0xFF0000FF),
                                              0, 100, "LPF", 11));
    knob->setValue(50);  // pointer straight up
    s.render("knob");
    EXPECT_GT(s.countPixels({0, 0, 42, 10}, P().color(PaletteKey::knobLabel), 0.2), 3);
    // At value 50 the pointer points straight up, so a point 6.8 units above the centre should be
    // mostly the red pointer colour.
    const ui::Color pointer = s.pixel(21, 32.4 - 6.8);
    EXPECT_GT(pointer.red, 0.6);  // the pointer, partly covering its pixel
    EXPECT_LT(pointer.green, 0.4);
    EXPECT_TRUE(Surface::near(s.pixel(21 + 8, 32.4 + 4), rgba(0x8DCFD8FF), 0.05));  // the body
    // A modulation that runs past max draws the arc up to +140°.
    knob->modulation = 200;
    s.render("knob-modulation");
    // Angles are taken clockwise from straight up, so the point is (sin, −cos) × 18.72 from the
    // centre. At 1.2 rad, about 69°, it lies between the value's 0° and the arc's +140° end;
    // modulation 200 takes the arc past max.
    EXPECT_TRUE(Surface::near(s.pixel(21 + 18.72 * std::sin(1.2), 32.4 - 18.72 * std::cos(1.2)),
                              P().color(PaletteKey::knobModulation), 0.15));
    knob->modulation = 0;
    s.render();
    // With modulation 0 the same point must not show the arc colour.
    EXPECT_FALSE(Surface::near(s.pixel(21 + 18.72 * std::sin(1.2), 32.4 - 18.72 * std::cos(1.2)),
                               P().color(PaletteKey::knobModulation), 0.15));
}

TEST(MiniKnob, SharesTheKnobsDragWheelAndDoubleClick) {
    Surface s;
    test::RecordingListener listener;
    auto* mini = s.add(std::make_unique<MiniKnob>(CRect{10, 10, 30, 30}, &listener, 5004));
    mini->setMin(-48);
    mini->setMax(12);
    mini->defaultValue = 0;
    // The range −48..12 spans 60, so a 20-unit drag moves the value 5 steps.
    mini->setValue(-10);
    s.press({20, 20});
    s.move({20, 0});  // 20 / 240 × 60 = 5
    s.release({20, 0});
    EXPECT_EQ(mini->getValue(), -5);
    s.doubleClick({20, 20});
    EXPECT_EQ(mini->getValue(), 0);
    mini->dimmed = true;
    EXPECT_FALSE(s.wheel({20, 20}, 1));
    s.render("mini-knob");
    // Only the drag and the double click reported; the dimmed wheel added nothing.
    EXPECT_EQ(listener.reports, (std::vector<Report>{{5004, -5}, {5004, 0}}));
}

TEST(SwingKnob, PercentAndDrag) {
    EXPECT_EQ(SwingKnob::Percent(50), 0);
    EXPECT_EQ(SwingKnob::Percent(51), 1);
    // Percent maps swing 50..75 onto 0..100 %, with 51 already 1 %.
    EXPECT_EQ(SwingKnob::Percent(75), 100);
    Surface s;
    test::RecordingListener listener;
    auto* knob = s.add(std::make_unique<SwingKnob>(CRect{100, 100, 140, 150}, &listener, 4010, 0.8));
    // The dial starts at −135° and reaches +135° at swing 75.
    EXPECT_EQ(knob->PointerAngle(), -135);
    s.press({120, 120});
    s.move({120, 120 - 220});  // 99 %: round(98 / 99 × 24) + 51 = 75
    EXPECT_EQ(knob->swing, 75);
    EXPECT_EQ(knob->PointerAngle(), 135);
    // Dragging far below the press point holds at swing 50.
    s.move({120, 500});
    EXPECT_EQ(knob->swing, 50);
    s.release({120, 500});
    // dragStartPercent returns to −1 after the release, which the knob uses to tell that no drag
    // is running.
    EXPECT_EQ(knob->dragStartPercent, -1);
    // Two reports: one when the drag reached 75 and one when it fell back to 50.
    EXPECT_EQ(listener.reports.size(), 2u);
    // Moves outside a drag are not taken.
    MouseEvent move;
    move.left = true;
    EXPECT_EQ(knob->onMouseMoved(move), kMouseEventNotHandled);
}

TEST(SwingKnob, ShowsTheWordOnlyWhileSwingIsOn) {
    Surface s({100, 100});
    auto* knob = s.add(std::make_unique<SwingKnob>(CRect{0, 0, 60, 60}, nullptr, 1, 1));
    s.render();
    const CRect textArea{0, 30.5, 60, 60};  // below the dial (centre 15, half size 14, unit 1)
    // At the starting swing of 50 nothing is drawn below the dial; swing 60 makes the word appear
    // in the active scene colour.
    EXPECT_EQ(s.countOtherPixels(textArea, ui::Color::clear(), 0.01), 0);
    knob->swing = 60;
    s.render("swing-knob");
    EXPECT_GT(s.countPixels(textArea, P().color(PaletteKey::sceneActiveBg), 0.2), 5);
}

TEST(HSlider, JumpsToThePointerAndHoldsTheEnds) {
    struct Case {
        double x;
        float expected;
    };
    // Presses at the left edge, the right edge and inside; then moves beyond either end.
    for (const Case& c : std::vector<Case>{{100, 0}, {299.95, 1000}, {200, 500}, {150, 250}}) {
        SCOPED_TRACE(c.x);
        Surface s;
        test::RecordingListener listener;
        auto* slider = s.add(std::make_unique<HSlider>(CRect{100, 100, 300, 120}, &listener, 6100, 10));
        slider->setMax(1000);
        // The start value always differs from the expected one, so the press must visibly jump.
        slider->setValue(c.expected == 0 ? 1 : 0);
        s.press({c.x, 105});
        EXPECT_EQ(slider->getValue(), c.expected);
        // Moves past either end hold the value at 0 or 1000, even far outside the slider
        // vertically.
        s.move({50, 105});
        EXPECT_EQ(slider->getValue(), 0);
        s.move({900, 200});
        EXPECT_EQ(slider->getValue(), 1000);
        s.release({900, 200});
    }
}

TEST(HSlider, FollowsTheMouseAndWheelEvenWhenDimmed) {
    Surface s;
    test::RecordingListener listener;
    auto* slider = s.add(std::make_unique<HSlider>(CRect{100, 100, 300, 120}, &listener, 6100, 10));
    slider->setMax(1000);
    // Unlike the knobs, a dimmed slider still follows the mouse and the wheel.
    slider->dimmed = true;
    s.press({100, 105});
    s.move({200, 105});
    s.release({200, 105});
    EXPECT_EQ(slider->getValue(), 500);
    EXPECT_TRUE(s.wheel({150, 105}, 1));
    // One wheel notch raises this 0..1000 slider by 20.
    EXPECT_EQ(slider->getValue(), 520);
    s.render("hslider");
    // The handle travels over the 200-unit width less 20.8, so at 520 / 1000 its left edge is 100
    // + 0.52 × 179.2.
    EXPECT_EQ(slider->HandleRect().left, 100 + 0.52 * (200 - 20.8));
}

TEST(SegDisplay, ShowsTwoDigitsAndStepsEvery11Units) {
    struct Case {
        float value;
        const char* text;
    };
    // One-digit positive values get a leading zero, negatives keep their sign, and three digits
    // are shown whole.
    for (const Case& c : std::vector<Case>{{1, "01"}, {16, "16"}, {-5, "-5"}, {127, "127"}}) {
        SegDisplay d({0, 0, 30, 20}, nullptr, 1);
        d.setMin(-1000);
        d.setMax(1000);
        d.setValue(c.value);
        EXPECT_EQ(d.DisplayText(), c.text);
    }
    Surface s;
    test::RecordingListener listener;
    auto* d = s.add(std::make_unique<SegDisplay>(CRect{10, 10, 50, 30}, &listener, 2001, true));
    d->setMin(1);
    d->setMax(16);
    d->setValue(1);
    s.press({20, 20});
    // A step is 11 units, so 5.4 up rounds to no step, while 5.5, half a step, rounds up to one.
    s.move({20, 20 - 5.4});
    EXPECT_EQ(d->getValue(), 1);
    s.move({20, 20 - 5.5});  // half a step rounds up
    EXPECT_EQ(d->getValue(), 2);
    // Far up holds at the max of 16.
    s.move({20, 20 - 1000});
    EXPECT_EQ(d->getValue(), 16);
    s.release({20, 0});
    s.render("seg-display");
    EXPECT_GT(s.countPixels({10, 10, 50, 30}, P().color(PaletteKey::segText), 0.2), 10);
    d->dimmed = true;
    // When dimmed, the display takes neither the wheel nor a drag, so the value stays 16 and only
    // the reports for 2 and 16 exist.
    EXPECT_FALSE(s.wheel({20, 20}, 1));
    s.press({20, 20});
    s.move({20, 100});
    EXPECT_EQ(d->getValue(), 16);
    EXPECT_EQ(listener.reports, (std::vector<Report>{{2001, 2}, {2001, 16}}));
}

} // namespace
} // namespace kep::vst3::winui
