/*
 * Draws the closed look of a pages-row menu. The cell's identifier is the anchor id, and a
 * TapButton over the whole cell runs the open callback. The button's content is an empty view, so
 * every visual comes from draw. KepUsesThemeButtonColorsKey picks between the theme's button
 * colours and the steps colours.
 */
#include "KepSampleEditor/Sequencer/PagesRowMenuCell.h"

#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"

namespace kep {

PagesRowMenuCell::PagesRowMenuCell(Style style, std::string anchorID, std::function<void()> open) : style_(style) {
  setIdentifier(std::move(anchorID));
  // The empty content view makes the button only a hit target laid over the cell.
  button_ = add(std::make_unique<TapButton>(std::make_unique<ui::View>()));
  button_->setAllowSecondaryTouches(true);
  button_->setAction(std::move(open));
}

// An unchanged text returns before setNeedsDisplay, so repeated refreshes cost no redraw.
void PagesRowMenuCell::setText(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

// The button always covers the full bounds, so a tap anywhere on the cell opens the menu.
void PagesRowMenuCell::layout() { button_->setFrame(bounds()); }

void PagesRowMenuCell::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const bool buttonColors = environment(KepUsesThemeButtonColorsKey);
  const ui::Color background = buttonColors ? sequencerThemeColor(theme, KepThemeColor::buttonBg, 0x16181CFF)
                                            : sequencerThemeColor(theme, KepThemeColor::stepsStep, 0x1C1C20FF);
  const ui::Color border = buttonColors ? sequencerThemeColor(theme, KepThemeColor::buttonBorder, 0x8A8F981A)
                                        : sequencerThemeColor(theme, KepThemeColor::stepsBorder, 0x232323FF);
  const ui::Color muted = buttonColors ? sequencerThemeColor(theme, KepThemeColor::buttonText, 0x6E7480FF)
                                       : sequencerThemeColor(theme, KepThemeColor::stepsMuted, 0x6B6B70FF);
  const ui::Rect b = bounds();
  // The resolution style is a square-cornered cell with its label centred, and it has no chevron.
  if (style_ == Style::resolution) {
    canvas.fillRect(b, background);
    canvas.strokeRect(b, border, ui::StrokeStyle::centered(1));
    canvas.drawText(text_, {ui::Font::system(12, ui::FontWeight::semibold), muted}, b, ui::TextAlignment::center);
    return;
  }
  // The direction menu's width can reach zero on narrow columns. In that case nothing is drawn,
  // not even the border.
  if (b.width <= 0) return;
  const ui::Color glyph = buttonColors ? muted : sequencerThemeColor(theme, KepThemeColor::stepsText, 0xD0D0D3FF);
  {
    // The scope limits the rounded clip to the fill, the text and the chevron. The border is
    // stroked after the scope ends, inside the same rounded path.
    ui::Canvas::Scope scope(canvas);
    canvas.clipRoundedRect(b, 4, ui::CornerStyle::continuous);
    canvas.fillRect(b, background);
    const ui::Size chevron = ui::Symbols::naturalSize("chevron.down", 10);
    // The chevron sits 10 points in from the right edge. The text runs from 10 points in on the
    // left to 8 points before the chevron. The std::max collapses the text rect to zero width when
    // the cell is too narrow for both, so the rect never has negative width.
    const double chevronX = b.maxX() - 10 - chevron.width;
    canvas.drawText(text_, {ui::Font::system(14, ui::FontWeight::bold), glyph},
                    ui::Rect::fromEdges(b.x + 10, b.y, std::max(b.x + 10, chevronX - 8), b.maxY()));
    ui::Symbols::draw(canvas, "chevron.down", {chevronX, b.midY() - chevron.height / 2, chevron.width, chevron.height}, muted,
                      ui::FontWeight::semibold);
  }
  canvas.strokeRoundedRect(b, 4, border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
