// The texts the controls draw: each control is drawn once with its text and once without, and
// the difference must be ink of the text's colour inside the control's area (its caption area for
// the knob). A control that draws its text in the wrong colour, off its frame or not at all fails.

#include "KepSampleEditor/Controls/KepAuditionMonitorBar.h"
#include "KepSampleEditor/Controls/KepEllipsizedRowText.h"
#include "KepSampleEditor/Controls/KepGroupLabel.h"
#include "KepSampleEditor/Controls/KepKnob.h"
#include "KepSampleEditor/Controls/KepLoadButton.h"
#include "KepSampleEditor/Controls/KepMSButton.h"
#include "KepSampleEditor/Controls/KepMiniKnobLabel.h"
#include "KepSampleEditor/Controls/KepSliderActionButton.h"
#include "KepSampleEditor/Controls/KepWrappedText.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "tests/KepSampleEditor/ControlsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kep {
namespace {

const KepKnobTheme& theme() { return KepKnobTheme::builtInDefault(); }

// Straight-alpha "source over" of one colour on another.
ui::Color over(const ui::Color& top, const ui::Color& below) {
  const double a = top.alpha + below.alpha * (1 - top.alpha);
  if (a <= 0) return ui::Color::clear();
  auto mix = [&](double t, double b) { return (t * top.alpha + b * below.alpha * (1 - top.alpha)) / a; };
  return {mix(top.red, below.red), mix(top.green, below.green), mix(top.blue, below.blue), a};
}

double difference(const ui::Color& a, const ui::Color& b) {
  return std::max({std::abs(a.red * a.alpha - b.red * b.alpha), std::abs(a.green * a.alpha - b.green * b.alpha),
                   std::abs(a.blue * a.alpha - b.blue * b.alpha), std::abs(a.alpha - b.alpha)});
}

class ControlsLabels : public test::ControlsTest {
protected:
  ControlsLabels() : ControlsTest({200, 120}, 3) {}

  struct Ink {
    int pixels = 0;         // device pixels that the text changed
    bool inkColour = false; // the most changed pixel is the text's colour over what lay beneath
    bool outside = false;   // some ink lies outside the area
  };

  // Draws the control made with `text` and with "", and compares them over the area (in the
  // control's coordinates) and a margin of 6 points around it.
  Ink ink(const std::function<std::unique_ptr<ui::View>(const std::string&)>& make, const std::string& text,
          ui::Rect area, const ui::Color& colour) {
    const KepRect rect{40, 40, 120, 40};
    // Device pixels of the area and its margin, by their centres in the control's coordinates.
    std::vector<ui::Point> points;
    const int columns = static_cast<int>(std::ceil((area.width + 12) * 3)), rows = static_cast<int>(std::ceil((area.height + 12) * 3));
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < columns; ++i) points.push_back({area.x - 6 + (i + 0.5) / 3, area.y - 6 + (j + 0.5) / 3});
    auto sample = [&](const std::string& t) {
      canvas_->removeAllChildren();
      ui::View* v = place(rect, make(t), ui::Alignment::center());
      render();
      std::vector<ui::Color> pixels;
      for (const ui::Point& p : points) pixels.push_back(window_.pixelAt(at(v, p)));
      return pixels;
    };
    const auto with = sample(text), without = sample("");
    Ink result;
    double strongest = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const double d = difference(with[i], without[i]);
      if (d < 0.2) continue;
      ++result.pixels;
      if (!area.contains(points[i])) result.outside = true;
      if (d > strongest) {
        strongest = d;
        result.inkColour = test::near(with[i], over(colour, without[i]), 0.08);
      }
    }
    return result;
  }
};

TEST_F(ControlsLabels, TextIsDrawnInItsColourInsideTheControl) {
  const ui::Color copyText = ui::Color::fromRGB24(0xF2F4F5);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ui::View>(const std::string&)> make;
    const char* text;
    ui::Rect area;  // where the text must lie, in the control's coordinates
    ui::Color colour;
  } cases[] = {
      {"knob caption",
       [](const std::string& t) {
         return std::make_unique<KepKnob>(KepKnob::Config{t, 0, {0, 100}, ui::Color::fromRGB24(0x101012), ui::Color::white(), 11, 0, {}});
       },
       "LPF", {0, 0, KepKnob::kWidth, KepKnob::kCaptionHeight}, theme().color(KepThemeColor::knobLabel)},
      {"mini knob label", [](const std::string& t) { return std::make_unique<KepMiniKnobLabel>(t, false); }, "attack",
       {0, 0, 40, 10}, theme().color(KepThemeColor::miniKnobLabel)},
      {"mute button",
       [](const std::string& t) {
         auto b = std::make_unique<KepMSButton>(KepMSButton::Config{t, false, {}, {}, {}});
         b->setFixedSize({48, 20});
         return b;
       },
       "MUTE", {0, 0, 48, 20}, theme().color(KepThemeColor::buttonText)},
      {"active mute button",
       [](const std::string& t) {
         auto b = std::make_unique<KepMSButton>(KepMSButton::Config{t, true, theme().color(KepThemeColor::muteActive),
                                                                    ui::Color::fromBytes(15, 16, 18), {}});
         b->setFixedSize({48, 20});
         return b;
       },
       "MUTE", {0, 0, 48, 20}, theme().color(KepThemeColor::buttonActiveText)},
      {"load button",
       [&](const std::string& t) {
         auto b = std::make_unique<KepLoadButton>(
             KepLoadButton::Config{t, ui::Color::fromRGB24(0x2B4250), ui::Color::fromRGB24(0x486C88), copyText, true, false, {}});
         b->setFixedSize({48.17, 28});
         return b;
       },
       "COPY", {0, 0, 48.17, 28}, copyText},
      {"slider mode button",
       [](const std::string& t) {
         auto b = std::make_unique<KepSliderActionButton>(KepSliderActionButton::Config{t, false, std::nullopt, {}});
         b->setFixedSize({28, 16});
         return b;
       },
       "FWD", {0, 0, 28, 16}, theme().color(KepThemeColor::loopChipText)},
      {"modulated slider mode button",
       [](const std::string& t) {
         auto b = std::make_unique<KepSliderActionButton>(KepSliderActionButton::Config{"FWD", false, t, {}});
         b->setFixedSize({28, 16});
         return b;
       },
       "REV", {0, 0, 28, 16}, theme().color(KepThemeColor::knobModulation)},
      {"row text",
       [](const std::string& t) {
         auto v = std::make_unique<KepEllipsizedRowText>(KepEllipsizedRowText::Config{t, 11, ui::FontWeight::regular, ui::Color::white()});
         v->setFixedSize({60, 16});
         return v;
       },
       "Kick 01.wav", {0, 0, 60, 16}, ui::Color::white()},
      {"wrapped text",
       [](const std::string& t) {
         return std::make_unique<KepWrappedText>(KepWrappedText::Config{t, 80, 11, ui::FontWeight::regular, ui::Color::white()});
       },
       "Could not read the selected file.", {0, 0, 80, 60}, ui::Color::white()},
  };
  for (const auto& c : cases) {
    const Ink found = ink(c.make, c.text, c.area, c.colour);
    EXPECT_GT(found.pixels, 20) << c.name;
    EXPECT_TRUE(found.inkColour) << c.name;
    EXPECT_FALSE(found.outside) << c.name;
  }
}

TEST_F(ControlsLabels, GroupLabelAndLevelText) {
  // The group label's text sits between its rules, in the rules' colour.
  auto* label = place({20, 20, 160, 9}, std::make_unique<KepGroupLabel>("FILTER"));
  render();
  const auto [left, right] = label->ruleRects();
  const ui::Color colour = theme().color(KepThemeColor::groupLabel);
  int text = 0;
  for (double y = 0; y < label->frame().height; y += 1.0 / 3)
    for (double x = left.maxX() + KepGroupLabel::kGap; x < right.x - KepGroupLabel::kGap; x += 1.0 / 3)
      text += test::near(window_.pixelAt(at(label, {x, y})), colour, 0.06);
  EXPECT_GT(text, 20);

  // The level in decibels is written across the bar in dark grey, over the fill.
  auto* bar = place({20, 60, 78, 16}, std::make_unique<KepAuditionMonitorBar>(KepAuditionMonitorBar::Config{100, 78, 16, {}, {}}));
  render();
  int dark = 0;
  for (double y = 0; y < 16; y += 1.0 / 3)
    for (double x = 0; x < 78; x += 1.0 / 3) dark += test::near(window_.pixelAt(at(bar, {x, y})), ui::Color::fromBytes(51, 52, 54), 0.06);
  EXPECT_GT(dark, 20);
}

}  // namespace
}  // namespace kep
