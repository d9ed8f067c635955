/*
 * Turns a one-line text in the Michroma resource face into an outline path and draws it as two
 * stacked strokes, and draws a filled triangle glyph. The label keeps its Config and a cached
 * outline; update rebuilds the outline only when text, size or bleed change, and sizeThatFits
 * reports that outline's width and height, so a rebuild also asks the view and its parent to lay
 * out again.
 */
#include "KepSampleEditor/Window/KepOutlinedModelLabel.h"

#include "KepSampleEditor/Window/KepResourceFonts.h"
#include "ui/Canvas.h"
#include "ui/FontLibrary.h"
#include "ui/TextLayout.h"

#include <cmath>

namespace kep {

OutlinedLabelPath outlinedLabelPath(std::string_view text, double fontSize, double trailingBleed) {
  // The face must be registered before it can be looked up by family name.
  ensureResourceFontsRegistered();
  const ui::Font font = ui::Font::named(kMichromaFamily, fontSize);
  const ui::FontMetrics metrics = ui::FontLibrary::shared().metrics(font);
  OutlinedLabelPath result;
  // Width and height are set before the empty check, so an empty text still measures one line high
  // and exactly the bleed wide.
  result.height = std::ceil(metrics.ascent + metrics.descent);
  result.width = trailingBleed;
  if (text.empty()) return result;
  // Tracking scales with the size: at the default 26 points it is 1.82.
  const ui::TextStyle style{font, ui::Color::black(), 0.07 * fontSize};
  const ui::TextLayout layout(text, style);
  // The layout puts its first baseline layout.baseline() below its top; the label wants it one
  // ascent below its own top.
  result.path = layout.outline({0, metrics.ascent - layout.baseline()});
  result.width = trailingBleed + std::ceil(layout.size().width);
  return result;
}

KepOutlinedModelLabel::KepOutlinedModelLabel() : KepOutlinedModelLabel(Config{}) {}

KepOutlinedModelLabel::KepOutlinedModelLabel(Config config) {
  setHitTestMode(ui::HitTestMode::none);
  update(std::move(config));
}

void KepOutlinedModelLabel::update(Config config) {
  // The zero-height check forces the first build: a default label's incoming Config equals the
  // default-constructed config_, so without it no outline would ever be made.
  const bool shapeChanged = config.text != config_.text || config.fontSize != config_.fontSize ||
                            config.trailingBleed != config_.trailingBleed || outline_.height == 0;
  config_ = std::move(config);
  if (shapeChanged) {
    outline_ = outlinedLabelPath(config_.text, config_.fontSize, config_.trailingBleed);
    setNeedsLayout();
    // The size this view reports has changed, so whoever places it must measure it again.
    if (parent()) parent()->setNeedsLayout();
  }
  // Stroke colours can change without the shape changing, so every update redraws.
  setNeedsDisplay();
}

ui::Size KepOutlinedModelLabel::sizeThatFits(const ui::ProposedSize&) { return {outline_.width, outline_.height}; }

void KepOutlinedModelLabel::draw(ui::Canvas& canvas) {
  if (outline_.path.isEmpty()) return;
  // The wide outer stroke goes first so the narrow inner stroke stays visible on top of it.
  canvas.stroke(outline_.path, config_.outerStroke, ui::StrokeStyle::centered(1.5, ui::LineCap::butt, ui::LineJoin::miter));
  canvas.stroke(outline_.path, config_.innerStroke, ui::StrokeStyle::centered(0.8, ui::LineCap::butt, ui::LineJoin::miter));
}

KepSamplePreviewGlyph::KepSamplePreviewGlyph(ui::Color color) : color_(color) {
  setHitTestMode(ui::HitTestMode::none);
}

void KepSamplePreviewGlyph::setColor(ui::Color color) {
  if (color == color_) return;
  color_ = color;
  setNeedsDisplay();
}

ui::Path KepSamplePreviewGlyph::shape(ui::Size size) {
  return ui::Path().moveTo({0, 0}).lineTo({size.width, size.height / 2}).lineTo({0, size.height}).close();
}

void KepSamplePreviewGlyph::draw(ui::Canvas& canvas) { canvas.fill(shape(size()), color_); }

}  // namespace kep
