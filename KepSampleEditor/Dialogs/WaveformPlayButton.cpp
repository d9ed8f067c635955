/*
 * A momentary play button. A left press fires onPress once; pointer up, cancel, or detaching from
 * the root each end the press through release, which fires onRelease once. pressed_ pairs the two
 * calls. The lit look follows isPlaying_, which only setPlaying changes, not the press itself.
 */
#include "KepSampleEditor/Dialogs/WaveformPlayButton.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {

namespace style = fileDialogStyle;

WaveformPlayButton::WaveformPlayButton(bool isPlaying, double height, std::function<void()> onPress,
                                       std::function<void()> onRelease)
    : isPlaying_(isPlaying), height_(height), onPress_(std::move(onPress)), onRelease_(std::move(onRelease)) {
  setIdentifier("PLAY");
}

void WaveformPlayButton::setPlaying(bool playing) {
  if (playing == isPlaying_) return;
  isPlaying_ = playing;
  setNeedsDisplay();
}

ui::Size WaveformPlayButton::sizeThatFits(const ui::ProposedSize&) { return {78, height_}; }

void WaveformPlayButton::draw(ui::Canvas& canvas) {
  // The button fills with the accent while playing and with the normal button fill otherwise.
  canvas.fillRoundedRect(bounds(), 3, isPlaying_ ? KepPalette::accent : style::buttonFill, ui::CornerStyle::continuous);
  const ui::Color color = isPlaying_ ? style::pressedText : style::buttonText;
  auto arrow = ui::TextLayout::cached("▶", {ui::Font::system(15, ui::FontWeight::bold), color});
  auto play = ui::TextLayout::cached("PLAY", {ui::Font::system(10, ui::FontWeight::bold), color, 0.8});
  // The arrow and the label are stacked with a 3-point gap, the block is centred vertically, and
  // each line is centred horizontally.
  const double total = arrow->size().height + 3 + play->size().height;
  const double top = (size().height - total) / 2;
  arrow->draw(canvas, {(size().width - arrow->size().width) / 2, top});
  play->draw(canvas, {(size().width - play->size().width) / 2, top + arrow->size().height + 3});
}

bool WaveformPlayButton::onPointerDown(const ui::PointerEvent& event) {
  if (event.button != ui::PointerButton::left) return false;
  // A second press without a release in between does not call onPress again.
  if (!pressed_) {
    pressed_ = true;
    if (onPress_) onPress_();
  }
  return true;
}

void WaveformPlayButton::onPointerUp(const ui::PointerEvent&) { release(); }
void WaveformPlayButton::onPointerCancel() { release(); }
// Detaching while held still ends the press, so every onPress gets its onRelease.
void WaveformPlayButton::detachedFromRoot() { release(); }

void WaveformPlayButton::release() {
  // The guard makes release run once, whichever of up, cancel or detach comes first.
  if (!pressed_) return;
  pressed_ = false;
  if (onRelease_) onRelease_();
}

}  // namespace kep
