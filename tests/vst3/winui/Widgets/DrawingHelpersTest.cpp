// The shared drawing operations and the wheel rule of the value controls.

#include <gtest/gtest.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Surface;

// A widget that runs a drawing function, for testing the free drawing operations.
class Sketch : public Widget {
public:
    // On paint, the stored function is called with the widget's own rectangle, so the free drawing
    // operations run inside a real render pass.
    Sketch(const CRect& r, std::function<void(DrawContext&, const CRect&)> f) : Widget(r), draw_(std::move(f)) {}
    void paint(DrawContext& context) override { draw_(context, getViewSize()); }

private:
    std::function<void(DrawContext&, const CRect&)> draw_;
};

// A bare Control with only a range and no listener yet, enough for StepByWheel to read the range
// and set the value.
class Stepper : public Control {
public:
    Stepper(float min, float max) : Control({0, 0, 10, 10}, nullptr, 1) {
        setMin(min);
        setMax(max);
    }
};

TEST(ColourRules, AlphaAndRgbFactorsRoundAndClamp) {
    EXPECT_EQ(alphaTimes(rgba(0x102030FF), 0.35).rgba32(), 0x10203059u);  // 255 × 0.35 = 89.25
    EXPECT_EQ(alphaTimes(rgba(0x10203080), 3.0).rgba32(), 0x102030FFu);   // held at 255
    EXPECT_EQ(alphaTimes(rgba(0x10203001), 0.5).rgba32(), 0x10203001u);   // 0.5 rounds away from zero
    // Each colour byte is scaled and rounded, while alpha stays 0xC0. For example, 0x6B = 107 ×
    // 1.35 = 144.45 gives 144 = 0x90, and 0x70 = 112 × 1.35 = 151.2 gives 0x97. In the next line,
    // 240 × 1.2 = 288 clamps to 0xFF.
    EXPECT_EQ(rgbTimes(rgba(0x6B6B70C0), 1.35).rgba32(), 0x909097C0u);
    EXPECT_EQ(rgbTimes(rgba(0xF0F0F0FF), 1.2).rgba32(), 0xFFFFFFFFu);
}

// Empty text must draw nothing, which is checked in the left half. Tracking is added only between
// characters: "WW" at tracking 50 measures two W widths plus one gap of 50.
TEST(TrackedText, EmptyTextDrawsNothingAndOneCharacterSitsAtItsOwnWidth) {
    Surface s({200, 40});
    double oneWidth = 0, trackedWidth = 0;
    s.add(std::make_unique<Sketch>(CRect{0, 0, 200, 40}, [&](DrawContext& c, const CRect&) {
        c.fillRect({0, 0, 200, 40}, rgba(0x000000FF));
        c.setFont(segoeSemiboldFont(20));
        c.setFontColor(rgba(0xFFFFFFFF));
        DrawTrackedTextCentered(c, "", {0, 0, 100, 40}, 5);
        DrawTrackedText(c, "", {0, 0, 100, 40}, kLeftText, 5);
        oneWidth = TrackedTextWidth(c, "W", 50);
        trackedWidth = TrackedTextWidth(c, "WW", 50);
        DrawTrackedText(c, "W", {100, 0, 200, 40}, kLeftText, 50);
    }));
    s.render("tracked-text");
    EXPECT_EQ(s.countOtherPixels({0, 0, 100, 40}, rgba(0x000000FF)), 0);
    EXPECT_NEAR(trackedWidth, 2 * oneWidth + 50, 1e-9);
    // One character takes its own width only: nothing lies beyond it.
    EXPECT_GT(s.countOtherPixels({100, 0, 100 + oneWidth + 1, 40}, rgba(0x000000FF)), 10);
    // The 2-unit margin past the glyph's width allows for antialiased edge pixels.
    EXPECT_EQ(s.countOtherPixels({100 + oneWidth + 2, 0, 200, 40}, rgba(0x000000FF)), 0);
}

TEST(TrackedText, RightAlignedTextEndsAtTheRightEdge) {
    Surface s({200, 40});
    s.add(std::make_unique<Sketch>(CRect{0, 0, 200, 40}, [&](DrawContext& c, const CRect&) {
        c.fillRect({0, 0, 200, 40}, rgba(0x000000FF));
        c.setFont(segoeSemiboldFont(14));
        c.setFontColor(rgba(0xFFFFFFFF));
        // Right-aligned text inside 0..150 must end at the right edge. Ink is expected in
        // 130..150, none at or past x = 151, and none in the first 90 units.
        DrawTrackedText(c, "ABC", {0, 0, 150, 40}, kRightText, 2);
    }));
    s.render();
    EXPECT_EQ(s.countOtherPixels({0, 0, 90, 40}, rgba(0x000000FF)), 0);
    EXPECT_GT(s.countOtherPixels({130, 0, 150, 40}, rgba(0x000000FF)), 10);
    EXPECT_EQ(s.countOtherPixels({151, 0, 200, 40}, rgba(0x000000FF)), 0);
}

TEST(StrokeRoundRectInset, BorderStaysInsideTheRectangle) {
    Surface s({40, 30});
    s.add(std::make_unique<Sketch>(CRect{10, 10, 30, 20}, [&](DrawContext& c, const CRect& r) {
        // The 10..30 by 10..20 rectangle is expected to get a one-pixel ring on its innermost
        // pixels. Nothing is drawn outside it or in its centre.
        StrokeRoundRectInset(c, r, rgba(0xFF0000FF), 0, 1);
    }));
    s.render();
    const ui::Color red = rgba(0xFF0000FF);
    EXPECT_TRUE(Surface::near(s.pixel(20.5, 10.5), red));   // top edge, first row inside
    EXPECT_TRUE(Surface::near(s.pixel(10.5, 15.5), red));   // left edge
    EXPECT_TRUE(Surface::near(s.pixel(29.5, 15.5), red));   // right edge, last column inside
    EXPECT_TRUE(Surface::near(s.pixel(20.5, 19.5), red));   // bottom edge
    EXPECT_EQ(s.pixel(20.5, 9.5).alpha, 0);                 // nothing outside
    EXPECT_EQ(s.pixel(30.5, 15.5).alpha, 0);
    EXPECT_EQ(s.pixel(20.5, 15.5).alpha, 0);                // nor in the middle
}

TEST(FillGradientRoundRect, RunsFromTheTopColourToTheBottomColour) {
    Surface s({20, 100});
    s.add(std::make_unique<Sketch>(CRect{0, 0, 20, 100}, [&](DrawContext& c, const CRect& r) {
        FillGradientRoundRect(c, r, rgba(0xFF0000FF), rgba(0x0000FFFF), 0);
    }));
    s.render();
    // The pixel rows 1 and 99 sit next to the ends of the 100-high gradient, and the middle row
    // should be about half red.
    EXPECT_GT(s.pixel(10, 1).red, 0.95);
    EXPECT_GT(s.pixel(10, 99).blue, 0.95);
    EXPECT_NEAR(s.pixel(10, 50).red, 0.5, 0.05);
}

// One wheel unit moves range / 48, and shift moves a third of that. Only the whole part is
// applied, and the fraction stays in remainder. For range 1000, one unit is 20.83, giving 20.
// Three units are 62.5, giving 62. Going down from 500 gives 480, so the step is cut to whole
// units before it is applied. Range 16 gives 1/3 per unit and needs three units before the first
// change.
TEST(StepByWheel, MovesRangeOver48PerUnitAndCarriesFractions) {
    struct Case {
        const char* name;
        float min, max, start;
        std::vector<double> deltas;
        bool precise;
        bool shift;
        float expected;
        int reports;
    };
    const std::vector<Case> cases = {
        {"range 1000, one unit", 0, 1000, 0, {1}, false, false, 20, 1},             // 20.83: 20, keeps .83
        {"fractions carry", 0, 1000, 0, {1, 1, 1}, false, false, 62, 3},            // 62.5
        {"shift is a third", 0, 1000, 0, {1}, false, true, 6, 1},                   // 6.94
        {"shift three units", 0, 1000, 0, {1, 1, 1}, false, true, 20, 3},           // 20.83
        {"downward", 0, 1000, 500, {-1}, false, false, 480, 1},
        {"precise deltas divided by 3", 0, 1000, 0, {3}, true, false, 20, 1},
        {"held at max", 0, 10, 10, {5}, false, false, 10, 0},
        {"small range needs several units", 0, 16, 0, {1, 1, 1, 1}, false, false, 1, 1},  // 1/3 each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingListener listener;
        Stepper control(c.min, c.max);
        control.setListener(&listener);
        control.setValue(c.start);
        // The remainder lives outside the call and carries across the deltas of one case.
        double remainder = 0;
        for (double d : c.deltas) {
            MouseWheel e;
            e.deltaY = d;
            e.precise = c.precise;
            if (c.shift) e.modifiers = ui::kShift;
            StepByWheel(control, e, remainder);
            // A non-zero wheel event is consumed even when the value cannot move, as in the case
            // held at max.
            EXPECT_TRUE(e.consumed);
        }
        EXPECT_EQ(control.getValue(), c.expected);
        // A report comes only from a call that changes the value, so the count is 0 at max and 1
        // for the small range.
        EXPECT_EQ(static_cast<int>(listener.reports.size()), c.reports);
    }
}

TEST(StepByWheel, ZeroDeltaIsLeftForOthersAndAnEmptyRangeDoesNothing) {
    test::RecordingListener listener;
    Stepper control(0, 100);
    control.setListener(&listener);
    double remainder = 0;
    MouseWheel none;
    // A default MouseWheel carries a zero delta and is left unconsumed for other handlers.
    StepByWheel(control, none, remainder);
    EXPECT_FALSE(none.consumed);

    // An empty range, with min equal to max, consumes the event but neither changes the value nor
    // reports.
    Stepper flat(5, 5);
    flat.setListener(&listener);
    flat.setValue(5);
    MouseWheel e;
    e.deltaY = 10;
    StepByWheel(flat, e, remainder);
    EXPECT_TRUE(e.consumed);
    EXPECT_EQ(flat.getValue(), 5);
    EXPECT_TRUE(listener.reports.empty());
}

TEST(FitTextWithEllipsis, CutsAtCharacterBoundaries) {
    Surface s({10, 10});
    std::string fitted, kept, tiny;
    s.add(std::make_unique<Sketch>(CRect{0, 0, 10, 10}, [&](DrawContext& c, const CRect&) {
        c.setFont(segoeFont(14.4));
        kept = FitTextWithEllipsis(c, "Short", 500);
        // The input is eight two-byte characters, 16 bytes in all. The result must end in the
        // three-byte ellipsis and keep whole characters before it, and it must be shorter than the
        // 19 bytes that the whole text plus the ellipsis would take.
        fitted = FitTextWithEllipsis(c, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 40);
        // When even one character does not fit in a width of 1, only the ellipsis is returned.
        tiny = FitTextWithEllipsis(c, "Wide words", 1);
    }));
    s.render();
    EXPECT_EQ(kept, "Short");
    ASSERT_GE(fitted.size(), 5u);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ((fitted.size() - 3) % 2, 0u);  // whole two-byte characters only
    EXPECT_LT(fitted.size(), 19u);
    EXPECT_EQ(tiny, "\xE2\x80\xA6");
}

TEST(MakeTextLabel, IsTransparentLeftAlignedAndDeaf) {
    auto label = MakeTextLabel({0, 0, 100, 20}, "LPF", segoeFont(10), rgba(0x112233FF));
    EXPECT_EQ(label->getText(), "LPF");
    EXPECT_EQ(label->getHoriAlign(), kLeftText);
    EXPECT_FALSE(label->getMouseEnabled());
    auto caption = MakeSliderCaption({10, 20, 60, 12}, "START", defaultThemePalette());
    // The input rectangle is read as x, y, width and height: 10 + 60 = 70 and 20 + 12 = 32.
    EXPECT_EQ(caption->getViewSize(), (CRect{10, 20, 70, 32}));
    EXPECT_EQ(caption->tracking, 0.7);
    EXPECT_EQ(caption->color, defaultThemePalette().color(PaletteKey::sliderLabel));
}

} // namespace
} // namespace kep::vst3::winui
