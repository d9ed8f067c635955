/*
 * A dialog button whose whole state lives in a Config. update applies a config to the enabled
 * state, identifier, default-action flag, layout and display. Both a click and the Return key from
 * the default-action modifier go through runAction. Drawing goes through isLit, so accent fill and
 * press highlight share one look.
 */
#include "KepSampleEditor/Window/ModalActionButtonLabeled.h"

#include "KepSampleEditor/Window/KepModalColors.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {
constexpr double kModalActionButtonLabeledHeight = 30;
constexpr double kModalActionButtonLabeledPadding = 16;
ui::TextStyle modalActionTitleStyle() { return {ui::Font::system(12, ui::FontWeight::bold)}; }
}  // namespace

ModalActionButtonLabeled::ModalActionButtonLabeled(Config config)
    : KepButton(KepButtonStyle::instant), defaultAction_(*this, [this] { runAction(); }) {
  setAction([this] { runAction(); });
  update(std::move(config));
}

void ModalActionButtonLabeled::update(Config config) {
  // Only the title affects sizeThatFits, so only a changed title asks the parent for a new layout;
  // the comparison must run before config_ is replaced.
  const bool resized = config.title != config_.title;
  config_ = std::move(config);
  setEnabled(config_.enabled);
  setIdentifier(config_.title);
  // Only an enabled, accent-filled button answers Return.
  defaultAction_.setEnabled(config_.enabled && config_.accentFill);
  if (resized && parent()) parent()->setNeedsLayout();
  setNeedsDisplay();
}

void ModalActionButtonLabeled::runAction() {
  // This guard covers both routes in, so a disabled button or one without an action does nothing
  // even if Return reaches it.
  if (!config_.enabled || !config_.action) return;
  auto action = config_.action;  // the action may remove this button
  action();
}

bool ModalActionButtonLabeled::isLit() const {
  return config_.enabled && (config_.accentFill || (config_.pressHighlight && isPressed()));
}

ui::Size ModalActionButtonLabeled::sizeThatFits(const ui::ProposedSize&) {
  // A title measuring 60 points gives a 92 x 30 button.
  return {ui::TextLayout::measureWidth(config_.title, modalActionTitleStyle()) + 2 * kModalActionButtonLabeledPadding, kModalActionButtonLabeledHeight};
}

void ModalActionButtonLabeled::drawButton(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  const bool lit = isLit();
  {
    // The scope limits the clip to the fill, so the border drawn after it is not cut.
    ui::Canvas::Scope scope(canvas);
    canvas.clipRoundedRect(b, 4, ui::CornerStyle::continuous);
    const ui::Color fill = lit ? config_.accent.opacity(0.85) : modalColors::darkFill.opacity(config_.enabled ? 1.0 : 0.6);
    canvas.fillRect(b, fill);
  }
  // A centred stroke puts half of the hairline outside the fill.
  canvas.strokeRoundedRect(b, 4, modalColors::hairline, ui::StrokeStyle::centered(1), ui::CornerStyle::continuous);
  ui::TextStyle style = modalActionTitleStyle();
  // Disabled titles are drawn at half opacity.
  style.color = (lit ? ui::Color::black() : modalColors::lightText).opacity(config_.enabled ? 1.0 : 0.5);
  drawCenteredText(canvas, config_.title, style, b, true);
}

}  // namespace kep
