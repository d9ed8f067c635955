/*
 * Draws one dropdown item and turns pointer presses into its tap or delete callback. A press
 * records the part it landed on: the row, the delete button, or the 8-point gap before the button,
 * which does nothing. Drags track whether the pointer is still over that part, and release fires
 * the matching callback only if it is. The pressed state drives draw, which fills either the whole
 * row or only its non-delete area in sand.
 */
#include "KepSampleEditor/Window/PresetDropdownRow.h"

#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {
constexpr ui::Color kPresetDropdownRowLine = ui::Color::fromRGB24(0x232323);
constexpr ui::Color kSand = ui::Color::fromRGB24(0xBCB6A3);
constexpr ui::Color kPresetDropdownRowText = ui::Color::fromRGB24(0x6B6B70);
constexpr double kPresetDropdownRowGap = 8;
constexpr double kDeleteInset = 3;
}  // namespace

PresetDropdownRow::PresetDropdownRow(DropdownItem item, std::function<void()> onTap, std::function<void()> onDelete)
    : item_(std::move(item)), onTap_(std::move(onTap)), onDelete_(std::move(onDelete)) {
  setIdentifier(item_.label);
  // Separators are excluded from hit testing; disabled rows are faded and disabled, and
  // onPointerDown refuses them as well.
  if (item_.isSeparator) setHitTestMode(ui::HitTestMode::none);
  if (!item_.isSeparator && !item_.enabled) {
    setOpacity(0.35);
    setEnabled(false);
  }
}

ui::Size PresetDropdownRow::sizeThatFits(const ui::ProposedSize& proposal) {
  return {proposal.width.value_or(0), item_.isSeparator ? kSeparatorHeight : kRowHeight};
}

ui::Rect PresetDropdownRow::deleteArea() const {
  if (!item_.onDelete || item_.isSeparator) return {};
  const ui::Rect b = bounds();
  // The 24-point square sits 3 points in from the trailing edge, centred vertically: a 200 by 29
  // row gives x 173 and y 2.5.
  return {b.maxX() - kDeleteInset - kDeleteSide, b.midY() - kDeleteSide / 2, kDeleteSide, kDeleteSide};
}

PresetDropdownRow::Part PresetDropdownRow::partAt(ui::Point local) const {
  if (!bounds().contains(local)) return Part::none;
  const ui::Rect del = deleteArea();
  if (!del.isEmpty() && del.contains(local)) return Part::remove;
  // In that 200-point row, x from 165 up to 173 is the gap and yields none.
  if (!del.isEmpty() && local.x >= del.minX() - kPresetDropdownRowGap) return Part::none;  // the gap before the button
  return Part::row;
}

void PresetDropdownRow::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  if (item_.isSeparator) {
    canvas.fillRect({b.x + 8, b.y + 1, std::max(0.0, b.width - 16), 1}, kPresetDropdownRowLine);
    return;
  }
  // An active row fills its whole bounds, but a pressed row fills only the area left of the gap,
  // so the delete button keeps its plain look while the row is held.
  const bool dark = item_.active || (isPressed() && pressedPart_ == Part::row);
  const ui::Rect del = deleteArea();
  const ui::Rect button = del.isEmpty() ? b : ui::Rect::fromEdges(b.x, b.y, del.minX() - kPresetDropdownRowGap, b.maxY());
  if (item_.active) {
    canvas.fillRoundedRect(b, 4, kSand, ui::CornerStyle::continuous);
  } else if (dark) {
    canvas.fillRoundedRect(button, 4, kSand, ui::CornerStyle::continuous);
  }
  const ui::Color content = dark ? ui::Color::black() : kPresetDropdownRowText;
  // Text ends 10 points before the button area's edge, and a trailing symbol takes its width plus
  // 8 more. The right edge is clamped to the left one so a narrow row never gets a negative text
  // width.
  double textRight = button.maxX() - 10;
  if (item_.trailingSystemImage) {
    const ui::Size s = ui::Symbols::naturalSize(*item_.trailingSystemImage, 10);
    ui::Symbols::draw(canvas, *item_.trailingSystemImage,
                      {textRight - s.width, button.midY() - s.height / 2, s.width, s.height}, kPresetDropdownRowText.opacity(0.85),
                      ui::FontWeight::semibold);
    textRight -= s.width + 8;
  }
  canvas.drawText(item_.label, {ui::Font::system(12, ui::FontWeight::semibold), content},
                  ui::Rect::fromEdges(button.x + 10, button.y, std::max(button.x + 10, textRight), button.maxY()));
  if (!del.isEmpty()) {
    const ui::Color icon = item_.active ? ui::Color::black() : kPresetDropdownRowText;
    const ui::Rect frame = del.inset(4, 4);
    const ui::Size s = ui::Symbols::naturalSize("xmark", 9);
    ui::Symbols::draw(canvas, "xmark", {frame.midX() - s.width / 2, frame.midY() - s.height / 2, s.width, s.height},
                      icon, ui::FontWeight::bold);
  }
}

bool PresetDropdownRow::onPointerDown(const ui::PointerEvent& event) {
  // Refused presses return false so they go on to other views; a press in the gap returns true
  // without arming the row.
  if (event.button != ui::PointerButton::left || item_.isSeparator || !item_.enabled) return false;
  pressedPart_ = partAt(event.position);
  if (pressedPart_ == Part::none) return true;  // the gap swallows the press
  pressed_ = inside_ = true;
  setNeedsDisplay();
  return true;
}

void PresetDropdownRow::onPointerDrag(const ui::PointerEvent& event) {
  if (!pressed_) return;
  // inside_ changes only when the pointer leaves or re-enters the pressed part, so redraws happen
  // only on those crossings.
  const bool inside = partAt(event.position) == pressedPart_;
  if (inside != inside_) {
    inside_ = inside;
    setNeedsDisplay();
  }
}

void PresetDropdownRow::onPointerUp(const ui::PointerEvent& event) {
  const bool fire = pressed_ && partAt(event.position) == pressedPart_;
  const Part part = pressedPart_;
  // State is reset before any callback runs because the callback may destroy the row; copying the
  // callback into f keeps it alive while it runs.
  pressed_ = inside_ = false;
  pressedPart_ = Part::none;
  setNeedsDisplay();
  if (!fire) return;
  // Either callback may close the menu and so destroy this row.
  if (part == Part::remove) {
    if (auto f = onDelete_) f();
  } else if (part == Part::row) {
    if (auto f = onTap_) f();
  }
}

void PresetDropdownRow::onPointerCancel() {
  // A cancelled gesture clears the press without firing anything.
  pressed_ = inside_ = false;
  pressedPart_ = Part::none;
  setNeedsDisplay();
}

}  // namespace kep
