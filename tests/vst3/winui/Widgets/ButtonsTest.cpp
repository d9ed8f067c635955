// Top-bar chips, text buttons, chips, pads, the input toggle and the LED: press tracking, reports
// and the looks of their states.

#include <gtest/gtest.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/InputToggle.h"
#include "vst3/winui/Widgets/Led.h"
#include "vst3/winui/Widgets/PadButton.h"
#include "vst3/winui/Widgets/TextButton.h"
#include "vst3/winui/Widgets/TopBarChip.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Report;
using test::Surface;

using test::P;

// Each state colour gets its own distinct value, so the pixel checks below can tell the plain,
// lit, progress and text looks apart.
ChipStyle testStyle() {
    ChipStyle s;
    s.cornerRadius = 3;
    s.fontSize = 10;
    s.fillColor = rgba(0x202020FF);
    s.borderColor = rgba(0x404040FF);
    s.textColor = rgba(0x808080FF);
    s.litFillColor = rgba(0xBCB6A3FF);
    s.litBorderColor = rgba(0xFFFFFFFF);
    s.litTextColor = rgba(0x000000FF);
    s.progressColor = rgba(0x00FF00FF);
    return s;
}

// The press tracking every button shares: a release outside reports nothing, moving back in
// before the release reports once.
TEST(Buttons, PressDragOutAndBackIn) {
    Surface s;
    test::RecordingListener listener;
    // One button of each kind, each 50 by 30 units and stacked 40 units apart, all reporting to
    // one listener so the same press sequence can be checked against each.
    std::vector<Control*> buttons = {
        s.add(std::make_unique<TopBarChip>(CRect{10, 10, 60, 40}, &listener, 5000, "SAVE", TopBarChip::kSave)),
        s.add(std::make_unique<Chip>(CRect{10, 50, 60, 80}, &listener, 3100, "GATE", testStyle(), false)),
        s.add(std::make_unique<PadButton>(CRect{10, 90, 60, 120}, &listener, 1000)),
        s.add(std::make_unique<InputToggle>(CRect{10, 130, 60, 160}, &listener, 2000)),
        s.add(std::make_unique<TextButton>(CRect{10, 170, 60, 200}, &listener, 5001)),
    };
    // For each button there are two passes. A press inside, a drag out and a release outside must
    // report nothing. A press, a drag out, a move back in and a release inside must report the
    // button's tag with value 1 exactly once.
    for (Control* b : buttons) {
        SCOPED_TRACE(b->getTag());
        const CPoint in = b->getViewSize().getCenter();
        // Cleared per button so reports from the previous button do not count against this one.
        listener.reports.clear();
        s.press(in);
        // The point (500, 500) lies outside every button, since they all sit within x 10..60 and y
        // 10..200.
        s.move({500, 500});
        s.release({500, 500});
        EXPECT_TRUE(listener.reports.empty());
        s.press(in);
        s.move({500, 500});
        s.move(in);
        s.release(in);
        EXPECT_EQ(listener.reports, (std::vector<Report>{{b->getTag(), 1}}));
        EXPECT_EQ(b->getValue(), 0);  // a click report leaves the value at 0
    }
}

// A toggle chip turns on only when its value is not above one half. From 0.7 a click gives 0,
// while from exactly 0.5 a click gives 1. Each click reports the new value.
TEST(Chip, ToggleFlipsAroundOneHalf) {
    Surface s;
    test::RecordingListener listener;
    auto* chip = s.add(std::make_unique<Chip>(CRect{10, 10, 60, 30}, &listener, 2010, "LOOP", testStyle(), true));
    chip->setValue(0.7f);
    s.click({20, 20});
    EXPECT_EQ(chip->getValue(), 0);
    chip->setValue(0.5f);
    s.click({20, 20});
    EXPECT_EQ(chip->getValue(), 1);
    EXPECT_EQ(listener.reports, (std::vector<Report>{{2010, 0}, {2010, 1}}));
}

// A chip with enabled set to false takes no press. A dimmed but enabled chip still reports its
// click, so dimming only changes its look.
TEST(Chip, DisabledIgnoresPressesAndDimmedStillReports) {
    Surface s;
    test::RecordingListener listener;
    auto* chip = s.add(std::make_unique<Chip>(CRect{10, 10, 60, 30}, &listener, 2010, "A", testStyle(), false));
    chip->enabled = false;
    s.click({20, 20});
    EXPECT_TRUE(listener.reports.empty());
    chip->enabled = true;
    chip->dimmed = true;
    s.click({20, 20});
    EXPECT_EQ(listener.reports.size(), 1u);
}

// With onDrag set, the press does not mark the chip pressed. The callback gets (point, true) on
// press and (point, false) on release. The move in between produces no call, because the count is
// exactly 2, and the listener gets no click report.
TEST(Chip, DragCallbackTakesTheMouseInsteadOfTheButton) {
    Surface s;
    test::RecordingListener listener;
    auto* chip = s.add(std::make_unique<Chip>(CRect{10, 10, 60, 30}, &listener, 1200, "M", testStyle(), false));
    std::vector<std::pair<CPoint, bool>> calls;
    chip->onDrag = [&](const CPoint& p, bool down) { calls.push_back({p, down}); };
    s.press({20, 20});
    EXPECT_FALSE(chip->pressed);
    s.move({90, 20});
    s.release({90, 20});
    EXPECT_TRUE(listener.reports.empty());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::pair<CPoint, bool>{{20, 20}, true}));
    EXPECT_EQ(calls[1], (std::pair<CPoint, bool>{{90, 20}, false}));
}

// Each case sets value, progress and enabled, then samples the fill near the bottom-left corner
// and counts text-coloured pixels in the middle band.
TEST(Chip, LooksOfItsStates) {
    struct Case {
        const char* name;
        bool toggle;
        float value;
        double progress;
        bool enabled;
        ui::Color fillAtLeft;
        ui::Color text;
    };
    const ChipStyle st = testStyle();
    // A progress of -1 draws no progress fill, as the plain case shows. A progress of 0 on a lit
    // toggle keeps the plain fill but switches to the lit text. A progress of 0.5 covers the left
    // half, which contains the sample point at x = 5 on a 100-wide chip.
    const std::vector<Case> cases = {
        {"plain", false, 0, -1, true, st.fillColor, st.textColor},
        {"lit toggle", true, 1, -1, true, st.litFillColor, st.litTextColor},
        {"progress 0 uses the lit text on the plain fill", true, 1, 0, true, st.fillColor, st.litTextColor},
        {"progress half fills the left", false, 0, 0.5, true, st.progressColor, st.litTextColor},
        {"disabled text is grey", false, 0, -1, false, st.fillColor, rgba(0x76797DFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s({100, 40});
        // The wide glyphs give the 20..80 band enough text pixels to clear the count of 5.
        auto* chip = s.add(std::make_unique<Chip>(CRect{0, 0, 100, 40}, nullptr, 1, "WWWWWW", st, c.toggle));
        chip->setValue(c.value);
        chip->progress = c.progress;
        chip->enabled = c.enabled;
        s.render();
        const ui::Color fill = s.pixel(5, 35);
        // A disabled chip's fill is expected at the case colour with its alpha scaled by 0.42.
        EXPECT_TRUE(Surface::near(fill, c.enabled ? c.fillAtLeft : alphaTimes(c.fillAtLeft, 0.42), 0.03));
        if (c.enabled) EXPECT_GT(s.countPixels({20, 10, 80, 30}, c.text, 0.04), 5);
        else EXPECT_EQ(s.countPixels({20, 10, 80, 30}, st.textColor, 0.1), 0);
    }
}

// After a render, setting the same label and an empty secondary text leaves nothing to render. A
// new secondary text asks for a redraw.
TEST(Chip, SetLabelRedrawsOnlyOnChange) {
    Surface s({100, 40});
    auto* chip = s.add(std::make_unique<Chip>(CRect{0, 0, 100, 40}, nullptr, 1, "A", testStyle(), false));
    s.render();
    chip->SetLabel("A");
    chip->SetSecondaryText("");
    EXPECT_FALSE(s.needsRender());
    chip->SetSecondaryText("x2");
    EXPECT_TRUE(s.needsRender());
}

// A momentary pad reports 1 on press and 0 on release, even when released far outside. Moves do
// not clear the pressed state while it is held.
TEST(PadButton, MomentaryReportsPressAndReleaseEvenOutside) {
    Surface s;
    test::RecordingListener listener;
    auto* pad = s.add(std::make_unique<PadButton>(CRect{10, 10, 60, 60}, &listener, 1100));
    pad->momentary = true;
    s.press({20, 20});
    s.move({300, 300});
    EXPECT_TRUE(pad->pressed);  // movement is ignored
    s.release({300, 300});
    EXPECT_EQ(listener.reports, (std::vector<Report>{{1100, 1}, {1100, 0}}));
    // A cancel while held also releases.
    listener.reports.clear();
    s.press({20, 20});
    // A pointer cancel sent through the root must also deliver the release report of 0.
    s.window.root().cancelPointer();
    EXPECT_EQ(listener.reports, (std::vector<Report>{{1100, 1}, {1100, 0}}));
    // A disabled pad takes no press.
    listener.reports.clear();
    // Unlike the chip's enabled flag, this widget is switched off through its own disabled field.
    pad->disabled = true;
    s.click({20, 20});
    EXPECT_TRUE(listener.reports.empty());
}

// The pixel at (50, 0.5) lies in the top row at mid-width, on the border stroke. Selecting the pad
// swaps that border to activeBorderColor and draws the label in the palette's active pad text
// colour.
TEST(PadButton, DrawsLabelAndActiveBorder) {
    Surface s({100, 60});
    auto* pad = s.add(std::make_unique<PadButton>(CRect{0, 0, 100, 60}, nullptr, 1000));
    pad->label = "S1";
    pad->fillColor = rgba(0x303030FF);
    pad->borderColor = rgba(0x404040FF);
    pad->activeBorderColor = rgba(0xFF0000FF);
    s.render();
    EXPECT_TRUE(Surface::near(s.pixel(50, 0.5), rgba(0x404040FF)));
    pad->selected = true;
    s.render("pad");
    EXPECT_TRUE(Surface::near(s.pixel(50, 0.5), rgba(0xFF0000FF)));
    EXPECT_GT(s.countPixels({30, 10, 70, 50}, P().color(PaletteKey::slotPadTextActive), 0.1), 5);
}

TEST(TopBarChip, IconIsCentredAloneOrBesideTheLabel) {
    Surface s({200, 40});
    auto* alone = s.add(std::make_unique<TopBarChip>(CRect{0, 0, 40, 30}, nullptr, 1, "", TopBarChip::kSave));
    auto* labelled = s.add(std::make_unique<TopBarChip>(CRect{50, 0, 150, 30}, nullptr, 2, "SAVE", TopBarChip::kSave));
    CRect aloneIcon, labelledIcon;
    double labelWidth = 0;
    // A one-unit widget whose paint runs the given function, giving the test a live DrawContext.
    // It uses that context to call IconRect and to measure the label.
    struct Probe : Widget {
        Probe(std::function<void(DrawContext&)> f) : Widget({0, 0, 1, 1}), f_(std::move(f)) {}
        void paint(DrawContext& c) override { f_(c); }
        std::function<void(DrawContext&)> f_;
    };
    s.add(std::make_unique<Probe>([&](DrawContext& c) {
        aloneIcon = alone->IconRect(c);
        labelledIcon = labelled->IconRect(c);
        c.setFont(segoeSemiboldFont(12));
        labelWidth = c.getStringWidth("SAVE");
    }));
    s.render("topbar-chips");
    // A 12 by 12 icon centred alone in a 40 by 30 chip starts at ((40 - 12) / 2, (30 - 12) / 2) =
    // (14, 9).
    EXPECT_EQ(aloneIcon, (CRect{14, 9, 26, 21}));
    // With a label, the icon, a 6-unit gap and the label width are centred as one group in the
    // 100-wide chip that starts at x = 50.
    EXPECT_NEAR(labelledIcon.left, 50 + (100 - (12 + 6 + labelWidth)) / 2, 1e-9);
    EXPECT_EQ(TopBarChip::IconSize(TopBarChip::kDot), (ui::Size{8, 8}));
    EXPECT_EQ(TopBarChip::IconSize(TopBarChip::kKeyboard), (ui::Size{13, 11}));
    // The icon and the text are drawn in the foreground colour.
    EXPECT_GT(s.countPixels(aloneIcon, P().color(PaletteKey::topbarButtonText), 0.1), 5);
}

// Dimming leaves the body pixel at (3, 3) within 0.01 but changes the icon bar pixel. Being on
// with litWhenOn uses the palette's lit background. useOwnOnColors replaces that background with
// onColor.
TEST(TopBarChip, DimmedFadesOnlyTheForeground) {
    Surface s({40, 30});
    auto* chip = s.add(std::make_unique<TopBarChip>(CRect{0, 0, 40, 30}, nullptr, 1, "", TopBarChip::kMenu));
    s.render();
    const ui::Color body = s.pixel(3, 3);
    const ui::Color bar = s.pixel(20, 9.5);  // the first bar of the menu icon
    chip->dimmed = true;
    s.render();
    EXPECT_TRUE(Surface::near(s.pixel(3, 3), body, 0.01));
    EXPECT_FALSE(Surface::near(s.pixel(20, 9.5), bar, 0.02));
    chip->dimmed = false;
    chip->on = true;
    chip->litWhenOn = true;
    s.render();
    EXPECT_TRUE(Surface::near(s.pixel(3, 3), P().color(PaletteKey::topbarLitBg)));
    chip->useOwnOnColors = true;
    chip->onColor = rgba(0x0000FFFF);
    s.render();
    EXPECT_TRUE(Surface::near(s.pixel(3, 3), rgba(0x0000FFFF)));
}

TEST(InputToggle, TextAndColoursFollowTheMode) {
    struct Case {
        int32_t mode;
        const char* text;
        PaletteKey dot;
    };
    // Mode 3 shows the same text as mode 0 but is expected to draw its dot in the on colour, like
    // modes 1 and 2.
    for (const Case& c : std::vector<Case>{{0, "INPUT OFF", PaletteKey::inputChipDot},
                                           {1, "INPUT ON", PaletteKey::inputChipOn},
                                           {2, "RESAMPLE", PaletteKey::inputChipOn},
                                           {3, "INPUT OFF", PaletteKey::inputChipOn}}) {
        SCOPED_TRACE(c.mode);
        EXPECT_STREQ(InputToggle::ModeText(c.mode), c.text);
        Surface s({100, 20});
        auto* toggle = s.add(std::make_unique<InputToggle>(CRect{0, 0, 100, 20}, nullptr, 2000));
        toggle->mode = c.mode;
        s.render();
        // The dot is looked for in the left 40 units of the 100-wide toggle.
        EXPECT_GT(s.countPixels({0, 5, 40, 15}, P().color(c.dot), 0.03), 10);
    }
}

// Unlit, the centre pixel is the off colour at 70% alpha. Lit, the top row is the full LED colour
// and the bottom row has its RGB scaled by 0.72, a top-to-bottom shade. The LED does not take the
// mouse.
TEST(Led, LitAndUnlitLooks) {
    Surface s({20, 20});
    auto* led = s.add(std::make_unique<Led>(CRect{0, 0, 20, 20}));
    s.render();
    EXPECT_TRUE(Surface::near(s.pixel(10, 10), alphaTimes(P().color(PaletteKey::slotLedOff), 0.7), 0.03));
    led->lit = true;
    s.render();
    EXPECT_TRUE(Surface::near(s.pixel(10, 0.5), P().color(PaletteKey::slotLed), 0.04));
    EXPECT_TRUE(Surface::near(s.pixel(10, 19.5), rgbTimes(P().color(PaletteKey::slotLed), 0.72), 0.04));
    EXPECT_FALSE(led->getMouseEnabled());
}

} // namespace
} // namespace kep::vst3::winui
