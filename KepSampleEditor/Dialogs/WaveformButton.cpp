/*
 * Draws a rounded button holding an optional symbol, then optional text, centred as one block and
 * 10 points apart when both show. contentSize measures that block for both sizing and drawing, and
 * the label's opacity dims it. While pressed, the fill becomes the accent colour and the text
 * takes the pressed colour.
 */
#include "KepSampleEditor/Dialogs/WaveformButton.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {
namespace {

namespace style = fileDialogStyle;
constexpr double kSymbolTextSpacing = 10;

ui::TextStyle waveformButtonTextStyle(const WaveformButton::Label& label, const ui::Color& color) {
  return {ui::Font::system(label.textSize, label.textWeight), color, label.tracking};
}

}  // namespace

WaveformButton::WaveformButton(Label label, Style style, std::function<void()> action)
    : KepButton(KepInstantButtonStyle), label_(std::move(label)), style_(style) {
  setAction(std::move(action));
  // The identifier is the text, or the symbol name for a symbol-only button.
  setIdentifier(label_.text.empty() ? label_.symbol : label_.text);
}

WaveformButton::Label WaveformButton::textLabel(std::string title, bool dimmed) {
  Label label;
  label.text = std::move(title);
  // Dimming only lowers the label's opacity to 0.35; the action stays set.
  label.opacity = dimmed ? 0.35 : 1;
  return label;
}

void WaveformButton::update(Label label) {
  label_ = std::move(label);
  setNeedsLayout();
  setNeedsDisplay();
}

ui::Size WaveformButton::contentSize() const {
  ui::Size size;
  // With no symbol, size starts at zero, so the spacing is added only between a symbol and text.
  if (!label_.symbol.empty()) size = ui::Symbols::naturalSize(label_.symbol, label_.symbolSize);
  if (!label_.text.empty()) {
    const ui::Size text = ui::TextLayout::cached(label_.text, waveformButtonTextStyle(label_, style::buttonText))->size();
    size.width += (size.width > 0 ? kSymbolTextSpacing : 0) + text.width;
    size.height = std::max(size.height, text.height);
  }
  return size;
}

ui::Size WaveformButton::sizeThatFits(const ui::ProposedSize&) {
  const ui::Size content = contentSize();
  // Padding wraps the content, and minWidth and height are floors; content 40 wide with padding 12
  // and minWidth 80 gives 80.
  return {std::max(style_.minWidth, content.width + 2 * style_.horizontalPadding), std::max(style_.height, content.height)};
}

void WaveformButton::drawButton(ui::Canvas& canvas) {
  const bool held = isPressed();
  canvas.fillRoundedRect(bounds(), 3, held ? KepPalette::accent : style::buttonFill, ui::CornerStyle::continuous);
  const ui::Color color = (held ? style::pressedText : style::buttonText).opacity(label_.opacity);
  const ui::Size content = contentSize();
  // x starts at the left of the centred content block and moves past the symbol and spacing before
  // the text is drawn.
  double x = (size().width - content.width) / 2;
  const double mid = size().height / 2;
  if (!label_.symbol.empty()) {
    const ui::Size s = ui::Symbols::naturalSize(label_.symbol, label_.symbolSize);
    canvas.drawSymbol(label_.symbol, {x, mid - s.height / 2, s.width, s.height}, color, label_.symbolWeight);
    x += s.width + kSymbolTextSpacing;
  }
  if (!label_.text.empty()) {
    auto text = ui::TextLayout::cached(label_.text, waveformButtonTextStyle(label_, color));
    text->draw(canvas, {x, mid - text->size().height / 2});
  }
}

}  // namespace kep
