/*
 * Draws a close button and hands its input to a TapCaptureView child that covers its bounds. The
 * capture's press start and press end toggle pressing_ and redraw, which switches the fill to the
 * accent and the content to black; a tap runs the action. Sizing and drawing share the same
 * symbol, gap and text measurements, so the content stays centred.
 */
#include "KepSampleEditor/SequencerDialogs/DialogCloseButton.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/TapCaptureView.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {
constexpr double kHeight = 30;
constexpr double kGap = 6;
constexpr double kSymbolSize = 12;
ui::TextStyle closeStyle() { return {ui::Font::system(13, ui::FontWeight::semibold)}; }
}  // namespace

DialogCloseButton::DialogCloseButton(bool showsLabel, std::function<void()> action)
    : showsLabel_(showsLabel), action_(std::move(action)), capture_(emplace<TapCaptureView>()) {
  setIdentifier("close");
  capture_->onPressStart = [this] {
    pressing_ = true;
    setNeedsDisplay();
  };
  capture_->onPressEnd = [this] {
    pressing_ = false;
    setNeedsDisplay();
  };
  capture_->onTap = [this] {
    if (action_) action_();
  };
}

ui::Size DialogCloseButton::sizeThatFits(const ui::ProposedSize&) {
  const double symbol = ui::Symbols::naturalSize("xmark", kSymbolSize).width;
  // Without the label, the width is the symbol plus 10 points on each side; with the label, it is
  // 12 points on each side plus the symbol, the gap and the text width.
  if (!showsLabel_) return {2 * 10 + symbol, kHeight};
  return {2 * 12 + symbol + kGap + ui::TextLayout::measureWidth("close", closeStyle()), kHeight};
}

void DialogCloseButton::layout() { capture_->setFrame(bounds()); }

void DialogCloseButton::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  {
    ui::Canvas::Scope scope(canvas);
    canvas.clipRoundedRect(b, 4, ui::CornerStyle::continuous);
    canvas.fillRect(b, pressing_ ? environment(KepAccentKey).opacity(0.75) : seqColors::fieldFill);
  }
  canvas.strokeRoundedRect(b, 4, seqColors::border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  const ui::Color content = pressing_ ? ui::Color::black() : seqColors::mutedText;
  const ui::Size symbol = ui::Symbols::naturalSize("xmark", kSymbolSize);
  ui::TextStyle style = closeStyle();
  style.color = content;
  const double textWidth = showsLabel_ ? ui::TextLayout::measureWidth("close", style) : 0;
  // Starts half the content's width left of centre, the content being the symbol alone or the
  // symbol, gap and text together.
  double x = b.midX() - (symbol.width + (showsLabel_ ? kGap + textWidth : 0)) / 2;
  ui::Symbols::draw(canvas, "xmark", {x, b.midY() - symbol.height / 2, symbol.width, symbol.height}, content,
                    ui::FontWeight::bold);
  if (showsLabel_) {
    x += symbol.width + kGap;
    canvas.drawText("close", style, {x, b.y, textWidth + 1, b.height});
  }
}

}  // namespace kep
