/*
 * Draws a cell that takes no hits: a label, then its value, sized from the measured text. Because
 * the cell's width follows the value, setValue invalidates the cell's own layout, its parent's
 * layout and its display.
 */
#include "KepSampleEditor/Dialogs/WaveformInfoField.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {
namespace {

ui::TextStyle cellStyle(const ui::Color& color) {
  return {ui::Font::system(8.6, ui::FontWeight::medium), color, 0.35, true};
}
const ui::Color kLabel = ui::Color::fromBytes(138, 146, 158, 0.45);
const ui::Color kValue = ui::Color::fromBytes(180, 188, 200, 0.6);
constexpr double kInfoCellSpacing = 4;

}  // namespace

WaveformInfoField::WaveformInfoField(std::string label, std::string value)
    : label_(std::move(label)), value_(std::move(value)) {
  setIdentifier(label_);
  setHitTestMode(ui::HitTestMode::none);
}

void WaveformInfoField::setValue(std::string value) {
  if (value == value_) return;
  value_ = std::move(value);
  setNeedsLayout();
  // The parent relayouts because this cell's width may change; this step is skipped while the cell
  // has no parent.
  if (parent()) parent()->setNeedsLayout();
  setNeedsDisplay();
}

ui::Size WaveformInfoField::sizeThatFits(const ui::ProposedSize&) {
  auto label = ui::TextLayout::cached(label_, cellStyle(kLabel));
  auto value = ui::TextLayout::cached(value_, cellStyle(kValue));
  // Width is label + 4 + value; for example, widths of 20 and 30 give 54. Height is the taller of
  // the two.
  return {label->size().width + kInfoCellSpacing + value->size().width, std::max(label->size().height, value->size().height)};
}

void WaveformInfoField::draw(ui::Canvas& canvas) {
  auto label = ui::TextLayout::cached(label_, cellStyle(kLabel));
  auto value = ui::TextLayout::cached(value_, cellStyle(kValue));
  label->draw(canvas, {0, (size().height - label->size().height) / 2});
  value->draw(canvas, {label->size().width + kInfoCellSpacing, (size().height - value->size().height) / 2});
}

}  // namespace kep
