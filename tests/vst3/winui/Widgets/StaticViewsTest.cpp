// Background, panels, captions, group labels, the last-changed label, the model title, the logo,
// the click hotspot and the record meter.

#include <gtest/gtest.h>

#include <cairo.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Widgets/Background.h"
#include "vst3/winui/Widgets/Caption.h"
#include "vst3/winui/Widgets/ClickHotspot.h"
#include "vst3/winui/Widgets/GroupLabel.h"
#include "vst3/winui/Widgets/LastChangedLabel.h"
#include "vst3/winui/Widgets/LogoMark.h"
#include "vst3/winui/Widgets/ModelTitle.h"
#include "vst3/winui/Widgets/Panel.h"
#include "vst3/winui/Widgets/RecMeter.h"
#include "vst3/winui/Widgets/Rule.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Surface;

using test::P;

// Builds an opaque image of one colour: the red, green and blue bytes of the 0xRRGGBB value are
// scaled to 0..1 and alpha is always 1, so the top byte plays no part; 0x00FF00 gives (0, 1, 0,
// 1). The context and this function's surface reference are released once ui::Image::fromSurface
// has made the image.
ui::Image solidImage(int w, int h, uint32_t argb) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    ui::Image image = ui::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

// The preDraw hook must run exactly once for a single render, and the background colour must be
// found both near the top and near the bottom of the full 1024 × 754 frame.
TEST(Background, FillsWithTheThemeColourAndRunsPreDraw) {
    Surface s;
    int runs = 0;
    auto* bg = s.add(std::make_unique<Background>(CRect{0, 0, 1024, 754}, 49.98));
    bg->preDraw = [&] { ++runs; };
    s.render("background");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Surface::near(s.pixel(500, 10), P().color(PaletteKey::bg)));  // transparent band not drawn
    EXPECT_TRUE(Surface::near(s.pixel(500, 700), P().color(PaletteKey::bg)));
}

TEST(Background, PicturesFillTheWidthAndTallOnesAreCentred) {
    struct Case {
        int w, h;
        double probeY;
        bool picture;
    };
    // 1024 × 2048: unscaled, 647 cut at the top, so the picture covers the whole frame.
    // 512 × 256: scaled by 2, the top 512 units; bg below.
    const std::vector<std::pair<std::pair<int, int>, std::vector<std::pair<double, bool>>>> cases = {
        {{1024, 2048}, {{1, true}, {753, true}}},
        {{512, 256}, {{1, true}, {510, true}, {514, false}, {753, false}}},
    };
    // Each entry pairs an image size with rows to probe at x 700; because the image is pure green,
    // a green probe means the picture covers that row and anything else means the background
    // shows.
    for (const auto& [size, probes] : cases) {
        Surface s;
        auto* bg = s.add(std::make_unique<Background>(CRect{0, 0, 1024, 754}, 49.98));
        // solidImage's 0x00FF00 and the rgba(0x00FF00FF) compared below are the same green at full
        // alpha.
        bg->image = solidImage(size.first, size.second, 0x00FF00);
        s.render();
        for (const auto& [y, picture] : probes) {
            SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second) + " at " + std::to_string(y));
            // Comparing the match against the expected bool checks both presence and absence. For
            // 512 × 256 the doubled picture ends at y 512, so y 510 is green and y 514 is not.
            EXPECT_EQ(Surface::near(s.pixel(700, y), rgba(0x00FF00FF)), picture);
        }
    }
}

// The panel's interior must show the palette's panel colour while its edge row at y 10.5 shows the
// red given to it. The green Rule at y 55..56 is checked at its middle, y 55.5.
TEST(Panel, FillsWithThePanelColourAndDrawsItsBorder) {
    Surface s({100, 60});
    s.add(std::make_unique<Panel>(CRect{10, 10, 90, 50}, 4, rgba(0xFF0000FF)));
    s.add(std::make_unique<Rule>(CRect{0, 55, 100, 56}, rgba(0x00FF00FF)));
    s.render();
    EXPECT_TRUE(Surface::near(s.pixel(50, 30), P().color(PaletteKey::panelBg)));
    EXPECT_TRUE(Surface::near(s.pixel(50, 10.5), rgba(0xFF0000FF)));
    EXPECT_TRUE(Surface::near(s.pixel(50, 55.5), rgba(0x00FF00FF)));
}

TEST(Caption, DrawsItsTextAndSetTextRedrawsOnlyOnChange) {
    Surface s({200, 40});
    auto* caption = s.add(std::make_unique<Caption>(CRect{0, 0, 200, 40}, "START", segoeBoldFont(14),
                                                    rgba(0xFFFFFFFF), kLeftText, 0.7));
    s.render();
    // The caption is left-aligned, so its glyphs fall in the left half; the 0.2 tolerance lets
    // antialiased edge pixels count.
    EXPECT_GT(s.countPixels({0, 0, 100, 40}, rgba(0xFFFFFFFF), 0.2), 10);
    // Setting the same text must not ask for a redraw, while new text must.
    caption->SetText("START");
    EXPECT_FALSE(s.needsRender());
    caption->SetText("END");
    EXPECT_TRUE(s.needsRender());
}

TEST(GroupLabel, DrawsTheHeadingBetweenTwoLines) {
    Surface s({300, 20});
    // A second label with a zero-height frame and empty text shares the surface; the probes expect
    // only the first label's lines at mid-height.
    s.add(std::make_unique<GroupLabel>(CRect{0, 0, 300, 20}, "FILTER"));
    s.add(std::make_unique<GroupLabel>(CRect{0, 0, 300, 0}, ""));
    s.render("group-label");
    const ui::Color line = P().color(PaletteKey::groupLabel);
    // The lines run from both edges towards the text.
    EXPECT_GT(s.pixel(5, 10).alpha, 0.2);
    EXPECT_GT(s.pixel(295, 10).alpha, 0.2);
    // Row 5 stays fully transparent, so the lines are thin and sit at mid-height, not filling the
    // frame.
    EXPECT_EQ(s.pixel(5, 5).alpha, 0);
    // A gap is left around the text, which is drawn in the middle.
    EXPECT_GT(s.countOtherPixels({130, 0, 170, 20}, ui::Color::clear(), 0.01), 5);
    (void)line;
}

TEST(GroupLabel, EmptyTextLeavesASmallGap) {
    Surface s({300, 20});
    s.add(std::make_unique<GroupLabel>(CRect{0, 0, 300, 20}, ""));
    s.render();
    // The gap is 12.8 − 1.15 = 11.65 units around the centre.
    EXPECT_EQ(s.pixel(150, 10).alpha, 0);
    EXPECT_EQ(s.pixel(145, 10).alpha, 0);
    EXPECT_GT(s.pixel(140, 10).alpha, 0.2);
    EXPECT_GT(s.pixel(160, 10).alpha, 0.2);
}

TEST(LastChangedLabel, SetTextRedrawsOnceAndAnEmptyNameShowsNothing) {
    Surface s({200, 20});
    auto* label = s.add(std::make_unique<LastChangedLabel>(CRect{0, 0, 200, 20}));
    s.render();
    // SetText takes a name and a value; new text marks the surface as needing a render.
    label->SetText("LPF", "57");
    EXPECT_TRUE(s.needsRender());
    s.render("last-changed");
    EXPECT_GT(s.countPixels({0, 0, 200, 20}, P().color(PaletteKey::topbarTextAccent), 0.15), 3);
    // Repeating the same name and value must leave nothing to redraw.
    label->SetText("LPF", "57");
    EXPECT_FALSE(s.needsRender());
    label->SetText("", "57");
    s.render();
    // With an empty name the label draws nothing at all, not even the value.
    EXPECT_EQ(s.countOtherPixels({0, 0, 200, 20}, ui::Color::clear(), 0.01), 0);
}

TEST(ModelTitle, ReportsOneWhileHeldAndZeroOnRelease) {
    Surface s;
    test::RecordingListener listener;
    auto* title = s.add(std::make_unique<ModelTitle>(CRect{100, 100, 400, 140}, &listener, 2030));
    title->SetText("KEP-6");
    s.render("model-title");
    EXPECT_GT(s.countOtherPixels({100, 100, 400, 140}, ui::Color::clear(), 0.01), 50);
    // A press inside the title reports 1 on its tag and sets pressed.
    s.press({200, 120});
    EXPECT_TRUE(title->pressed);
    // Moving out of the frame does not cancel the hold: the release far outside still reports 0
    // and clears pressed.
    s.move({600, 600});
    s.release({600, 600});
    EXPECT_EQ(listener.reports, (std::vector<test::Report>{{2030, 1}, {2030, 0}}));
    EXPECT_FALSE(title->pressed);
}

TEST(ModelTitle, AHiddenTitleEndsItsPreview) {
    Surface s;
    test::RecordingListener listener;
    auto* title = s.add(std::make_unique<ModelTitle>(CRect{100, 100, 400, 140}, &listener, 2030));
    s.press({200, 120});
    // Hiding the title while it is held sends the 0 report on its own, with no release needed.
    title->setVisible(false);
    EXPECT_EQ(listener.reports, (std::vector<test::Report>{{2030, 1}, {2030, 0}}));
}

TEST(ModelTitle, EmptyTextFallsBackToPlainText) {
    Surface s({300, 40});
    s.add(std::make_unique<ModelTitle>(CRect{0, 0, 300, 40}, nullptr, 1));
    s.render();  // draws only the triangle, without failing
    // With no listener and no text, something is still drawn at the left edge at mid-height.
    EXPECT_GT(s.pixel(3, 20).alpha, 0);
}

TEST(LogoMark, ParsesTheSmallPathLanguage) {
    // The arguments after the text are an x offset, a y offset and a scale, applied as offset +
    // value × scale.
    const ui::Path path = LogoMark::ParseLogoPath("M0 0 L10 0 Q15 0 15 5 Z", 0, 0, 1);
    using K = ui::Path::Element::Kind;
    ASSERT_EQ(path.elements().size(), 4u);
    EXPECT_EQ(path.elements()[0].kind, K::move);
    EXPECT_EQ(path.elements()[1].kind, K::line);
    EXPECT_EQ(path.elements()[1].points[0], (ui::Point{10, 0}));
    EXPECT_EQ(path.elements()[2].kind, K::cubic);
    // The quadratic Q is stored as a cubic: the first control point is P0 + 2/3 (Q − P0), x = 10 +
    // 2/3 × (15 − 10) ≈ 13.33; the second is P2 + 2/3 (Q − P2), y = 5 + 2/3 × (0 − 5) ≈ 1.67.
    EXPECT_NEAR(path.elements()[2].points[0].x, 10 + 2.0 / 3 * 5, 1e-9);
    EXPECT_NEAR(path.elements()[2].points[1].y, 5 - 2.0 / 3 * 5, 1e-9);
    EXPECT_EQ(path.elements()[2].points[2], (ui::Point{15, 5}));
    EXPECT_EQ(path.elements()[3].kind, K::close);
    // Extra pairs after a move are lines; commas separate like spaces; a lone number is ignored.
    const ui::Path more = LogoMark::ParseLogoPath("M0,0 5,5 6 L1", 10, 20, 2);
    // Only the move and the line to (5, 5) survive; both the lone "6" and "L1" are dropped.
    ASSERT_EQ(more.elements().size(), 2u);
    // The point (5, 5) becomes (10 + 5 × 2, 20 + 5 × 2) = (20, 30).
    EXPECT_EQ(more.elements()[1].points[0], (ui::Point{20, 30}));
}

TEST(LogoMark, FitsTheViewHeightLeftAligned) {
    Surface s({400, 60});
    auto* logo = s.add(std::make_unique<LogoMark>(CRect{10, 10, 400, 40}, rgba(0xFFFFFFFF)));
    // The path is scaled to the view's 30-unit height, placed at its top-left corner (10, 10), and
    // its width follows the art's aspect ratio kArtWidth / kArtHeight.
    const ui::Rect b = logo->LogoPath().bounds();
    EXPECT_NEAR(b.x, 10, 0.01);
    EXPECT_NEAR(b.y, 10, 0.01);
    EXPECT_NEAR(b.height, 30, 0.01);
    EXPECT_NEAR(b.width, 30 * LogoMark::kArtWidth / LogoMark::kArtHeight, 0.05);
    s.render("logo");
    EXPECT_GT(s.countPixels({10, 10, 130, 40}, rgba(0xFFFFFFFF)), 200);
}

// A widget that counts the mouse downs it receives and claims them, placed under the hotspot to
// show whether presses pass through.
class PressProbe : public Widget {
public:
    PressProbe(const CRect& r) : Widget(r) {}
    MouseResult onMouseDown(const MouseEvent&) override {
        ++presses;
        return kMouseEventHandled;
    }
    int presses = 0;
};

TEST(ClickHotspot, TakesLeftClicksEvenWithoutACallback) {
    Surface s;
    auto* below = s.add(std::make_unique<PressProbe>(CRect{0, 0, 200, 200}));
    auto* hotspot = s.add(std::make_unique<ClickHotspot>(CRect{50, 50, 100, 100}));
    // The hotspot claims a left press inside its frame even with no onClick set, so the widget
    // below sees none.
    s.click({60, 60});
    EXPECT_EQ(below->presses, 0);
    int clicks = 0;
    hotspot->onClick = [&] { ++clicks; };
    s.click({60, 60});
    EXPECT_EQ(clicks, 1);
    // The right button is driven through the window directly, since Surface's press helpers use
    // only the default button.
    s.window.pointerDown({60, 60}, ui::PointerButton::right);
    s.window.pointerUp({60, 60}, ui::PointerButton::right);
    EXPECT_EQ(clicks, 1);  // only the left button counts
    // Outside the hotspot's frame the press reaches the widget below.
    s.click({150, 150});
    EXPECT_EQ(below->presses, 1);
}

TEST(RecMeter, LightsSegmentsFromTheLevel) {
    struct Case {
        double db;
        bool active;
        int lit;
    };
    // −20 dB lights nothing while −19 dB lights one, so the first segment needs a level above −20
    // dB; +1 dB lights seven, and an inactive meter lights none even at +1 dB.
    for (const Case& c : std::vector<Case>{{-96, true, 0}, {-19, true, 1}, {-20, true, 0}, {-4, true, 5},
                                           {1, true, 7}, {1, false, 0}}) {
        SCOPED_TRACE(c.db);
        RecMeter meter({0, 0, 200, 40});
        meter.levelDb = c.db;
        meter.active = c.active;
        int lit = 0;
        // Counts the lit segments over all kMarkCount segments through IsSegmentLit, without
        // drawing.
        for (int i = 0; i < RecMeter::kMarkCount; ++i) lit += meter.IsSegmentLit(i) ? 1 : 0;
        EXPECT_EQ(lit, c.lit);
    }
}

TEST(RecMeter, DrawsLitSegmentsInTheirColours) {
    Surface s({200, 40});
    auto* meter = s.add(std::make_unique<RecMeter>(CRect{0, 0, 200, 40}));
    // Layout fields are set by hand: labels on rows 2..12, ticks on 13..17, segments 24 wide every
    // 27 units from x 6 between rows 20 and 34.
    meter->labelRect = {4, 2, 196, 12};
    meter->tickRect = {4, 13, 196, 17};
    meter->segmentLeft = 6;
    meter->segmentTop = 20;
    meter->segmentBottom = 34;
    meter->segmentWidth = 24;
    meter->segmentStep = 27;
    meter->active = true;
    // At −4 dB five segments are lit, so segment 0 draws lit and segment 6 draws in the off
    // colour.
    meter->levelDb = -4;
    s.render("rec-meter");
    const CRect first = meter->SegmentRect(0);
    const CRect last = meter->SegmentRect(6);
    // Segment 0 is sampled just above its bottom edge, where its lit colour is expected to be
    // green.
    EXPECT_TRUE(Surface::near(s.pixel(first.getCenter().x, first.bottom - 2), P().color(PaletteKey::meterGreen), 0.1));
    EXPECT_TRUE(Surface::near(s.pixel(last.getCenter().x, last.getCenter().y), P().color(PaletteKey::meterOff), 0.05));
    EXPECT_GT(s.countPixels({4, 2, 196, 12}, P().color(PaletteKey::meterScale), 0.2), 5);  // the labels
}

} // namespace
} // namespace kep::vst3::winui
