/*
 * A rounded text field whose ui::TextField fills the bounds, with a PromptClearButton over the
 * trailing padding. Every edit, setText or clear goes through textChanged. textChanged shows the
 * clear button only while the text is non-empty and passes the text to onChange. draw paints the
 * background beneath the children, drawOverlay draws the border above them, and layout sets the
 * rounded clip.
 */
#include "KepSampleEditor/Sequencer/StepsPromptField.h"

#include "KepSampleEditor/Sequencer/PromptClearButton.h"
#include "ui/Canvas.h"
#include "ui/RootView.h"
#include "ui/TextField.h"

#include <algorithm>

namespace kep {

StepsPromptField::StepsPromptField(Style style, std::string placeholder, std::function<void(const std::string&)> onChange,
                                   std::function<void()> onSubmit)
    : style_(style), onChange_(std::move(onChange)) {
  setIdentifier("prompt-field");
  field_ = emplace<ui::TextField>();
  field_->setStyle({style_.font, style_.textColor});
  field_->setPlaceholder(std::move(placeholder));
  field_->setPlaceholderColor(ui::Color::fromRGB24(0x6B6B70));
  // The trailing inset (32 by default) keeps typed text out from under the clear button.
  field_->setTextInsets({0, style_.leadingPadding, 0, style_.trailingPadding});
  // The callback's argument is ignored; textChanged reads the field directly.
  field_->setOnChange([this](const std::string&) { textChanged(); });
  field_->setOnSubmit(std::move(onSubmit));
  clear_ = emplace<PromptClearButton>(style_.clearDiameter, false, [this] { clear(); });
  // There is no clip until layout knows the bounds.
  setClipShape(std::nullopt);
}

void StepsPromptField::setText(std::string text) {
  field_->setText(std::move(text));
  // Called explicitly so that clear-button visibility and onChange also follow programmatic text.
  textChanged();
}

const std::string& StepsPromptField::text() const { return field_->text(); }

void StepsPromptField::clear() {
  field_->setText("");
  textChanged();
  // Focus returns to the field after clearing, so typing can continue at once.
  focusField();
}

void StepsPromptField::focusField() { field_->focus(); }

void StepsPromptField::textChanged() {
  clear_->setVisible(!field_->text().empty());
  if (onChange_) onChange_(field_->text());
}

ui::Size StepsPromptField::sizeThatFits(const ui::ProposedSize& proposal) {
  // With the defaults and no proposed width the result is 300. A proposal of 250 gives 250. With
  // maxWidth 200, the same proposal gives 200.
  const double width = std::min(style_.maxWidth, proposal.width.value_or(style_.maxWidth < ui::kInfinity ? style_.maxWidth : 300));
  return {width, style_.height};
}

void StepsPromptField::layout() {
  const ui::Rect b = bounds();
  field_->setFrame(b);
  const ui::Size s = clear_->measure(ui::ProposedSize::unspecified());
  // The glyph's trailing edge sits `clearInset` points from the field's trailing edge.
  const double glyphPad = (s.width - style_.clearDiameter) / 2;
  clear_->setFrame({b.maxX() - style_.clearInset - style_.clearDiameter - glyphPad, b.midY() - s.height / 2, s.width, s.height});
  setClipShape(ui::Path::roundedRect(b, style_.cornerRadius, ui::CornerStyle::continuous));
}

void StepsPromptField::draw(ui::Canvas& canvas) {
  canvas.fillRoundedRect(bounds(), style_.cornerRadius, style_.background, ui::CornerStyle::continuous);
}

void StepsPromptField::drawOverlay(ui::Canvas& canvas) {
  // The border is stroked in the overlay so it lies over the text field, and only when the style
  // has one.
  if (style_.border)
    canvas.strokeRoundedRect(bounds(), style_.cornerRadius, *style_.border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
