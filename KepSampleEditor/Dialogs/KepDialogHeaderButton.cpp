/*
 * Sizes and draws the header buttons of the dialogs: a symbol and a text side by side, centred on
 * a rounded fill with an optional border. sizeThatFits and drawButton measure the same symbol and
 * the same cached text with the same constants. Because of that, the content drawn always fits the
 * width that was measured.
 */
#include "KepSampleEditor/Dialogs/KepDialogHeaderButton.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {
namespace {

constexpr double kDialogHeaderButtonSymbolSize = 9;
constexpr double kDialogHeaderButtonSpacing = 10;
constexpr double kDialogHeaderButtonPadding = 16;

ui::TextStyle headerButtonTextStyle(const ui::Color& color) {
  return {ui::Font::system(11.2, ui::FontWeight::semibold), color};
}

}  // namespace

KepDialogHeaderButton::KepDialogHeaderButton(Config config, std::function<void()> action)
    : KepButton(KepButtonStyle::plain), config_(std::move(config)) {
  setAction(std::move(action));
  // The identifier is the visible text, so the button made by close() is found as "close".
  setIdentifier(config_.text);
}

std::unique_ptr<KepDialogHeaderButton> KepDialogHeaderButton::close(std::function<void()> action) {
  return std::make_unique<KepDialogHeaderButton>(
      Config{"xmark", "close", fileDialogStyle::buttonText, fileDialogStyle::buttonFill, std::nullopt},
      std::move(action));
}

ui::Size KepDialogHeaderButton::sizeThatFits(const ui::ProposedSize&) {
  const ui::Size symbol = ui::Symbols::naturalSize(config_.symbol, kDialogHeaderButtonSymbolSize);
  const ui::Size text = ui::TextLayout::cached(config_.text, headerButtonTextStyle(config_.color))->size();
  // The proposal is ignored. For example, a 9-wide symbol and a 40-wide text give 9 + 10 + 40 + 2
  // x 16 = 91, above the 81 floor; narrower content gets 81. The height never drops below 30.
  return {std::max(81.0, symbol.width + kDialogHeaderButtonSpacing + text.width + 2 * kDialogHeaderButtonPadding),
          std::max({30.0, symbol.height, text.height})};
}

void KepDialogHeaderButton::drawButton(ui::Canvas& canvas) {
  canvas.fillRoundedRect(bounds(), 3, config_.fill, ui::CornerStyle::continuous);
  if (config_.border) {
    canvas.strokeRoundedRect(bounds(), 3, *config_.border, ui::StrokeStyle::centered(1), ui::CornerStyle::continuous);
  }
  const ui::Size symbol = ui::Symbols::naturalSize(config_.symbol, kDialogHeaderButtonSymbolSize);
  auto text = ui::TextLayout::cached(config_.text, headerButtonTextStyle(config_.color));
  const double total = symbol.width + kDialogHeaderButtonSpacing + text->size().width;
  // Symbol and text are centred as one block. A 91-wide button holding 59 points of content gives
  // x = 16, and each part is centred vertically on the mid line.
  const double x = (size().width - total) / 2;
  const double mid = size().height / 2;
  canvas.drawSymbol(config_.symbol, {x, mid - symbol.height / 2, symbol.width, symbol.height}, config_.color,
                    ui::FontWeight::semibold);
  text->draw(canvas, {x + symbol.width + kDialogHeaderButtonSpacing, mid - text->size().height / 2});
}

}  // namespace kep
