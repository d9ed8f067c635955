/*
 * Draws the dialog "close" button: a bold xmark symbol and the word, centred together on a dark
 * rounded fill that turns pressed while held. sizeThatFits and drawButton measure the same symbol
 * and text, so the drawn group fits the width the button asks for.
 */
#include "KepSampleEditor/Window/ModalCloseButton.h"

#include "KepSampleEditor/Window/KepModalColors.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {
constexpr double kModalCloseButtonHeight = 30;
constexpr double kModalCloseButtonPadding = 12;
constexpr double kModalCloseButtonGap = 6;
constexpr double kModalCloseButtonSymbolSize = 12;
// The style is built once and shared; callers copy it before colouring it.
const ui::TextStyle& closeTextStyle() {
  static const ui::TextStyle style{ui::Font::system(13, ui::FontWeight::semibold)};
  return style;
}
}  // namespace

ModalCloseButton::ModalCloseButton(std::function<void()> action) : KepButton(KepButtonStyle::instant) {
  setAction(std::move(action));
  setIdentifier("close");
}

ui::Size ModalCloseButton::sizeThatFits(const ui::ProposedSize&) {
  const double symbol = ui::Symbols::naturalSize("xmark", kModalCloseButtonSymbolSize).width;
  const double text = ui::TextLayout::measureWidth("close", closeTextStyle());
  // The width is padding, symbol, 6-point gap, text and padding; a 10-point symbol and 35-point
  // text give 12 + 10 + 6 + 35 + 12 = 75.
  return {kModalCloseButtonPadding * 2 + symbol + kModalCloseButtonGap + text, kModalCloseButtonHeight};
}

void ModalCloseButton::drawButton(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  const bool pressed = isPressed();
  {
    // The scope keeps the rounded clip to the fill only.
    ui::Canvas::Scope scope(canvas);
    canvas.clipRoundedRect(b, 4, ui::CornerStyle::continuous);
    canvas.fillRect(b, pressed ? modalColors::pressedFill : modalColors::darkFill);
  }
  canvas.strokeRoundedRect(b, 4, modalColors::hairline, ui::StrokeStyle::centered(1), ui::CornerStyle::continuous);
  // While pressed, the symbol and word both turn black.
  const ui::Color content = pressed ? ui::Color::black() : modalColors::greyText;
  const ui::Size symbol = ui::Symbols::naturalSize("xmark", kModalCloseButtonSymbolSize);
  ui::TextStyle style = closeTextStyle();
  style.color = content;
  const double textWidth = ui::TextLayout::measureWidth("close", style);
  // Symbol, gap and text are centred as one group; a group 51 wide in a button centred at 37.5
  // starts at x 12.
  double x = b.midX() - (symbol.width + kModalCloseButtonGap + textWidth) / 2;
  ui::Symbols::draw(canvas, "xmark", {x, b.midY() - symbol.height / 2, symbol.width, symbol.height}, content,
                    ui::FontWeight::bold);
  // The text begins after the symbol and the gap.
  x += symbol.width + kModalCloseButtonGap;
  canvas.drawText("close", style, {x, b.y, textWidth + 1, b.height});
}

}  // namespace kep
