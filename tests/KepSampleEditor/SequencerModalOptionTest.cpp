/*
 * These tests cover the option buttons and chrome of the step modals. An option's Config is turned
 * into a Look of background, fill, border and content colours, which tests read with look() and
 * check against pixels of the headless surface. The theme environment key swaps to a themed
 * palette, and the armed flag overrides the active flag. Pointer tests check the press highlight,
 * the order of press, action and double-tap callbacks, and the close button's pressed fill. The
 * header only builds its inline action and close button when their handlers exist, and the armed
 * tooltip floats above its view without taking clicks.
 */
#include "KepSampleEditor/Sequencer/ArmedTooltipModifier.h"
#include "KepSampleEditor/Sequencer/ModalOption.h"
#include "KepSampleEditor/Sequencer/ModalOptionFillHeight.h"
#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/StepsModalCloseButton.h"
#include "KepSampleEditor/Sequencer/StepsModalHeader.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "SequencerStoreViewTestSupport.h"

namespace kep::test {
namespace {
using Events = std::vector<std::string>;

// The accent expected for active options when the config names no colour of its own.
constexpr uint32_t kOptionAccent = 0x5394A7;

class ModalOptionTest : public SequencerStoreViewTest {
protected:
  ModalOptionTest() { useThemeWithoutColors(); }
  // Options default to a 120 by 32 frame at 100, 100, which the pixel probes below assume.
  ModalOption* option(ModalOption::Config config, ui::Rect frame = {100, 100, 120, 32}) {
    return place(std::make_unique<ModalOption>(std::move(config)), frame);
  }
};

TEST_F(ModalOptionTest, LooksOfTheStepsScheme) {
  struct Case {
    const char* name;
    ModalOption::Config config;
    bool filled;
    uint32_t background, fill, border, content;
  };
  // Each case starts from a labelled default config and changes only what its edit lambda sets.
  auto make = [](auto edit) {
    ModalOption::Config c;
    c.label = "Option";
    edit(c);
    return c;
  };
  const auto red = ui::Color::fromRGB24(0xFF0000);
  // A disabled option dims its background and content even when it is also active, and drops the
  // fill. A dotted active option uses the full accent for fill and border with light content,
  // where a plain active one uses the accent at 0.7 with black content.
  const Case cases[] = {
      {"plain", make([](auto&) {}), false, 0x1C1C20FF, 0, 0x232323FF, 0x6B6B70FF},
      {"disabled", make([](auto& c) { c.enabled = false; }), false, ui::Color::fromRGB24(0x1C1C20, 0.55).rgba32(), 0,
       0x232323FF, ui::Color::fromRGB24(0x6B6B70, 0.4).rgba32()},
      {"active", make([](auto& c) { c.active = true; }), true, 0x1C1C20FF, ui::Color::fromRGB24(kOptionAccent, 0.7).rgba32(),
       0x232323FF, 0x000000FF},
      {"own colour", make([&](auto& c) { c.active = true; c.activeColor = red; }), true, 0x1C1C20FF,
       red.opacity(0.7).rgba32(), 0x232323FF, 0x000000FF},
      {"dotted", make([](auto& c) { c.active = true; c.activeUsesDotTexture = true; }), true, 0x1C1C20FF,
       ui::Color::fromRGB24(kOptionAccent).rgba32(), ui::Color::fromRGB24(kOptionAccent).rgba32(), 0xD0D0D3FF},
      {"disabled active", make([](auto& c) { c.active = true; c.enabled = false; }), false,
       ui::Color::fromRGB24(0x1C1C20, 0.55).rgba32(), 0, 0x232323FF, ui::Color::fromRGB24(0x6B6B70, 0.4).rgba32()},
  };
  for (const Case& c : cases) {
    ModalOption* o = option(c.config);
    const ModalOption::Look l = o->look();
    EXPECT_EQ(l.filled, c.filled) << c.name;
    EXPECT_EQ(l.background.rgba32(), c.background) << c.name;
    // The fill is only compared for filled looks.
    if (c.filled) {
      EXPECT_EQ(l.fill.rgba32(), c.fill) << c.name;
    }
    EXPECT_EQ(l.border.rgba32(), c.border) << c.name;
    EXPECT_EQ(l.content.rgba32(), c.content) << c.name;
    // Each option is removed so the next case is drawn alone.
    o->removeFromParent();
  }
}

TEST_F(ModalOptionTest, ProgressBarsUseTheAccentAndReplaceTheDots) {
  ModalOption::Config c;
  c.label = "Bar";
  c.progress = 0.25;
  ModalOption* o = option(c);
  EXPECT_TRUE(o->look().showsProgress);
  EXPECT_EQ(o->look().content, ui::Color::black());
  const ui::Color bar = ui::Color::fromRGB24(0x1C1C20).mixed(ui::Color::fromRGB24(kOptionAccent), 0.7);
  // x 110 lies within the first quarter of the 120-wide option (100 to 130), so it shows the bar:
  // the accent mixed at 0.7 over the background.
  EXPECT_NEAR(window.pixelAt({110, 116}).green, bar.green, 2.0 / 255);
  EXPECT_NEAR(window.pixelAt({110, 116}).blue, bar.blue, 2.0 / 255);
  EXPECT_EQ(rgbAt({200, 116}), 0x1C1C20u);  // beyond the first quarter
  c.progress = 1.5;
  c.active = true;
  c.activeUsesDotTexture = true;
  o->setConfig(c);
  // A progress of 1.5 is held to a fraction of 1. While progress shows, the dot texture is off and
  // the border goes back to the plain one.
  EXPECT_DOUBLE_EQ(o->look().progressFraction, 1);
  EXPECT_FALSE(o->look().dotted);
  EXPECT_EQ(o->look().border.rgba32(), 0x232323FFu);
}

TEST_F(ModalOptionTest, ThemeButtonColoursIncludingTheArmedLook) {
  window.root().contentView()->setEnvironment(KepUsesThemeButtonColorsKey, true);
  ModalOption::Config c;
  c.label = "Opt";
  ModalOption* o = option(c);
  EXPECT_EQ(o->look().background.rgba32(), 0x16181CFFu);
  EXPECT_EQ(o->look().border.rgba32(), 0x8A8F981Au);
  EXPECT_EQ(o->look().content.rgba32(), 0x6E7480FFu);
  c.active = true;
  o->setConfig(c);
  EXPECT_EQ(o->look().fill.rgba32(), 0x416F7DFFu);
  EXPECT_EQ(o->look().content.rgba32(), 0x000000FFu);
  c.armed = true;
  o->setConfig(c);
  // Armed overrides active, with its own fill, border and content.
  EXPECT_EQ(o->look().fill.rgba32(), 0x632926FFu);
  EXPECT_EQ(o->look().border.rgba32(), 0xCB585BCCu);
  EXPECT_EQ(o->look().content.rgba32(), 0xF2DEDEFFu);
  c.active = false;
  c.armed = false;
  c.progress = 0.5;
  o->setConfig(c);
  // Themed progress uses the same colour as the themed active fill.
  EXPECT_EQ(o->look().progress.rgba32(), 0x416F7DFFu);
}

TEST_F(ModalOptionTest, PressHighlightLastsWhileThePointerIsDown) {
  ModalOption::Config c;
  c.label = "Hold";
  c.pressHighlight = true;
  c.action = [this] { log("action"); };
  ModalOption* o = option(c);
  window.pointerDown({150, 116});
  // The highlight stays while the pointer is dragged away and ends on release.
  window.pointerMove({150, 300});
  settle();
  EXPECT_TRUE(o->look().filled);
  window.pointerUp({150, 300});
  settle();
  EXPECT_FALSE(o->look().filled);
  EXPECT_TRUE(takeEvents().empty());  // released far away: no click

  c.pressHighlight = false;
  o->setConfig(c);
  pause();
  window.pointerDown({150, 116});
  settle();
  // Without pressHighlight, a press does not fill the option.
  EXPECT_FALSE(o->look().filled);
  window.pointerUp({150, 116});
}

TEST_F(ModalOptionTest, DoubleClickRunsTheActionTwiceThenTheDoubleTap) {
  ModalOption::Config c;
  c.label = "Twice";
  c.action = [this] { log("action"); };
  c.onDoubleTap = [this] { log("double"); };
  c.onPressStart = [this] { log("start"); };
  option(c);
  window.click({150, 116});
  window.click({150, 116});
  settle();
  // Each click runs onPressStart and then the action; the double tap only follows the second.
  EXPECT_EQ(takeEvents(), (Events{"start", "action", "start", "action", "double"}));
}

TEST_F(ModalOptionTest, SizesWithAndWithoutFillHeight) {
  ModalOption::Config c;
  c.label = "Size";
  auto measured = std::make_unique<ModalOption>(c);
  // Measured alone, the option keeps at least 32 of height even when offered 20. The fill-height
  // wrapper makes it take exactly the offered 20.
  EXPECT_GE(measured->measure({120, 20}).height, 32);
  auto filled = place(std::make_unique<ModalOptionFillHeight>(std::make_unique<ModalOption>(c)), {0, 0, 120, 20});
  EXPECT_DOUBLE_EQ(filled->content()->measure({120, 20}).height, 20);
  EXPECT_DOUBLE_EQ(filled->content()->frame().height, 20);
}

TEST_F(ModalOptionTest, HeaderShowsInlineActionAndCloseOnlyWhenComplete) {
  StepsModalHeader::Config config;
  config.title = "Title";
  config.inlineActionTitle = "Reset";
  auto* header = place(std::make_unique<StepsModalHeader>(config), {10, 10, 300, 30});
  // A title alone builds neither control; the inline action and close appear only when their
  // handlers are set.
  EXPECT_EQ(header->inlineAction(), nullptr);
  EXPECT_EQ(header->closeButton(), nullptr);

  config.onInlineAction = [this] { log("inline"); };
  config.onClose = [this] { log("close"); };
  header = place(std::make_unique<StepsModalHeader>(config), {10, 50, 300, 30});
  ASSERT_NE(header->inlineAction(), nullptr);
  ASSERT_NE(header->closeButton(), nullptr);
  // The close button ends at the header's right edge, 10 + 300.
  EXPECT_NEAR(header->closeButton()->frameIn(nullptr).maxX(), 310, 0.5);
  click(header->inlineAction()->frameIn(nullptr).center());
  pause();
  click(header->closeButton()->frameIn(nullptr).center());
  EXPECT_EQ(takeEvents(), (Events{"inline", "close"}));
}

TEST_F(ModalOptionTest, CloseButtonFillsWithTheAccentWhilePressed) {
  window.root().contentView()->setEnvironment(KepAccentKey, ui::Color::fromRGB24(0xFF0000));
  auto* close = place(std::make_unique<StepsModalCloseButton>(true, false, [this] { log("close"); }), {100, 100, 40, 30});
  EXPECT_DOUBLE_EQ(close->measure(ui::ProposedSize::unspecified()).height, 30);
  window.pointerDown({120, 115});
  settle();
  EXPECT_TRUE(close->isPressing());
  // x 103 is near the left edge of the 40-wide button, and while pressed it shows the red accent
  // from the environment.
  EXPECT_EQ(rgbAt({103, 115}), 0xFF0000u);
  window.pointerUp({120, 115});
  settle();
  EXPECT_FALSE(close->isPressing());
  EXPECT_EQ(takeEvents(), (Events{"close"}));
}

TEST_F(ModalOptionTest, TooltipFloatsAboveWithoutTakingClicks) {
  int taps = 0;
  auto* under = place(std::make_unique<TapButton>(std::make_unique<ui::View>()), {0, 0, 400, 240});
  under->setAction([&] { ++taps; });
  auto* tip = place(std::make_unique<ArmedTooltipModifier>(std::make_unique<ui::View>(), "Select the target pattern", false, 35),
                    {100, 150, 60, 25});
  // The tooltip only rises above its siblings while visible.
  EXPECT_EQ(tip->zIndex(), 0);
  tip->setVisible(true);
  settle();
  EXPECT_EQ(tip->zIndex(), 1);
  EXPECT_DOUBLE_EQ(tip->bubbleRect().y, -35);
  // y 119 lies inside the bubble, which is drawn 35 above the view's top at 150.
  EXPECT_EQ(rgbAt({130, 150 - 35 + 4}), 0u);  // the black bubble is drawn
  // A click inside the bubble still reaches the button underneath.
  click({130, 150 - 35 + 8});
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace kep::test
