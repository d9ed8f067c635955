/*
 * Builds and draws one menu entry from a dropdown item and the request's layout flags. A separator
 * takes no presses and draws a thin line. A label cell gets a tap capture over its label area and,
 * when the item can be deleted, a delete button at its trailing edge. The selected look (the item
 * is active, or it is pressed and highlights presses) picks the text, fill and border colours and
 * the delete glyph's colour. pressed_ changes only through setPressed, which the panel calls.
 */
#include "KepSampleEditor/Sequencer/DropdownCell.h"

#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TapCaptureView.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "ui/Canvas.h"
#include "ui/SymbolView.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {
namespace {
constexpr ui::Color kDropdownCellLine = ui::Color::fromRGB24(0x232323);
constexpr ui::Color kCellFill = ui::Color::fromRGB24(0x1C1C20);
constexpr ui::Color kBright = ui::Color::fromRGB24(0xD0D0D3);
constexpr ui::Color kDropdownCellMuted = ui::Color::fromRGB24(0x6B6B70);
constexpr double kDropdownCellPadX = 10;
constexpr double kDropdownCellPadY = 7;
constexpr double kDropdownCellSpacing = 8;
constexpr double kDeleteGlyph = 18;
constexpr double kDeletePad = 7;
// The delete button is square: the glyph plus padding on both sides, 32 points.
constexpr double kDeleteSide = kDeleteGlyph + 2 * kDeletePad;
constexpr double kDeleteTrailing = 3;
constexpr double kSeparatorHeight = 7;

ui::TextStyle cellLabelStyle(ui::Color color) {
  return {ui::Font::system(DropdownCell::kFontSize, ui::FontWeight::semibold), color};
}
}  // namespace

// A grid request overrides the vertical flag, so its cells always lay out as grid cells.
DropdownCell::DropdownCell(const StepsDropdownItem& item, const StepsDropdownRequest& request, ui::Color accent,
                           Callbacks callbacks)
    : item_(item),
      vertical_(request.vertical && !request.gridColumns),
      chromeless_(request.chromeless),
      bordered_(request.borderedCells),
      inGrid_(request.gridColumns.has_value()),
      cellSize_(request.gridCellSize),
      activeForeground_(request.activeForeground),
      accent_(accent),
      callbacks_(std::move(callbacks)) {
  setIdentifier(item_.id);
  if (item_.isSeparator) {
    setHitTestMode(ui::HitTestMode::none);
    return;
  }
  // Pointer watching is needed only for the press highlight, which reports through onPointerWatch.
  setWatchesPointer(item_.pressHighlight);
  capture_ = emplace<TapCaptureView>();
  capture_->onTap = [this] {
    if (callbacks_.onTap) callbacks_.onTap();
  };
  if (item_.onDelete) {
    auto glyph = std::make_unique<ui::SymbolView>("xmark", 9, ui::FontWeight::bold, kDropdownCellMuted);
    deleteButton_ = add(std::make_unique<TapButton>(std::move(glyph)));
    deleteButton_->setAllowSecondaryTouches(true);
    deleteButton_->setAction([this] {
      if (callbacks_.onDelete) callbacks_.onDelete();
    });
  }
}

void DropdownCell::setPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  // The glyph turns black on the selected fill and back to muted otherwise. The cast relies on the
  // label being the SymbolView built in the constructor.
  if (deleteButton_) static_cast<ui::SymbolView*>(deleteButton_->label())->setColor(isSelectedLook() ? ui::Color::black() : kDropdownCellMuted);
  setNeedsDisplay();
}

bool DropdownCell::isSelectedLook() const { return item_.active || (item_.pressHighlight && pressed_); }

ui::Color DropdownCell::textColor() const {
  // The item's own foreground colour wins over every state, including the selected look.
  if (item_.optionForegroundColor) return colorFromRGBA(*item_.optionForegroundColor);
  if (isSelectedLook()) return activeForeground_ ? colorFromRGBA(*activeForeground_) : ui::Color::black();
  return item_.highlight ? kBright : kDropdownCellMuted;
}

ui::Color DropdownCell::fillColor() const {
  // The item's own background colour likewise wins over the accent fill of the selected look.
  if (item_.optionBackgroundColor) return colorFromRGBA(*item_.optionBackgroundColor);
  if (isSelectedLook()) return accent_;
  return bordered_ ? kCellFill : ui::Color::clear();
}

ui::Color DropdownCell::borderColor() const {
  if (bordered_) return kDropdownCellLine;
  // A coloured option's fill does not change when it is selected, so an active one shows a light
  // border instead.
  if (item_.optionBackgroundColor && item_.active) return ui::Color::white(0.6);
  return ui::Color::clear();
}

// Only a chromeless menu's cells without a delete button have square corners.
double DropdownCell::cornerRadius() const { return chromeless_ && !item_.onDelete ? 0 : 2; }

ui::Size DropdownCell::sizeThatFits(const ui::ProposedSize& proposal) {
  if (item_.isSeparator) return {proposal.width.value_or(0), kSeparatorHeight};
  // The colour does not affect the text size, so any style with the same font serves for
  // measuring.
  const auto layout = ui::TextLayout::cached(item_.label, cellLabelStyle(kDropdownCellMuted));
  double width = layout->size().width + 2 * kDropdownCellPadX;
  double height = layout->size().height + 2 * kDropdownCellPadY;
  if (deleteButton_) {
    // Example: a 40-point label plus 20 of padding, then 8 + 32 + 3 for the delete button, gives
    // 103.
    width += kDropdownCellSpacing + kDeleteSide + kDeleteTrailing;
    height = std::max(height, kDeleteSide);
  }
  // Order of precedence: a fixed grid cell size, then the full proposed width for vertical lists
  // (natural width when none is proposed), then the fixed grid width for grid cells without a
  // delete button, else the natural size.
  if (cellSize_) return {cellSize_->width, cellSize_->height};
  if (vertical_) return {proposal.width.value_or(width), height};
  if (inGrid_ && !deleteButton_) return {kGridCellWidth, height};
  return {width, height};
}

ui::Rect DropdownCell::labelArea() const {
  const ui::Rect b = bounds();
  if (!deleteButton_) return b;
  // Takes the delete button, its spacing and the trailing gap off the right edge; std::max keeps
  // the width from going negative in a narrow cell.
  return ui::Rect::fromEdges(b.x, b.y, std::max(b.x, b.maxX() - kDeleteTrailing - kDeleteSide - kDropdownCellSpacing), b.maxY());
}

void DropdownCell::layout() {
  if (capture_) capture_->setFrame(labelArea());
  if (deleteButton_) {
    const ui::Rect b = bounds();
    // Pinned 3 points from the right edge and centred vertically, independent of the label's
    // padding.
    deleteButton_->setFrame({b.maxX() - kDeleteTrailing - kDeleteSide, b.midY() - kDeleteSide / 2, kDeleteSide, kDeleteSide});
  }
}

void DropdownCell::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  if (item_.isSeparator) {
    // A 1-point line, 8 points in from each side and 3 below the top; its width is clamped at 0.
    canvas.fillRect({b.x + 8, b.y + 3, std::max(0.0, b.width - 16), 1}, kDropdownCellLine);
    return;
  }
  const double radius = cornerRadius();
  // The scope restores the canvas after the rounded clip, so the clip does not carry into later
  // drawing.
  ui::Canvas::Scope scope(canvas);
  canvas.clipRoundedRect(b, radius, ui::CornerStyle::continuous);
  const ui::Color fill = fillColor();
  // Clear colours are skipped rather than drawn.
  if (!fill.isClear()) canvas.fillRect(b, fill);
  const ui::Color border = borderColor();
  if (!border.isClear()) canvas.strokeRoundedRect(b, radius, border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  // Pads the label area by 7 points top and bottom and 10 on each side, the same padding
  // sizeThatFits adds.
  const ui::Rect text = labelArea().inset(ui::Insets{kDropdownCellPadY, kDropdownCellPadX, kDropdownCellPadY, kDropdownCellPadX});
  // Vertical lists put the label at the left of a full-width row; cells of a row centre it.
  const auto alignment = vertical_ || deleteButton_ ? ui::TextAlignment::leading : ui::TextAlignment::center;
  canvas.drawText(item_.label, cellLabelStyle(textColor()), text, alignment);
}

void DropdownCell::onPointerWatch(const ui::PointerEvent&, ui::PointerPhase phase) {
  // Items without a press highlight ignore pointer phases. Down marks the cell pressed; up or
  // cancel clears it.
  if (!item_.pressHighlight || !callbacks_.onPress) return;
  if (phase == ui::PointerPhase::down) callbacks_.onPress(true);
  else if (phase == ui::PointerPhase::up || phase == ui::PointerPhase::cancel) callbacks_.onPress(false);
}

}  // namespace kep
