/*
 * A top-bar toggle that draws its own face and "App play" title, while a full-size TapButton child
 * with an empty content view takes the taps and runs the action. The running flag alone picks the
 * fill and text colours. setRunning only redraws, so the owner must call it whenever playback
 * starts or stops for the face to follow.
 */
#include "KepSampleEditor/Sequencer/AppPlayToggleButton.h"

#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TopBarButtonFace.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"

namespace kep {
namespace {
ui::TextStyle style(ui::Color color) { return {ui::Font::system(12, ui::FontWeight::semibold), color}; }
}  // namespace

AppPlayToggleButton::AppPlayToggleButton(bool isRunning, std::function<void()> action) : running_(isRunning) {
  setIdentifier("app-play");
  button_ = add(std::make_unique<TapButton>(std::make_unique<ui::View>()));
  button_->setAllowSecondaryTouches(true);
  setAction(std::move(action));
}

void AppPlayToggleButton::setRunning(bool running) {
  // Equal values return early, so only a real change triggers a redraw.
  if (running_ == running) return;
  running_ = running;
  setNeedsDisplay();
}

void AppPlayToggleButton::setAction(std::function<void()> action) { button_->setAction(std::move(action)); }

ui::Color AppPlayToggleButton::fillColor() const {
  // While running, the fill and black text are fixed whatever the theme; otherwise both come from
  // the theme's step colours.
  if (running_) return ui::Color::fromRGB24(0xCBCACB, 0.8);
  return sequencerThemeColor(environment(KepThemeKey), KepThemeColor::stepsStep, 0x1C1C20FF);
}

ui::Color AppPlayToggleButton::textColor() const {
  if (running_) return ui::Color::black();
  return sequencerThemeColor(environment(KepThemeKey), KepThemeColor::stepsMuted, 0x6B6B70FF);
}

ui::Size AppPlayToggleButton::sizeThatFits(const ui::ProposedSize&) {
  // Width is the title measured in the 12-point semibold font plus 40, matching the 20-point side
  // insets draw() uses. The colour passed only completes the style, since only the size is read.
  return {singleLineTextSize(kTitle, style(ui::Color::black())).width + 40, kTopBarControlHeight};
}

void AppPlayToggleButton::layout() { button_->setFrame(bounds()); }

void AppPlayToggleButton::draw(ui::Canvas& canvas) {
  const ui::Rect face = topBarButtonFace(bounds());
  const ui::Color border = sequencerThemeColor(environment(KepThemeKey), KepThemeColor::stepsBorder, 0x232323FF);
  drawTopBarButtonFace(canvas, face, fillColor(), border, [] {});
  // The empty closure adds nothing to the face; the title is centred inside the face less 20
  // points on each side.
  canvas.drawText(kTitle, style(textColor()), face.inset(ui::Insets{0, 20, 0, 20}), ui::TextAlignment::center);
}

}  // namespace kep
