// The MIDI-learn overlay, the chord memory panel and the scene editor dialog.

#include <gtest/gtest.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Dialogs/ChordMemoryPanel.h"
#include "vst3/winui/Dialogs/MidiLearnOverlay.h"
#include "vst3/winui/Dialogs/SceneEditorDialog.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Surface;

// Test widget that counts left presses and wheel events and marks each wheel event consumed, so a
// test can tell whether input got past the overlay to the panel beneath it.
class PressProbe : public Widget {
public:
    explicit PressProbe(const CRect& r) : Widget(r) {}
    MouseResult onMouseDown(const MouseEvent&) override {
        ++presses;
        return kMouseEventHandled;
    }
    void onMouseWheelEvent(MouseWheel& e) override { e.consumed = true, ++wheels; }
    int presses = 0, wheels = 0;
};

// Builds a panel with the overlay as a full-size child and three learn areas with ids 0, 5 and 30.
// The mappings vector has 27 entries, and only id 5 is mapped (to 127). Both callbacks record
// "select id" or "clear id" in call order.
struct LearnFixture {
    LearnFixture() {
        // The overlay lies over the panel as a child, so presses it lets through reach the panel.
        panel = s.add(std::make_unique<PressProbe>(CRect{0, 0, 600, 400}));
        overlay = static_cast<MidiLearnOverlay*>(panel->addChild(std::make_unique<MidiLearnOverlay>(CRect{0, 0, 600, 400})));
        // Id 30 lies past the end of the 27-entry mappings vector, so it tests the lookup of an id
        // that has no entry.
        overlay->areas = {{0, {10, 10, 60, 60}}, {5, {100, 10, 150, 60}}, {30, {200, 10, 250, 60}}};
        overlay->mappings = std::vector<int>(27, 0);
        overlay->mappings[5] = 127;
        overlay->onSelectTarget = [this](int id) { calls.push_back("select " + std::to_string(id)); };
        overlay->onClearTarget = [this](int id) { calls.push_back("clear " + std::to_string(id)); };
    }
    // The fixture never calls this itself, so the overlay starts hidden. Both the overlay's own
    // flag and the widget's visibility are set, as every test that shows it does.
    void show() {
        overlay->shown = true;
        overlay->setVisible(true);
    }
    Surface s;
    PressProbe* panel;
    MidiLearnOverlay* overlay;
    std::vector<std::string> calls;
};

// (30, 30) lies inside area 0, but the hidden overlay neither selects it nor stops the press from
// reaching the panel.
TEST(MidiLearnOverlay, HiddenOverlayLetsClicksThrough) {
    LearnFixture f;
    f.s.click({30, 30});
    EXPECT_EQ(f.panel->presses, 1);
    EXPECT_TRUE(f.calls.empty());
}

// Once shown, the overlay takes every event. The double click on area 5 records "select 5" for its
// first click and then "clear 5". A click between areas and a right press on area 0 add nothing,
// and the panel gets no press and no wheel event.
TEST(MidiLearnOverlay, ClicksSelectDoubleClicksClearAndEverythingIsSwallowed) {
    LearnFixture f;
    f.show();
    f.s.doubleClick({120, 30});
    f.s.click({400, 300});  // between areas
    f.s.window.pointerDown({30, 30}, ui::PointerButton::right);
    f.s.window.pointerUp({30, 30}, ui::PointerButton::right);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"select 5", "clear 5"}));
    EXPECT_EQ(f.panel->presses, 0);
    EXPECT_TRUE(f.s.wheel({30, 30}, 1));
    EXPECT_EQ(f.panel->wheels, 0);
}

TEST(MidiLearnOverlay, DrawsMappedAreasWithABadgeAndTheTarget) {
    LearnFixture f;
    f.show();
    f.overlay->target = 0;
    f.s.render("midi-learn");
    // The mapped area is filled with the overlay blue at 40 %; the badge is full blue with white text.
    EXPECT_TRUE(Surface::near(f.s.pixel(105, 15), rgba(0x59A7E866), 0.02));
    // Area 0 has mapping 0, so its inside stays transparent; only the target outline drawn along
    // its edge shows.
    EXPECT_TRUE(Surface::near(f.s.pixel(30, 30), ui::Color::clear(), 0.01));
    EXPECT_GT(f.s.countPixels({100, 28, 150, 42}, rgba(0xFFFFFFFF), 0.15), 5);
    // The target's outline is two units wide and opaque.
    EXPECT_TRUE(Surface::near(f.s.pixel(35, 11.5), rgba(0x59A7E8FF), 0.02));
    // An id beyond the mappings is drawn unmapped.
    EXPECT_TRUE(Surface::near(f.s.pixel(225, 35), ui::Color::clear(), 0.01));
    // The lookup returns 0 for an id outside the mappings vector.
    EXPECT_EQ(f.overlay->MappingFor(30), 0);
    // Calls BadgeRect from inside paint because it needs a live DrawContext. It records the badge
    // for area 1 with the value 127, and the width of "127" in the bold 9-point Segoe font, so the
    // badge can be compared with the text it holds.
    struct Probe : Widget {
        Probe(MidiLearnOverlay* o) : Widget({0, 0, 1, 1}), overlay(o) {}
        void paint(DrawContext& c) override {
            badge = overlay->BadgeRect(c, overlay->areas[1], 127);
            c.setFont(segoeBoldFont(9));
            textWidth = c.getStringWidth("127");
        }
        MidiLearnOverlay* overlay;
        CRect badge;
        double textWidth = 0;
    };
    auto* probe = f.s.add(std::make_unique<Probe>(f.overlay));
    f.s.render();
    // The badge is exactly the text width plus 6 units wide, and 14 units high whatever the text.
    EXPECT_NEAR(probe->badge.getWidth(), probe->textWidth + 6, 1e-9);
    EXPECT_EQ(probe->badge.getHeight(), 14);
}

// Chord panel covering the whole 1024 × 754 editor at scale 1.0, with its box placed at (300,
// 300)–(600, 560) and shown. Every offset change is recorded as the full four-value array, and
// each close increments a counter.
struct ChordFixture {
    ChordFixture() {
        panel = s.add(std::make_unique<ChordMemoryPanel>(CRect{0, 0, 1024, 754}, 1.0));
        panel->boxRect = {300, 300, 600, 560};
        panel->shown = true;
        panel->setVisible(true);
        panel->onOffsetsChanged = [this](const std::array<int, 4>& o) { reports.push_back(o); };
        panel->onClosed = [this] { ++closed; };
    }
    Surface s;
    ChordMemoryPanel* panel;
    std::vector<std::array<int, 4>> reports;
    int closed = 0;
};

// The pointer starts at the middle of bar 2 and moves up one unit at a time until it reaches the
// top. This gives exactly twelve reports, with values 1 to 12 in order, so each change is reported
// once and the top of the bar maps to +12.
TEST(ChordMemoryPanel, DraggingABarUpReportsEachStep) {
    ChordFixture f;
    const CRect bar = f.panel->ComputeLayout().bars[2];
    f.s.press({bar.getCenter().x, (bar.top + bar.bottom) / 2});
    for (double y = bar.getCenter().y; y >= bar.top; y -= 1) f.s.move({bar.getCenter().x, y});
    f.s.release({bar.getCenter().x, bar.top});
    ASSERT_EQ(f.reports.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(f.reports[static_cast<size_t>(i)][2], i + 1);
    EXPECT_EQ(f.panel->offsets, (std::array<int, 4>{0, 0, 12, 0}));
    f.s.render("chord-memory");
    // The label above bar 2 now shows "+12", drawn in the light text colour.
    EXPECT_GT(f.s.countPixels(f.panel->ComputeLayout().labels[2], rgba(0xBCB6A3FF), 0.15), 5);  // "+12"
}

// Points below the bar clamp to −12 and points above it clamp to +12. The centre gives 0, and each
// of the three calls reports. For ValueRect on a 120-high bar, the zero line is at y = 60, and −6
// of 12 fills half of the lower 60 units, giving 60 to 90.
TEST(ChordMemoryPanel, ValuesFromPoints) {
    ChordFixture f;
    const CRect bar = f.panel->ComputeLayout().bars[0];
    f.panel->SetOffsetFromPoint(0, {bar.left + 1, bar.bottom + 20});
    EXPECT_EQ(f.panel->offsets[0], -12);
    f.panel->SetOffsetFromPoint(0, {bar.left + 1, bar.top - 20});
    EXPECT_EQ(f.panel->offsets[0], 12);
    f.panel->SetOffsetFromPoint(0, {bar.left + 1, bar.getCenter().y});
    EXPECT_EQ(f.panel->offsets[0], 0);
    EXPECT_EQ(f.reports.size(), 3u);
    EXPECT_EQ(ChordMemoryPanel::ValueRect({0, 0, 10, 120}, -6), (CRect{0, 60, 10, 90}));
}

// Reset reports the all-zero array even when no offset changed.
TEST(ChordMemoryPanel, ResetReportsZerosEvenWhenAlreadyZero) {
    ChordFixture f;
    f.s.click(f.panel->ComputeLayout().reset.getCenter());
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0], (std::array<int, 4>{0, 0, 0, 0}));
}

// The cross only closes on a release over it. Dragging off clears pressInside, so that release
// does nothing. A right click outside the box is ignored, while a left click outside closes at
// once, and each close increments the counter, giving 2.
TEST(ChordMemoryPanel, CloseCrossNeedsAReleaseOnItAndOutsideClosesAtOnce) {
    ChordFixture f;
    const CRect close = f.panel->ComputeLayout().close;
    f.s.press(close.getCenter());
    f.s.move({close.left - 50, close.top});
    EXPECT_FALSE(f.panel->pressInside);
    f.s.release({close.left - 50, close.top});
    EXPECT_TRUE(f.panel->shown);
    f.s.click(close.getCenter());
    EXPECT_FALSE(f.panel->shown);
    EXPECT_EQ(f.closed, 1);
    f.panel->shown = true;
    f.panel->setVisible(true);
    f.s.window.pointerDown({10, 10}, ui::PointerButton::right);  // a right click does not close it
    f.s.window.pointerUp({10, 10}, ui::PointerButton::right);
    EXPECT_TRUE(f.panel->shown);
    f.s.click({10, 10});
    EXPECT_FALSE(f.panel->shown);
    EXPECT_EQ(f.closed, 2);
}

// Scene dialog covering the editor and showing scene index 2. The title counts from one, so it
// reads "Scene 3". Close, OK and pattern picks are recorded in call order.
struct SceneFixture {
    SceneFixture() {
        dialog = s.add(std::make_unique<SceneEditorDialog>(CRect{0, 0, 1024, 754}));
        dialog->sceneIndex = 2;
        dialog->shown = true;
        dialog->setVisible(true);
        dialog->onClose = [this] { calls.push_back("close"); };
        dialog->onAccept = [this] { calls.push_back("ok"); };
        dialog->onPickPattern = [this](int n) { calls.push_back("pattern " + std::to_string(n)); };
    }
    Surface s;
    SceneEditorDialog* dialog;
    std::vector<std::string> calls;
};

// The 460 × 236 box is centred: (1024 − 460) / 2 = 282 and (754 − 236) / 2 = 259. The eight
// pattern buttons are 47.75 wide, and the eighth ends 18 units inside the box's right edge.
TEST(SceneEditorDialog, LayoutAndTitle) {
    SceneFixture f;
    const auto l = f.dialog->ComputeLayout();
    EXPECT_EQ(l.box, (CRect{282, 259, 742, 495}));
    EXPECT_NEAR(l.patterns[0].getWidth(), 47.75, 1e-9);
    EXPECT_NEAR(l.patterns[7].right, l.box.right - 18, 1e-9);
    f.s.render("scene-editor");
    EXPECT_GT(f.s.countPixels(l.title, rgba(0xD7D9DDFF), 0.15), 10);  // "Scene 3"
    // The OK button's expected fill is the accent at 0xD9 alpha mixed with the dark background at
    // 0.15, then made opaque.
    EXPECT_TRUE(Surface::near(f.s.pixel(l.ok.left + 3, l.ok.top + 15), rgba(0xBCB6A3D9).mixed(rgba(0x141518FF), 0.15).withAlpha(1), 0.05));
}

// A pick needs the press and the release on the same button. The reported number is the button
// index plus one, and the dialog leaves chosenPattern alone.
TEST(SceneEditorDialog, PatternPicksOnReleaseOverTheSameButton) {
    SceneFixture f;
    const auto l = f.dialog->ComputeLayout();
    f.s.press(l.patterns[2].getCenter());
    f.s.move(l.patterns[3].getCenter());
    EXPECT_FALSE(f.dialog->pressInside);
    f.s.release(l.patterns[3].getCenter());
    EXPECT_TRUE(f.calls.empty());
    f.s.click(l.patterns[4].getCenter());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"pattern 5"}));
    EXPECT_EQ(f.dialog->chosenPattern, 0);  // the owner sets it
}

// OK reports "ok" but leaves the dialog shown. Cancel, the close cross and a click outside each
// report "close" and hide it, so the test shows it again before each step. While shown, it
// consumes the wheel even outside its box.
TEST(SceneEditorDialog, OkCancelCloseAndOutside) {
    SceneFixture f;
    const auto l = f.dialog->ComputeLayout();
    f.s.click(l.ok.getCenter());
    EXPECT_TRUE(f.dialog->shown);  // the owner hides it after OK
    f.s.click(l.cancel.getCenter());
    EXPECT_FALSE(f.dialog->shown);
    f.dialog->shown = true;
    f.dialog->setVisible(true);
    f.s.click(l.close.getCenter());
    f.dialog->shown = true;
    f.dialog->setVisible(true);
    f.s.click({5, 5});
    EXPECT_EQ(f.calls, (std::vector<std::string>{"ok", "close", "close", "close"}));
    f.dialog->shown = true;
    f.dialog->setVisible(true);
    EXPECT_TRUE(f.s.wheel({5, 5}, 1));
}

} // namespace
} // namespace kep::vst3::winui
