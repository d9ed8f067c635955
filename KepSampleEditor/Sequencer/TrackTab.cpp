/*
 * Draws one track tab and wires its controls. A full-size TapButton selects on tap and selects
 * then renames on double tap. On top of it sit an activity light, a channel badge and a delete
 * cross. setConfig pushes the config into the subviews and asks for layout and redraw. layout puts
 * the light at the left, the badge after the name and the cross at the right. draw fills the
 * top-rounded shape and writes the name into nameRect. nameRect is derived from the light's and
 * badge's frames, so it depends on layout having run.
 */
#include "KepSampleEditor/Sequencer/TrackTab.h"

#include "KepSampleEditor/Sequencer/MIDIActivityIndicator.h"
#include "KepSampleEditor/Sequencer/RoundedCorners.h"
#include "KepSampleEditor/Sequencer/TabChannelBadge.h"
#include "KepSampleEditor/Sequencer/TabTopBorder.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "platform/Text.h"
#include "ui/Canvas.h"
#include "ui/SymbolView.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {
namespace {
constexpr ui::Color kActiveFill = ui::Color::fromRGB24(0x141518);
constexpr ui::Color kTrackTabFill = ui::Color::fromRGB24(0x1C1C20);
constexpr ui::Color kTrackTabLine = ui::Color::fromRGB24(0x232323);

ui::TextStyle nameStyle(ui::Color color, double scale) {
  // Font size and letter tracking both scale with the tab's scale.
  ui::TextStyle style{ui::Font::system(12 * scale, ui::FontWeight::semibold), color};
  style.tracking = 1.2 * scale;
  return style;
}
}  // namespace

TrackTab::TrackTab(Config config) {
  // The tap target's label is an empty view; draw writes the name itself.
  button_ = add(std::make_unique<TapButton>(std::make_unique<ui::View>()));
  button_->setAllowSecondaryTouches(true);
  light_ = emplace<MIDIActivityIndicator>(false, 1);
  badge_ = emplace<TabChannelBadge>(1, 1);
  delete_ = add(std::make_unique<TapButton>(std::make_unique<ui::SymbolView>("xmark", 9, ui::FontWeight::bold)));
  delete_->setAllowSecondaryTouches(true);
  delete_->setIdentifier("tab-delete");
  setConfig(std::move(config));
}

void TrackTab::setConfig(Config config) {
  config_ = std::move(config);
  setIdentifier("tab-" + config_.name);
  const double s = config_.scale;
  button_->setAction(config_.onSelect);
  auto onSelect = config_.onSelect;
  auto onRename = config_.onRename;
  // Copies of the callbacks are captured, so replacing config_ later leaves this handler's
  // callbacks unchanged.
  button_->setOnDoubleTap([onSelect, onRename] {
    if (onSelect) onSelect();
    if (onRename) onRename();
  });
  light_->set(config_.noteActive, s);
  badge_->set(config_.channel, s);
  // The cast relies on the constructor having built delete_ with a SymbolView label.
  auto* cross = static_cast<ui::SymbolView*>(delete_->label());
  cross->setPointSize(9 * s);
  // The cross is dimmer on an inactive tab, and on top of that the whole tab is drawn at 0.55
  // opacity.
  cross->setColor(config_.color.opacity(config_.active ? 0.9 : 0.5));
  delete_->setHidden(!config_.several);
  delete_->setAction(config_.onDelete);
  setOpacity(config_.active ? 1 : 0.55);
  setNeedsLayout();
  setNeedsDisplay();
}

ui::Size TrackTab::sizeThatFits(const ui::ProposedSize&) { return {config_.width, kHeight}; }

ui::Rect TrackTab::nameRect() const {
  const double s = config_.scale;
  const double left = light_->frame().maxX() + 5 * s;
  const double right = badge_->frame().minX() - 6 * s - 5 * s;
  // The name spans from 5 points past the light to 11 points before the badge. This matches the
  // gap layout leaves before the badge. The right edge is kept from crossing the left, so the
  // width is never negative. The vertical span is fixed at 10..28.
  return ui::Rect::fromEdges(left, 10, std::max(left, right), 28);
}

void TrackTab::layout() {
  const double s = config_.scale;
  const ui::Rect b = bounds();
  button_->setFrame(b);
  const double innerLeft = 12 * s;
  const double contentWidth = std::max(config_.width - 24 * s, 0.0);
  // With several tracks, 24 scaled points are reserved on the right for the cross.
  const double innerRight = innerLeft + contentWidth - (config_.several ? 6 * s + 18 * s : 0);
  const ui::Size light = light_->measure(ui::ProposedSize::unspecified());
  light_->setFrame({innerLeft, b.midY() - light.height / 2, light.width, light.height});
  const ui::Size badge = badge_->measure(ui::ProposedSize::unspecified());
  const double nameWidth = ui::TextLayout::measureWidth(platform::uppercased(config_.name), nameStyle(config_.color, s));
  // The badge follows the name (6 points after it) unless the row runs out of room.
  const double nameLeft = innerLeft + light.width + 5 * s;
  const double badgeMax = std::max(nameLeft, innerRight - badge.width);
  // For example, at scale 1 with a 12-point inset and a light 8 wide, the name starts at 25. A
  // 60-point name puts the badge at 96, unless innerRight minus the badge's width is smaller. The
  // badge never starts left of the name.
  const double badgeX = std::min(badgeMax, nameLeft + nameWidth + 5 * s + 6 * s);
  badge_->setFrame({badgeX, b.midY() - badge.height / 2, badge.width, badge.height});
  const double crossSide = 32 * s;
  // The width scales but the height stays 32, centred with the fixed -16 offset.
  delete_->setFrame({b.maxX() - 6 * s - crossSide, b.midY() - 16, crossSide, 32});
}

void TrackTab::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  const RoundedCorners shape{8, {UIRectCorner::topLeft(), UIRectCorner::topRight()}};
  const ui::Path fill = shape.path(b);
  canvas.fill(fill, config_.active ? kActiveFill : kTrackTabFill);
  const ui::Rect inner = b.inset(0.5, 0.5);
  // The active tab strokes the TabTopBorder path, while an inactive one strokes its full outline.
  // Both use a half-point inset so the 1-point line sits inside the bounds.
  if (config_.active) canvas.stroke(TabTopBorder{8}.path(inner), kTrackTabLine, ui::StrokeStyle::centered(1));
  else canvas.stroke(shape.path(inner), kTrackTabLine, ui::StrokeStyle::centered(1));
  canvas.drawText(platform::uppercased(config_.name), nameStyle(config_.color, config_.scale), nameRect());
}

}  // namespace kep
