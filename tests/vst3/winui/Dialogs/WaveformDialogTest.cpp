// The waveform dialog: visible window and zoom limits, markers, pan and wheel zoom, the gain box
// and monitor bar (drags, double clicks, wheel), buttons, PLAY held and closed, and its drawing.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Dialogs/WaveformDialog.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Surface;

// Sine of amplitude 0.8 that advances 0.05 radians per frame, so the waveform drawing has ink to
// find.
std::vector<float> sine(int frames) {
    std::vector<float> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) out[static_cast<size_t>(i)] = 0.8f * static_cast<float>(std::sin(i * 0.05));
    return out;
}

// The gain and monitor callbacks pass the reported value back through the setters, as an owner
// would, so later steps see the new value. The selection covers the whole sample at a 32000 rate.
struct WaveformFixture {
    explicit WaveformFixture(int total = 32000) {
        dialog = s.add(std::make_unique<WaveformDialog>(CRect{0, 0, 1024, 754}));
        dialog->onStartMarker = [this](int f) { calls.push_back("start " + std::to_string(f)); };
        dialog->onEndMarker = [this](int f) { calls.push_back("end " + std::to_string(f)); };
        dialog->onGain = [this](int g) {
            calls.push_back("gain " + std::to_string(g));
            dialog->SetGainDb(g);
        };
        dialog->onMonitorLevel = [this](int m) {
            calls.push_back("monitor " + std::to_string(m));
            dialog->SetMonitor(m, dialog->monitorBarShown);
        };
        dialog->onPlay = [this](bool on) { calls.push_back(on ? "play" : "stop"); };
        dialog->onResample = [this](int r) { calls.push_back("resample " + std::to_string(r)); };
        dialog->onUndo = [this] { calls.push_back("undo"); };
        dialog->onTrim = [this] { calls.push_back("trim"); };
        dialog->onClose = [this] { calls.push_back("close"); };
        dialog->SetSelection(total, 0, total);
        dialog->SetAudio(sine(total), 32000);
        dialog->Open();
    }
    WaveformDialog::Layout layout() const { return dialog->ComputeLayout(); }
    Surface s;
    WaveformDialog* dialog;
    std::vector<std::string> calls;
};

// Same 10 % horizontal margin as the preset browser. At 754 high the 301.5-high panel is centred:
// (754 − 301.5) / 2 = 226.25. At 335 high it is also 301.5 high, with its top at 16.75.
TEST(WaveformDialog, LayoutAtBothHeights) {
    WaveformFixture f;
    test::ExpectRectNear(f.layout().panel, {102.4, 226.25, 921.6, 527.75});
    Surface low({1024, 335});
    auto* d = low.add(std::make_unique<WaveformDialog>(CRect{0, 0, 1024, 335}));
    test::ExpectRectNear(d->ComputeLayout().panel, {102.4, 16.75, 921.6, 318.25});
}

// The visible count is total / zoom but never fewer than 16 frames: 32000 / 4 = 8000, and 24 / 8
// rounds up to 16. An empty sample gives 1. MaxZoom is 24 / 16 = 1.5. A centre past the end is
// clamped, so the window starts at 24 − 16.
TEST(WaveformDialog, VisibleWindowAndZoomLimits) {
    struct Case {
        int total;
        double zoom;
        double count;
    };
    for (const Case& c : std::vector<Case>{{32000, 1, 32000}, {32000, 4, 8000}, {32000, 1e9, 16}, {16, 8, 16},
                                           {24, 8, 16}, {0, 5, 1}}) {
        SCOPED_TRACE(c.total);
        WaveformDialog d({0, 0, 1024, 754});
        d.SetSelection(c.total, 0, c.total);
        d.zoom = c.zoom;
        EXPECT_NEAR(d.VisibleWindow().count, c.count, 1e-9);
    }
    WaveformDialog d({0, 0, 1024, 754});
    d.SetSelection(24, 0, 24);
    EXPECT_EQ(d.MaxZoom(), 1.5);
    d.zoom = 4;
    d.centre = 1000;  // the window stays inside the sample
    EXPECT_NEAR(d.VisibleWindow().first, 24 - 16, 1e-9);
}

// Zoom survives a new selection with the same total. A new total resets zoom to 1 and centres on
// the selection midpoint, (100 + 200) / 2 = 150.
TEST(WaveformDialog, SetSelectionResetsTheViewOnlyWhenTheTotalChanges) {
    WaveformFixture f;
    f.dialog->zoom = 8;
    f.dialog->SetSelection(32000, 100, 200);
    EXPECT_EQ(f.dialog->zoom, 8);
    f.dialog->SetSelection(16000, 100, 200);
    EXPECT_EQ(f.dialog->zoom, 1);
    EXPECT_EQ(f.dialog->centre, 150);
}

// Each marker is found by x near its position. When both markers are under the pointer, the end
// marker wins unless the start sits on the last frame.
TEST(WaveformDialog, MarkerHitTest) {
    WaveformFixture f;
    const CRect area = f.layout().waveform;
    EXPECT_EQ(f.dialog->MarkerAt(area.right), WaveformDialog::kEndMarker);
    EXPECT_EQ(f.dialog->MarkerAt(area.left + 5), WaveformDialog::kStartMarker);
    EXPECT_EQ(f.dialog->MarkerAt(area.getCenter().x), WaveformDialog::kNoDrag);
    // Both markers under the pointer: the end marker, unless the start is at the last frame.
    f.dialog->SetSelection(32000, 16000, 16001);
    EXPECT_EQ(f.dialog->MarkerAt(area.getCenter().x), WaveformDialog::kEndMarker);
    f.dialog->SetSelection(32000, 31999, 32000);
    EXPECT_EQ(f.dialog->MarkerAt(area.right), WaveformDialog::kStartMarker);
    f.dialog->SetSelection(32000, 0, 1);
    EXPECT_EQ(f.dialog->MarkerAt(area.left), WaveformDialog::kEndMarker);
}

// Grabbing 2 units left of the end marker keeps that offset while dragging. Moving to the centre
// minus 2 reports frame 16000. Dragging past the start marker reports the start's frame, 0.
TEST(WaveformDialog, DraggingAMarkerReportsFramesFromThePointer) {
    WaveformFixture f;
    const CRect area = f.layout().waveform;
    f.s.press({area.right - 2, area.top + 5});  // grabs the end marker 2 units left of it
    f.s.move({area.getCenter().x - 2, area.top + 5});
    f.s.move({area.left - 100, area.top + 5});
    f.s.release({area.left - 100, area.top + 5});
    ASSERT_EQ(f.calls.size(), 3u);
    EXPECT_EQ(f.calls[0], "end 32000");
    EXPECT_EQ(f.calls[1], "end 16000");
    EXPECT_EQ(f.calls[2], "end 0");  // past the other marker: reported unchanged
}

// The first 10 units of vertical drag do not zoom. After that, each 64 units doubles the zoom,
// while the frame under the pointer (16000 at the centre) stays put. A later double click resets
// zoom to 1 and centres on the selection midpoint, 16000.
TEST(WaveformDialog, PanZoomsBeyondADeadZoneAndDoubleClickResets) {
    WaveformFixture f;
    const CRect area = f.layout().waveform;
    const CPoint at{area.getCenter().x, area.top + 60};
    f.s.press(at);
    f.s.move({at.x, at.y + 10});
    EXPECT_EQ(f.dialog->zoom, 1);
    f.s.move({at.x, at.y + 74});  // 64 beyond the dead zone: twice the zoom
    EXPECT_NEAR(f.dialog->zoom, 2, 1e-9);
    f.s.release({at.x, at.y + 74});
    // The frame that was under the pointer stays under it.
    const auto w = f.dialog->VisibleWindow();
    EXPECT_NEAR(w.first + (at.x - area.left) / area.getWidth() * w.count, 16000, 1);
    f.s.loop.advance(0.1);
    f.s.window.pointerDown(at);
    f.s.window.pointerUp(at);
    f.s.loop.advance(0.1);
    f.s.window.pointerDown(at);
    f.s.window.pointerUp(at);
    EXPECT_EQ(f.dialog->zoom, 1);
    EXPECT_EQ(f.dialog->centre, 16000);
}

// A wheel delta of 6 gives 2^(6 × 40 / 240) = 2. The frame at the pointer's quarter-width position
// stays at 8000. The wheel is consumed anywhere while the dialog is open, but not after Close.
TEST(WaveformDialog, WheelZoomsAroundThePointerAndIsAlwaysConsumed) {
    WaveformFixture f;
    const CRect area = f.layout().waveform;
    const CPoint at{area.left + area.getWidth() / 4, area.top + 60};
    EXPECT_TRUE(f.s.wheel(at, 6));  // 2^(6 × 40 / 240) = 2
    EXPECT_NEAR(f.dialog->zoom, 2, 1e-9);
    const auto w = f.dialog->VisibleWindow();
    EXPECT_NEAR(w.first + 0.25 * w.count, 8000, 1e-6);
    EXPECT_TRUE(f.s.wheel({5, 5}, 0));  // even a zero delta outside the panel
    f.dialog->Close();
    EXPECT_FALSE(f.s.wheel(at, 1));
}

// Dragging up 30 units reports +3 dB, and 300 units stops at 12. A double click reports only "gain
// 0".
TEST(WaveformDialog, GainBoxDragAndDoubleClick) {
    WaveformFixture f;
    const CPoint box = f.layout().gainBox.getCenter();
    f.s.press(box);
    f.s.move({box.x, box.y - 30});
    f.s.move({box.x, box.y - 300});
    f.s.release({box.x, box.y - 300});
    EXPECT_EQ(f.calls, (std::vector<std::string>{"gain 3", "gain 12"}));
    f.calls.clear();
    f.s.click(box);
    f.s.loop.advance(0.2);
    f.s.window.pointerDown(box);
    f.s.window.pointerUp(box);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"gain 0"}));
}

// Before the bar is shown, the wheel over it is consumed but reports nothing. Twelve steps of
// about 2.083 take 50 to 75. A double click reports 71.
TEST(WaveformDialog, MonitorBarOnlyWhileShown) {
    WaveformFixture f;
    const CPoint bar = f.layout().monitorBar.getCenter();
    EXPECT_TRUE(f.s.wheel(bar, 1));
    EXPECT_TRUE(f.calls.empty());
    f.dialog->SetMonitor(50, true);
    for (int i = 0; i < 12; ++i) f.s.wheel(bar, 1);
    EXPECT_EQ(f.dialog->monitorLevel, 75);  // twelve steps of 2.083
    f.calls.clear();
    f.s.click(bar);
    f.s.loop.advance(0.2);
    f.s.window.pointerDown(bar);
    f.s.window.pointerUp(bar);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"monitor 71"}));
}

// A rate button is enabled only below the sample's own rate. At 8000 all four are disabled and
// ignore clicks, and a rate of 0 enables all four. At 16000, button 1 is off and button 2
// resamples to 10000.
TEST(WaveformDialog, RateButtonsBelowTheSampleRateOnly) {
    WaveformFixture f;
    f.dialog->SetAudio(sine(100), 8000);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(f.dialog->RateEnabled(k));
    f.s.click(f.layout().rates[3].getCenter());
    EXPECT_TRUE(f.calls.empty());
    f.dialog->SetAudio(sine(100), 0);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(f.dialog->RateEnabled(k));
    f.dialog->SetAudio(sine(100), 16000);
    EXPECT_FALSE(f.dialog->RateEnabled(1));
    f.s.click(f.layout().rates[2].getCenter());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"resample 10000"}));
}

// Trim acts only on a release over it, even after the pointer leaves and returns. Undo is reported
// even when drawn disabled.
TEST(WaveformDialog, ButtonsActOnlyWhenReleasedOverThem) {
    WaveformFixture f;
    const CRect trim = f.layout().trim;
    f.s.press(trim.getCenter());
    f.s.move({trim.left - 20, trim.top});
    f.s.release({trim.left - 20, trim.top});
    EXPECT_TRUE(f.calls.empty());
    f.s.press(trim.getCenter());
    f.s.move({trim.left - 20, trim.top});
    f.s.move(trim.getCenter());
    f.s.release(trim.getCenter());
    f.s.click(f.layout().undo.getCenter());  // drawn disabled, still reported
    EXPECT_EQ(f.calls, (std::vector<std::string>{"trim", "undo"}));
}

// PLAY reports "play" on press and "stop" on release. Closing while it is held also reports "stop"
// and hides the dialog.
TEST(WaveformDialog, PlayIsHeldAndClosingEndsIt) {
    WaveformFixture f;
    const CPoint play = f.layout().play.getCenter();
    f.s.press(play);
    f.s.release(play);
    f.s.press(play);
    f.dialog->Close();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"play", "stop", "play", "stop"}));
    EXPECT_FALSE(f.dialog->isVisible());
}

TEST(WaveformDialog, OutsideClickAndCloseButtonClose) {
    WaveformFixture f;
    f.s.click({5, 5});
    EXPECT_FALSE(f.dialog->open);
    f.dialog->Open();
    f.s.click(f.layout().close.getCenter());
    EXPECT_FALSE(f.dialog->open);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"close", "close"}));
}

// SetPlayhead requests a redraw for 100 but not for the move to 100.4. ClearPlayhead requests one
// only when there was a playhead to clear.
TEST(WaveformDialog, PlayheadSettersRedrawOnlyOnChange) {
    WaveformFixture f;
    f.s.render();
    f.dialog->SetPlayhead(100);
    EXPECT_TRUE(f.s.needsRender());
    f.s.render();
    f.dialog->SetPlayhead(100.4);
    EXPECT_FALSE(f.s.needsRender());
    f.dialog->ClearPlayhead();
    EXPECT_TRUE(f.s.needsRender());
    f.s.render();
    f.dialog->ClearPlayhead();
    EXPECT_FALSE(f.s.needsRender());
}

// SizeText divides by 1000: 64044 gives "64 KB" and 2500000 gives "2.5 MB". At zoom 4, the
// 64-frame sample shows 16 frames, the close view drawn as a line with dots.
TEST(WaveformDialog, DrawsWaveformShadingMarkersAndTexts) {
    WaveformFixture f;
    f.dialog->SetTitle("SAMPLE 1 : KICK");
    f.dialog->SetSelection(32000, 8000, 24000);
    f.dialog->SetUndoInfo(true, false, "undo/redo 64 KB", 1);
    f.dialog->SetSampleBytes(64044);
    f.s.render("waveform");
    const auto l = f.layout();
    const CRect plot{l.waveform.left, l.waveform.top + 18, l.waveform.right, l.waveform.bottom};
    // The overview path draws ink around the middle of the selection.
    EXPECT_GT(f.s.countOtherPixels({plot.getCenter().x - 20, plot.top, plot.getCenter().x + 20, plot.bottom},
                                   rgba(0x0F1214FF), 0.03),
              100);
    // The start marker line is light.
    const double xs = f.dialog->FrameToX(8000);
    EXPECT_GT(f.s.pixel(xs, plot.getCenter().y + 30).red, 0.8);
    EXPECT_GT(f.s.countOtherPixels(l.title, rgba(0x141518FF), 0.03), 30);
    EXPECT_GT(f.s.countOtherPixels(l.infoLine, rgba(0x141518FF), 0.03), 30);
    EXPECT_EQ(WaveformDialog::SizeText(64044), "64 KB");
    EXPECT_EQ(WaveformDialog::SizeText(2500000), "2.5 MB");
    // A close view draws a line through the frames with dots.
    f.dialog->SetSelection(64, 0, 64);
    f.dialog->SetAudio(sine(64), 32000);
    f.dialog->zoom = 4;
    f.s.render("waveform-close");
    EXPECT_GT(f.s.countOtherPixels(plot, rgba(0x0F1214FF), 0.03), 100);
}

// ClearPlayCursor stops playing and sets the playhead to −1. Show resets the zoom to 1.
TEST(WaveformDialog, AsTheExportsViewItShowsHidesAndClearsThePlayCursor) {
    WaveformFixture f;
    WaveformDialogView& view = *f.dialog;
    f.dialog->SetPlayhead(500);
    view.ClearPlayCursor();
    EXPECT_FALSE(f.dialog->playing);
    EXPECT_EQ(f.dialog->playhead, -1);
    view.Hide();
    EXPECT_FALSE(view.IsShown());
    f.dialog->zoom = 3;
    view.Show();
    EXPECT_TRUE(view.IsShown());
    EXPECT_EQ(f.dialog->zoom, 1);
}

} // namespace
} // namespace kep::vst3::winui
