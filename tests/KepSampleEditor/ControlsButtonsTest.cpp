// Labelled buttons, the group label, the slot pad and LED, and the layer view: clicks, enabled
// and armed looks, theme colours and radii, blinking in phase, pixel-true borders.

#include "KepSampleEditor/Controls/KepGroupLabel.h"
#include "KepSampleEditor/Controls/KepLED.h"
#include "KepSampleEditor/Controls/KepLayerView.h"
#include "KepSampleEditor/Controls/KepLoadButton.h"
#include "KepSampleEditor/Controls/KepMSButton.h"
#include "KepSampleEditor/Controls/KepPad.h"
#include "KepSampleEditor/Controls/KepPixelGridKey.h"
#include "KepSampleEditor/Controls/KepSliderActionButton.h"
#include "KepSampleEditor/Controls/KepTopBarButton.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "tests/KepSampleEditor/ControlsTestSupport.h"
#include "ui/Canvas.h"
#include "ui/DrawingView.h"
#include "ui/RootView.h"

namespace kep {
namespace {

class ControlsButtons : public test::ControlsTest {
protected:
  ControlsButtons() : ControlsTest({300, 200}, 2) {}
  const KepKnobTheme& theme() { return KepKnobTheme::builtInDefault(); }
  ui::Color pixel(const ui::View* v, ui::Point local) { return window_.pixelAt(at(v, local)); }

  int taps = 0;
};

TEST_F(ControlsButtons, LoadButtonEnabledArmedAndDisabled) {
  KepLoadButton::Config c{"COPY", ui::Color::fromRGB24(0x64A5B6), ui::Color::fromRGB24(0x486C88),
                          ui::Color::fromRGB24(0x101D29), true, false, [this] { ++taps; }};
  auto* button = place({20, 20, 48.17, 28}, std::make_unique<KepLoadButton>(c));
  window_.click(at(button, {24, 14}));
  EXPECT_EQ(taps, 1);
  render();
  const ui::Color plain = pixel(button, {4, 4});

  // Armed: a white veil at 0.08 over the fill.
  c.isArmed = true;
  button->update(c);
  render();
  const ui::Color armed = pixel(button, {4, 4});
  EXPECT_NEAR(armed.green, plain.green + (1 - plain.green) * 0.08, 0.01);

  // Disabled: faded to 0.42, ignores clicks, keeps the veil.
  c.enabled = false;
  button->update(c);
  EXPECT_DOUBLE_EQ(button->opacity(), 0.42);
  EXPECT_FALSE(button->isEffectivelyEnabled());
  window_.click(at(button, {24, 14}));
  EXPECT_EQ(taps, 1);
  render();
  EXPECT_NEAR(pixel(button, {4, 4}).alpha, 0.42, 0.02);

  // The plain style fades a held button; the label overflows rather than wraps.
  c.enabled = true;
  c.label = "A LABEL FAR TOO LONG FOR THE BUTTON";
  button->update(c);
  window_.pointerDown(at(button, {24, 14}));
  EXPECT_TRUE(button->isPressed());
  render();
  EXPECT_LT(pixel(button, {4, 4}).alpha, 0.9);
  window_.pointerUp(at(button, {24, 14}));
  save("load-button");
}

TEST_F(ControlsButtons, MSButtonColoursAndInstantPress) {
  KepMSButton::Config c{"M", false, ui::Color::fromRGB24(0xCB585B), ui::Color::fromBytes(15, 16, 18), [this] { ++taps; }};
  auto* button = place({20, 20, 30.39, 19.2}, std::make_unique<KepMSButton>(c));
  render();
  EXPECT_TRUE(test::near(pixel(button, {15, 3}), theme().color(KepThemeColor::buttonBg)));
  c.isActive = true;
  button->update(c);
  render();
  EXPECT_TRUE(test::near(pixel(button, {15, 3}), ui::Color::fromRGB24(0xCB585B)));
  EXPECT_TRUE(test::near(pixel(button, {15, 0.2}), ui::Color::fromBytes(15, 16, 18)));  // border inside the frame
  // Held down it looks exactly as released.
  const ui::Color released = pixel(button, {15, 3});
  window_.pointerDown(at(button, {15, 10}));
  render();
  EXPECT_EQ(pixel(button, {15, 3}), released);
  // Releasing outside does nothing; inside runs the action once.
  window_.pointerUp(at(button, {60, 10}));
  EXPECT_EQ(taps, 0);
  window_.click(at(button, {15, 10}));
  EXPECT_EQ(taps, 1);
}

TEST_F(ControlsButtons, ButtonWithTheCallersLabel) {
  auto button = std::make_unique<KepButton>(KepInstantButtonStyle);
  button->setAction([this] { ++taps; });
  ui::View* label = button->setLabel(std::make_unique<ui::DrawingView>([](ui::Canvas& c, ui::Size s) {
    c.fillRect({0, 0, s.width, s.height}, ui::Color::fromRGB24(0x16181C));
  }));
  auto* chip = place({20, 20, 49, 14}, std::move(button));
  EXPECT_EQ(label->frame(), chip->bounds());  // the label fills the chip
  EXPECT_EQ(window_.root().viewAt(at(chip, {24, 7})), chip);
  window_.click(at(chip, {48, 13}));
  EXPECT_EQ(taps, 1);
}

TEST_F(ControlsButtons, SliderActionButtonLabelAndGlow) {
  KepSliderActionButton::Config c{"FWD", true, std::nullopt, [this] { ++taps; }};
  auto* button = place({20, 20, 28, 16}, std::make_unique<KepSliderActionButton>(c));
  EXPECT_EQ(button->shownText(), "FWD");
  c.modulatedLabel = "ALT";
  button->update(c);
  EXPECT_EQ(button->shownText(), "ALT");
  window_.click(at(button, {14, 8}));
  EXPECT_EQ(taps, 1);

  // A translucent border colour still gives an opaque-based glow; the border keeps its alpha.
  KepKnobTheme translucent = theme();
  translucent.colors[KepThemeColor::loopChipActiveBorder] = 0x78C4D240;
  canvas_->setEnvironment(KepThemeKey, translucent);
  EXPECT_EQ(button->glowColor(), colorFromRGBA(0x78C4D2FF).opacity(0.28));
  c.isActiveMode = false;
  button->update(c);
  EXPECT_TRUE(button->glowColor().isClear());
}

TEST_F(ControlsButtons, TopBarButtonRadiusFromTheThemeAndFullFrameClicks) {
  auto label = std::make_unique<ui::DrawingView>();
  auto* button = place({20, 20, 88, 28}, std::make_unique<KepTopBarButton>([this] { ++taps; }, std::move(label)));
  EXPECT_DOUBLE_EQ(button->cornerRadius(), 2);  // no number in the theme
  KepKnobTheme square = theme();
  square.numbers[KepThemeNumber::topbarButtonRadius] = 0;
  canvas_->setEnvironment(KepThemeKey, square);
  EXPECT_DOUBLE_EQ(button->cornerRadius(), 0);
  render();
  EXPECT_TRUE(test::near(pixel(button, {0.2, 0.2}), theme().color(KepThemeColor::topbarButtonBorder)));
  square.numbers[KepThemeNumber::topbarButtonRadius] = 14;
  canvas_->setEnvironment(KepThemeKey, square);
  render();
  EXPECT_LT(pixel(button, {0.5, 0.5}).alpha, 0.1);  // a round corner leaves the corner empty...
  window_.click(at(button, {0.5, 0.5}));             // ...but still takes the click
  EXPECT_EQ(taps, 1);
  // The content takes no input of its own.
  EXPECT_EQ(window_.root().viewAt(at(button, {44, 14})), button);
  EXPECT_EQ(KepTopBarButton::contentColor(theme()), theme().color(KepThemeColor::topbarButtonText));
}

TEST_F(ControlsButtons, GroupLabelRulesShareTheWidth) {
  auto* label = place({20, 20, 139, 9}, std::make_unique<KepGroupLabel>("FILTER"));
  const double text = label->textWidth();
  EXPECT_NEAR(label->ruleWidth(), (139 - text - 12.8) / 2, 1e-9);
  auto [left, right] = label->ruleRects();
  EXPECT_NEAR(left.x, 0, 1e-9);
  EXPECT_NEAR(right.maxX(), 139, 1e-9);

  // Too narrow: the rules keep 7 points and the row overflows on both sides.
  auto* narrow = place({20, 60, 20, 9}, std::make_unique<KepGroupLabel>("OUTPUT"));
  EXPECT_DOUBLE_EQ(narrow->ruleWidth(), 7);
  std::tie(left, right) = narrow->ruleRects();
  EXPECT_LT(left.x, 0);
  EXPECT_GT(right.maxX(), 20);
  EXPECT_NEAR(right.maxX() - left.x, 14 + 12.8 + narrow->textWidth(), 1e-9);

  // A theme's group_label colours text and rules together.
  KepKnobTheme red = theme();
  red.colors[KepThemeColor::groupLabel] = 0xFF0000FF;
  canvas_->setEnvironment(KepThemeKey, red);
  render();
  std::tie(left, right) = label->ruleRects();
  const ui::Color rule = pixel(label, {left.midX(), left.midY()});
  EXPECT_GT(rule.alpha, 0.4);
  EXPECT_GT(rule.red, 0.9);
  EXPECT_LT(rule.green, 0.1);
  save("group-label");
}

TEST_F(ControlsButtons, PadBorderGlowAndBlinking) {
  struct Width {
    double grid;
    double width;
  } widths[] = {{0, 1}, {-2, 1}, {2, 1}, {1.5, 2 / 1.5}, {0.8, 1.25}, {3, 1}};
  for (const auto& w : widths) EXPECT_DOUBLE_EQ(KepPad::borderWidth(w.grid), w.width) << w.grid;

  const ui::Color orange = ui::Color::fromRGB24(0xFF8000);
  KepPad::Config c{theme().color(KepThemeColor::slotPad), theme().color(KepThemeColor::slotPadBorder), false, orange,
                   false, [this] { ++taps; }};
  auto* pad = place({20, 20, 30.39, 28.8}, std::make_unique<KepPad>(c));
  canvas_->setEnvironment(KepPixelGridKey, 2.0);
  render();
  // Not active: stroke border, no glow even with an active stroke set.
  EXPECT_TRUE(test::near(pixel(pad, {15, 0.25}), theme().color(KepThemeColor::slotPadBorder)));
  EXPECT_EQ(pixel(pad, {15, -0.25}).alpha, 0);
  c.isActive = true;
  pad->update(c);
  render();
  EXPECT_TRUE(test::near(pixel(pad, {15, 0.25}), orange));
  EXPECT_GT(pixel(pad, {15, -0.25}).alpha, 0.02);  // the glow
  EXPECT_TRUE(test::near(pixel(pad, {15, 1.25}), theme().color(KepThemeColor::slotPad)));  // two pixels of border

  // Blinking: bright for the first half of each 0.55 s, dim for the second, from the clock.
  EXPECT_DOUBLE_EQ(KepPad::blinkOpacity(0.1), 1);
  EXPECT_DOUBLE_EQ(KepPad::blinkOpacity(0.3), 0.46);
  EXPECT_DOUBLE_EQ(KepPad::blinkOpacity(0.6), 1);
  loop_.advance(0.1);
  c.isBlinking = true;
  pad->update(c);
  loop_.advance(0.3);  // a second pad starts later, in the dim half
  auto* other = place({60, 20, 30.39, 28.8}, std::make_unique<KepPad>(c));
  window_.render();
  EXPECT_NEAR(pixel(pad, {15, 14}).alpha, 0.46, 0.02);
  EXPECT_NEAR(pixel(other, {15, 14}).alpha, 0.46, 0.02);
  EXPECT_FALSE(window_.renderRequested());
  loop_.advance(0.2);  // into the bright half: both redraw together
  EXPECT_TRUE(window_.renderRequested());
  window_.render();
  EXPECT_NEAR(pixel(pad, {15, 14}).alpha, 1, 0.02);
  EXPECT_NEAR(pixel(other, {15, 14}).alpha, 1, 0.02);
  // Clicks count in both halves.
  window_.click(at(pad, {15, 14}));
  loop_.advance(0.3);
  window_.click(at(pad, {15, 14}));
  EXPECT_EQ(taps, 2);
  // Blinking off: no more timers.
  c.isBlinking = false;
  pad->update(c);
  other->update(c);
  EXPECT_EQ(loop_.timerCount(), 0u);
}

TEST_F(ControlsButtons, LedOnAndOff) {
  EXPECT_EQ(KepLED::darkened(0xFF6F77FF), 0xB74F55FFu);
  auto* led = place({20, 20, 16, 4}, std::make_unique<KepLED>(false));
  EXPECT_EQ(led->frame().size(), (ui::Size{16, 4}));
  EXPECT_DOUBLE_EQ(led->opacity(), 0.7);
  render();
  EXPECT_EQ(pixel(led, {8, -1.5}).alpha, 0);  // no glow
  led->update(true);
  EXPECT_DOUBLE_EQ(led->opacity(), 1);
  render();
  EXPECT_GT(pixel(led, {8, -1.5}).alpha, 0.02);
  // The gradient runs from the LED colour at the top to the darkened one at the bottom.
  EXPECT_GT(pixel(led, {8, 0.25}).green, pixel(led, {8, 3.75}).green);
  save("led");
}

TEST_F(ControlsButtons, LayerViewRedrawsOnResizeAndLetsClicksThrough) {
  int configured = 0;
  ui::Size lastSize;
  auto* button = place({20, 20, 60, 20}, std::make_unique<KepMSButton>(KepMSButton::Config{"M", false, {}, {}, [this] { ++taps; }}));
  auto* layer = place({20, 20, 60, 20}, std::make_unique<KepLayerView>([&](KepShapeLayer& shape, ui::Size size) {
    ++configured;
    lastSize = size;
    shape.frame = {0, 0, size.width, size.height};
    shape.backgroundColor = ui::Color::white(0.5);
  }));
  EXPECT_EQ(lastSize, (ui::Size{60, 20}));
  const int before = configured;
  static_cast<KepPlaceModifier*>(layer->parent())->setRect({20, 20, 80, 30});
  window_.render();
  EXPECT_GT(configured, before);
  EXPECT_EQ(lastSize, (ui::Size{80, 30}));
  window_.click(at(button, {30, 10}));
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace kep
