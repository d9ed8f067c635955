/*
 * Tests for the top bar's single controls, each placed alone over the store. The swing knob's pure
 * conversions are checked first. Drags then go through the fixture's drag helper, whose value and
 * end callbacks write to the event log. The pill, icon and app-play buttons are checked by their
 * colours, the pixels they render, their progress bar geometry and whether a tap reaches their
 * action or the view beneath.
 */
#include "KepSampleEditor/Sequencer/AppPlayToggleButton.h"
#include "KepSampleEditor/Sequencer/IconButton.h"
#include "KepSampleEditor/Sequencer/PillButton.h"
#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TopBarSwingKnob.h"
#include "SequencerStoreViewTestSupport.h"

namespace kep::test {
namespace {
using Events = std::vector<std::string>;

using Knob = TopBarSwingKnob;

TEST(SwingKnobSteps, SwingAndStepConvertBothWays) {
  struct Case {
    int64_t swing;
    double step;
  };
  // On a 100-step dial, swing up to 50 maps to step 0, 51 maps to step 1, and 75 or more maps to
  // 100. In between the mapping is linear: 63 gives 1 + 99 × (63 − 51) / 24, which is 50.5.
  const Case cases[] = {{40, 0}, {50, 0}, {51, 1}, {63, 99.0 * 12 / 24 + 1}, {75, 100}, {90, 100}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Knob::stepForSwing(c.swing, 100), c.step) << c.swing;
  EXPECT_EQ(Knob::swingForStep(0, 100), 50);
  EXPECT_EQ(Knob::swingForStep(-3, 100), 50);
  EXPECT_EQ(Knob::swingForStep(0.45, 100), 51);  // every positive step is at least 51
  EXPECT_EQ(Knob::swingForStep(100, 100), 75);
  EXPECT_EQ(Knob::swingForStep(500, 100), 75);
  // Every swing from 51 to 75 survives a round trip through its step.
  for (int64_t v = 51; v <= 75; ++v) EXPECT_EQ(Knob::swingForStep(Knob::stepForSwing(v, 100), 100), v);
}

class TopBarControlsTest : public SequencerStoreViewTest {
protected:
  Knob* knob(int64_t value) {
    // The change callback logs each reported value and the end callback logs "end".
    auto* k = place(std::make_unique<Knob>(
                        value, [this](int64_t v) { log(std::to_string(v)); }, [this] { log("end"); }),
                    {100, 100, 36, 41});
    return k;
  }
  // The pointer moves straight down by each offset in turn, then releases at the last one. A
  // negative offset is an upward move.
  void drag(ui::Point from, std::vector<double> dys) {
    window.pointerDown(from);
    for (double dy : dys) window.pointerMove({from.x, from.y + dy});
    window.pointerUp({from.x, from.y + dys.back()});
    settle();
  }
};

TEST_F(TopBarControlsTest, SwingDragReportsEveryMoveAndEndsOnce) {
  Knob* k = knob(50);
  drag({118, 120}, {-1, 0, 1});
  // The log opens with the starting value before any move, then holds one entry per move. Moving
  // down from 50 stays at 50, and "end" is logged once, on release.
  EXPECT_EQ(takeEvents(), (Events{"50", "51", "50", "50", "end"}));
  EXPECT_FALSE(k->isDragging());
  EXPECT_DOUBLE_EQ(k->shownStep(), 0);

  k->setValue(60);
  pause();
  // A 500-point drag down clamps to 50, and the pause keeps this press from joining the last one
  // as a double press.
  drag({118, 120}, {500});
  EXPECT_EQ(takeEvents(), (Events{"60", "50", "end"}));
  pause();
  drag({118, 120}, {-500});
  // A 500-point drag up clamps to 75.
  EXPECT_EQ(takeEvents(), (Events{"60", "75", "end"}));
}

TEST_F(TopBarControlsTest, SwingCaptionIsBlankOnlyAtFifty) {
  Knob* k = knob(50);
  EXPECT_EQ(k->caption(), " ");
  for (int64_t v : {51, 75, 90, 20}) {
    k->setValue(v);
    // None of the values in the loop is 50, so each one should show "swing", including 90 and 20,
    // which lie outside the dial.
    EXPECT_EQ(k->caption(), v == 50 ? " " : "swing");
  }
  k->setValue(90);
  // Values outside 50 to 75 are drawn at the dial's ends: 90 at step 100 and 20 at step 0.
  EXPECT_DOUBLE_EQ(k->shownStep(), 100);
  k->setValue(20);
  EXPECT_DOUBLE_EQ(k->shownStep(), 0);
}

TEST_F(TopBarControlsTest, PillProgressIsClampedAndBrightensTheText) {
  useThemeWithoutColors();
  PillButton::Config config;
  config.text = "Resync";
  auto* pill = place(std::make_unique<PillButton>(config), {100, 100, 120, 41});
  // The face is the 120-wide button inset 4 points from the top, so progress widths are fractions
  // of 120.
  const ui::Rect face{0, 4, 120, 33};
  EXPECT_EQ(pill->textColor().rgba32(), 0x6B6B70FFu);
  EXPECT_FALSE(pill->progressBar(face));
  struct Case {
    double progress;
    double width;
    bool trailing;
    double x;
  };
  // Progress is clamped to 0..1 before scaling. −0.2 gives a width of 0, 0.25 gives 30 and 1.7
  // gives 120. Filling from the trailing edge at 0.5 puts the 60-wide bar at x 60.
  for (const Case& c : {Case{-0.2, 0, false, 0}, Case{0.25, 30, false, 0}, Case{1.7, 120, false, 0}, Case{0.5, 60, true, 60}}) {
    config.progress = c.progress;
    config.progressFromTrailing = c.trailing;
    pill->setConfig(config);
    EXPECT_DOUBLE_EQ(pill->progressBar(face)->width, c.width) << c.progress;
    EXPECT_DOUBLE_EQ(pill->progressBar(face)->x, c.x) << c.progress;
    // The text brightens whenever progress is set, even when the bar has zero width.
    EXPECT_EQ(pill->textColor().rgba32(), 0xD0D0D3FFu);
  }
  // The base fill and border come from the defaults when the theme lacks them.
  config.progress.reset();
  pill->setConfig(config);
  settle();
  // The pill's top-left is at (100, 100), so (110, 110) is inside the face and (100.5, 120) is on
  // its left border.
  EXPECT_EQ(rgbAt({110, 110}), 0x1C1C20u);
  EXPECT_EQ(rgbAt({100.5, 120}), 0x232323u);
}

TEST_F(TopBarControlsTest, PillUsesTheThemeButtonPaletteWhenAsked) {
  useThemeWithoutColors();
  window.root().contentView()->setEnvironment(KepUsesThemeButtonColorsKey, true);
  PillButton::Config config;
  config.text = "Presets";
  config.active = true;
  auto* pill = place(std::make_unique<PillButton>(config), {100, 100, 120, 41});
  // The environment key switches the pill to the theme button palette. Even when the theme has no
  // colours, the active fill and text come from that palette.
  EXPECT_EQ(pill->colors().activeFill.rgba32(), 0x416F7DFFu);
  EXPECT_EQ(pill->textColor().rgba32(), 0x000000FFu);
  EXPECT_EQ(rgbAt({110, 110}), 0x416F7Du);
}

TEST_F(TopBarControlsTest, PillTakesTapsOnlyWithAnAction) {
  PillButton::Config config;
  config.text = "Label";
  // The TapButton placed next covers the whole window on top of this first pill, so the pill
  // placed after it is the topmost view.
  place(std::make_unique<PillButton>(config), {100, 100, 120, 41});
  int taps = 0;
  auto* under = place(std::make_unique<TapButton>(std::make_unique<ui::View>()), {0, 0, 400, 240});
  under->setAction([&] { ++taps; });
  auto* pill = place(std::make_unique<PillButton>(config), {100, 100, 120, 41});
  click({150, 120});
  // A pill with no action lets the click fall through.
  EXPECT_EQ(taps, 1);  // went through to the view beneath

  config.action = [this] { log("tap"); };
  pill->setConfig(config);
  pause();
  click({150, 120});
  EXPECT_EQ(takeEvents(), (Events{"tap"}));
  // Once the pill has an action it takes the click, and the button beneath receives nothing more.
  EXPECT_EQ(taps, 1);
}

TEST_F(TopBarControlsTest, IconButtonActsOnlyWhenEnabledWithAnAction) {
  struct Case {
    bool enabled;
    bool action;
    double opacity;
    int taps;
  };
  // A disabled button is drawn at 0.35 and ignores taps. An enabled button with no action is drawn
  // at 1 and does nothing. Only enabled with an action counts a tap.
  for (const Case& c : {Case{false, true, 0.35, 0}, Case{true, false, 1, 0}, Case{true, true, 1, 1}}) {
    int taps = 0;
    auto* button = place(std::make_unique<IconButton>("arrow.uturn.backward", c.enabled,
                                                      c.action ? std::function<void()>([&] { ++taps; }) : nullptr),
                         {100, 100, 33, 41});
    pause();
    click({116, 120});
    EXPECT_DOUBLE_EQ(button->opacity(), c.opacity);
    EXPECT_EQ(taps, c.taps);
    // Each button is removed so the next case's button is the only one under the click.
    button->removeFromParent();
    settle();
  }
}

TEST_F(TopBarControlsTest, AppPlayLightsWhileRunning) {
  useThemeWithoutColors();
  int taps = 0;
  auto* button = place(std::make_unique<AppPlayToggleButton>(false, [&] { ++taps; }), {100, 100, 100, 41});
  EXPECT_EQ(rgbAt({105, 110}), 0x1C1C20u);
  button->setRunning(true);
  settle();
  // While running, the fill is a light grey at 0.8 alpha with black text, where the idle button
  // rendered the default dark fill.
  EXPECT_EQ(button->fillColor(), ui::Color::fromRGB24(0xCBCACB, 0.8));
  EXPECT_EQ(button->textColor(), ui::Color::black());
  click({150, 120});
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace kep::test
