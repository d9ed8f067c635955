/*
 * Draws the caption beside a mini knob. update upper-cases the label and asks for layout only when
 * the shown text changes, while setting the dimmed opacity on every call. sizeThatFits and draw
 * use the same cached layout and style, so the frame matches the drawn text.
 */
#include "KepSampleEditor/Controls/KepMiniKnobLabel.h"

#include "KepSampleEditor/Controls/KepMiniKnob.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "platform/Text.h"
#include "ui/Canvas.h"

namespace kep {
namespace {

ui::TextStyle miniKnobLabelStyle(const KepKnobTheme& theme) {
  ui::TextStyle style{ui::Font::system(7.2, ui::FontWeight::semibold), theme.color(KepThemeColor::miniKnobLabel)};
  style.tracking = 0.6;
  return style;
}

}  // namespace

KepMiniKnobLabel::KepMiniKnobLabel(std::string label, bool dimmed) {
  // Presses pass through the caption to whatever lies beneath.
  setHitTestMode(ui::HitTestMode::none);
  update(std::move(label), dimmed);
}

void KepMiniKnobLabel::update(std::string label, bool dimmed) {
  std::string shown = platform::uppercased(label);
  // Only new text changes the size. Opacity and redraw apply on every update.
  if (shown != shown_) {
    shown_ = std::move(shown);
    setNeedsLayout();
  }
  setOpacity(dimmed ? KepMiniKnob::kDimmedOpacity : 1);
  setNeedsDisplay();
}

ui::Size KepMiniKnobLabel::sizeThatFits(const ui::ProposedSize&) {
  return ui::TextLayout::cached(shown_, miniKnobLabelStyle(environment(KepThemeKey)))->size();
}

void KepMiniKnobLabel::draw(ui::Canvas& canvas) {
  // The text is drawn at the origin, so its placement comes from the frame the caller gives.
  ui::TextLayout::cached(shown_, miniKnobLabelStyle(environment(KepThemeKey)))->draw(canvas, {0, 0});
}

}  // namespace kep
