// A strip of the sampler's controls drawn on the theme's panel colour, left as a picture for
// people to look at, with the checks a person would make of it.

#include "KepSampleEditor/Controls/KepGroupLabel.h"
#include "KepSampleEditor/Controls/KepHSlider.h"
#include "KepSampleEditor/Controls/KepKnob.h"
#include "KepSampleEditor/Controls/KepLED.h"
#include "KepSampleEditor/Controls/KepLoadButton.h"
#include "KepSampleEditor/Controls/KepMSButton.h"
#include "KepSampleEditor/Controls/KepMiniKnob.h"
#include "KepSampleEditor/Controls/KepMiniKnobLabel.h"
#include "KepSampleEditor/Controls/KepPad.h"
#include "KepSampleEditor/Controls/KepPixelGridKey.h"
#include "KepSampleEditor/Controls/KepSegDisplay.h"
#include "KepSampleEditor/Controls/KepSliderActionButton.h"
#include "KepSampleEditor/Controls/KepTopBarButton.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "tests/KepSampleEditor/ControlsTestSupport.h"
#include "ui/Canvas.h"
#include "ui/DrawingView.h"
#include "ui/Label.h"

namespace kep {
namespace {

class ControlsGallery : public test::ControlsTest {
protected:
  // The 420 x 150 size is the area that the background view below covers.
  ControlsGallery() : ControlsTest({420, 150}, 3) {}
};

TEST_F(ControlsGallery, SamplerControlsStrip) {
  const KepKnobTheme& theme = KepKnobTheme::builtInDefault();
  // Set before any control is placed. For the lpf knob, its rectangle runs from y 33.2 to 80. The
  // y of 33.2666667 checked at the end is the centre of 33.333 to 80 less half of its 46.8 height.
  canvas_->setEnvironment(KepPixelGridKey, 3.0);
  // The panel is placed before the controls, so they are laid over the theme's panel colour.
  auto background = std::make_unique<ui::DrawingView>([&](ui::Canvas& c, ui::Size s) {
    c.fillRect({0, 0, s.width, s.height}, theme.color(KepThemeColor::panelBg));
  });
  place({0, 0, 420, 150}, std::move(background));

  place({10, 6, 139, 9}, std::make_unique<KepGroupLabel>("FILTER"));
  const char* names[] = {"HPF", "GAIN", "LPF"};
  const KepThemedKnob knobs[] = {KepThemedKnob::hpf, KepThemedKnob::gain, KepThemedKnob::lpf};
  KepKnob* lpf = nullptr;
  // After the loop, lpf holds the last knob (i = 2): x 10 + 53 x 2 = 116, value 80, the only one
  // with modulation (25).
  for (int i = 0; i < 3; ++i) {
    KepKnob::Config c;
    c.label = names[i];
    // Gives the values 20, 50 and 80 across HPF, GAIN and LPF.
    c.value = 20 + 30 * i;
    c.color = theme.bodyColor(knobs[i]);
    c.pointerColor = theme.dialColor(knobs[i]);
    c.modulation = i == 2 ? 25 : 0;
    lpf = place({10 + 53.0 * i, 33.2, 33, 46.8}, std::make_unique<KepKnob>(c));
  }
  place({115.5, 15.2, 14, 14}, std::make_unique<KepMiniKnob>(KepMiniKnob::Config{40, {0, 100}, false, {}}));
  place({160, 6, 36, 7.2}, std::make_unique<KepMiniKnobLabel>("Random", false));
  // The third field true gives the dimmed look, which the knob tests measure at opacity 0.35.
  place({171, 15, 14, 14}, std::make_unique<KepMiniKnob>(KepMiniKnob::Config{70, {0, 100}, true, {}}));

  KepHSlider::Config slider;
  slider.permille = 600;
  // A negative modulation, to show the slider's modulation drawn below its value.
  slider.modulationPermille = -200;
  place({200, 14, 180, 12.8}, std::make_unique<KepHSlider>(slider));
  place({384, 12.4, 28, 16}, std::make_unique<KepSliderActionButton>(KepSliderActionButton::Config{"FWD", true, std::nullopt, {}}));

  // The two display sizes, 48 x 35 (true) and 27.2 x 24.6 (false), are the frames the seg display
  // test checks for big and small.
  place({200, 40, 48, 35}, std::make_unique<KepSegDisplay>(KepSegDisplay::Config{7, {1, 16}, true, {}}));
  place({256, 45, 27.2, 24.6}, std::make_unique<KepSegDisplay>(KepSegDisplay::Config{60, {1, 99}, false, {}}));
  // MUTE is drawn active in its theme colour and SOLO inactive, so both looks appear side by side.
  place({292, 40, 48, 20}, std::make_unique<KepMSButton>(KepMSButton::Config{"MUTE", true, theme.color(KepThemeColor::muteActive),
                                                                             ui::Color::fromBytes(15, 16, 18), {}}));
  place({292, 64, 48, 20}, std::make_unique<KepMSButton>(KepMSButton::Config{"SOLO", false, theme.color(KepThemeColor::soloActive),
                                                                             ui::Color::fromBytes(15, 16, 18), {}}));
  // The Config fields run label, fill, border, text, enabled, armed. COPY is enabled and armed;
  // SAVE is disabled and unarmed, so it shows the faded look.
  place({350, 40, 48.17, 28}, std::make_unique<KepLoadButton>(KepLoadButton::Config{
                                  "COPY", theme.color(KepThemeColor::actionCopyBg), theme.color(KepThemeColor::actionCopyBorder),
                                  theme.color(KepThemeColor::actionCopyText), true, true, {}}));
  place({350, 72, 48.17, 28}, std::make_unique<KepLoadButton>(KepLoadButton::Config{
                                  "SAVE", theme.color(KepThemeColor::actionSaveBg), theme.color(KepThemeColor::actionSaveBorder),
                                  theme.color(KepThemeColor::actionSaveText), false, false, {}}));

  // Three columns 39.985 points apart; only the middle one (i == 1) has its LED lit and its pad
  // active.
  for (int i = 0; i < 3; ++i) {
    const double x = 10 + 39.985 * i;
    // The offset of 7.19 roughly centres the 16-point LED over the 30.39-point pad: (30.39 - 16) /
    // 2 = 7.195.
    place({x + 7.19, 92, 16, 4}, std::make_unique<KepLED>(i == 1));
    KepPad::Config pad{theme.color(KepThemeColor::slotPad), theme.color(KepThemeColor::slotPadBorder), i == 1,
                       theme.color(KepThemeColor::slotPadBorderActive), false, {}};
    place({x, 99, 30.39, 28.8}, std::make_unique<KepPad>(pad));
  }
  auto title = std::make_unique<ui::Label>("Presets", ui::TextStyle{ui::Font::system(12, ui::FontWeight::semibold),
                                                                       KepTopBarButton::contentColor(theme)});
  // An empty action, since the gallery only draws and is never clicked.
  place({200, 100, 88, 28}, std::make_unique<KepTopBarButton>(std::function<void()>{}, std::move(title)));
  save("gallery");

  // What a person checks: the knob keeps its 33 x 46.8 frame, centred on its snapped rectangle; its caption is
  // drawn above the dial in the label colour, and the arc shows.
  EXPECT_TRUE(test::rectNear(lpf->frameIn(), {116, 33.2666667, 33, 46.8}, 1e-6));
  // Samples at 1/3-point steps across the top 10 points of the knob frame, about 99 x 30 points,
  // and counts those within 0.08 of the label colour.
  int caption = 0;
  for (double x = lpf->frameIn().x; x < lpf->frameIn().maxX(); x += 1.0 / 3)
    for (double y = lpf->frameIn().y; y < lpf->frameIn().y + 10; y += 1.0 / 3)
      caption += test::near(window_.pixelAt({x, y}), theme.color(KepThemeColor::knobLabel), 0.08);
  // Any caption text yields well over 10 matching samples; a missing or miscoloured caption gives
  // about none.
  EXPECT_GT(caption, 10);
}

}  // namespace
}  // namespace kep
