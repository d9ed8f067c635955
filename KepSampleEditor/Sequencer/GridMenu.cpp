/*
 * Draws a labelled cell and, on a tap through a full-size child TapButton, sets the store's
 * dropdown to a StepsDropdownRequest built from the current Config. The request is anchored to the
 * cell's own identifier, a UUID fixed at construction, and each item's action calls onSelect with
 * that option's value. setConfig only replaces the config and asks for layout and a redraw; the
 * next tap builds its request from the new config.
 */
#include "KepSampleEditor/Sequencer/GridMenu.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/Uuid.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {

GridMenu::GridMenu(SequencerStore& store, Config config) : store_(store), anchorID_(platform::newUuidString()) {
  // The menu opens at the view that carries its anchor id.
  setIdentifier(anchorID_);
  button_ = add(std::make_unique<TapButton>(std::make_unique<ui::View>()));
  button_->setAllowSecondaryTouches(true);
  // The request is built when the tap happens, so it reflects the config at that moment.
  button_->setAction([this] { store_.dropdown.set(makeRequest()); });
  setConfig(std::move(config));
}

void GridMenu::setConfig(Config config) {
  config_ = std::move(config);
  setNeedsLayout();
  setNeedsDisplay();
}

StepsDropdownRequest GridMenu::makeRequest() const {
  StepsDropdownRequest request;
  // Each request and each item gets a fresh id on every tap.
  request.id = platform::newUuidString();
  request.anchorID = anchorID_;
  request.vertical = false;
  for (const MenuOption& option : config_.options) {
    StepsDropdownItem item;
    item.id = platform::newUuidString();
    item.label = option.label;
    item.active = option.value == config_.current;
    // Example: with options 0, 1 and 2 and current 2, item 2 is active and item 0 is highlighted;
    // every option that shares a matching value is marked.
    item.highlight = option.value == 0;
    const int64_t value = option.value;
    // Each action holds its own copy of onSelect and the value, so a later setConfig does not
    // change a menu that is already open; a null onSelect gives items that do nothing.
    auto onSelect = config_.onSelect;
    item.action = [onSelect, value] {
      if (onSelect) onSelect(value);
    };
    request.items.push_back(std::move(item));
  }
  return request;
}

ui::Size GridMenu::sizeThatFits(const ui::ProposedSize& proposal) {
  const ui::TextStyle style{ui::Font::system(12, ui::FontWeight::semibold), ui::Color::black()};
  const ui::Size s = ui::TextLayout::cached(config_.label, style)->size();
  return {config_.width ? *config_.width : proposal.width.value_or(s.width), proposal.height.value_or(s.height)};
}

void GridMenu::layout() { button_->setFrame(bounds()); }

void GridMenu::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect b = bounds();
  // An active cell gets the accent at 0.5 with black text; otherwise it gets the steps theme
  // colours.
  canvas.fillRect(b, config_.active ? environment(KepAccentKey).opacity(0.5)
                                    : sequencerThemeColor(theme, KepThemeColor::stepsStep, 0x1C1C20FF));
  canvas.strokeRect(b, sequencerThemeColor(theme, KepThemeColor::stepsBorder, 0x232323FF), ui::StrokeStyle::centered(1));
  const ui::Color text = config_.active ? ui::Color::black() : sequencerThemeColor(theme, KepThemeColor::stepsMuted, 0x6B6B70FF);
  canvas.drawText(config_.label, {ui::Font::system(12, ui::FontWeight::semibold), text}, b, ui::TextAlignment::center);
}

}  // namespace kep
