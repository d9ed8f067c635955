/*
 * Paints one learnable control's mark and turns taps on it into store changes. The binding and the
 * selection are both read from the store at draw time, and two subscriptions held for the view's
 * life repaint it whenever either store value changes. A double tap clears the binding at once,
 * while a single tap is only acted on after the double-click interval, through a run-loop callback
 * that a second press cancels.
 */
#include "KepSampleEditor/Window/MidiLearnHotspot.h"

#include "Shared/SampleStore/SampleStore.h"
#include "platform/RunLoop.h"
#include "ui/Canvas.h"
#include "ui/RootView.h"
#include "ui/TextLayout.h"

#include <string>

namespace kep {
namespace {
constexpr ui::Color kLearn = ui::Color::fromRGB24(0x59A7E8);
}

MidiLearnHotspot::MidiLearnHotspot(SampleStore& store, MIDILearnElement element) : store_(store), element_(element) {
  setIdentifier("learn." + midiLearnLabel(element));
  subscriptions_.push_back(store_.midiMappings.observe([this](const auto&) { setNeedsDisplay(); }));
  subscriptions_.push_back(store_.midiLearnSelection.observe([this](const auto&) { setNeedsDisplay(); }));
}

int MidiLearnHotspot::boundController() const {
  const auto& map = store_.midiMappings().ccByElement;
  const auto found = map.find(element_);
  // A control without an entry in the map reads as 0.
  return found == map.end() ? 0 : found->second;
}

bool MidiLearnHotspot::isSelected() const { return store_.midiLearnSelection() == element_; }

void MidiLearnHotspot::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  const int cc = boundController();
  const bool selected = isSelected();
  // Only a bound control gets the translucent fill.
  if (cc != 0) canvas.fillRoundedRect(b, 4, kLearn.opacity(0.4), ui::CornerStyle::continuous);
  const double line = selected ? 2 : 1;
  canvas.strokeRoundedRect(b, 4, kLearn.opacity(selected ? 1.0 : 0.5), ui::StrokeStyle::inside(line),
                           ui::CornerStyle::continuous);
  // An unbound control shows only its outline.
  if (cc == 0) return;
  const ui::TextStyle style{ui::Font::system(9, ui::FontWeight::bold), ui::Color::white(), 0, true};
  const std::string text = std::to_string(cc);
  auto layout = ui::TextLayout::cached(text, style);
  const ui::Size t = layout->size();
  // The badge pads the text 3 points left and right and 1 point above and below, centred on the
  // view; text of 10 x 11 gives a 16 x 13 badge from midX - 8, midY - 6.5.
  const ui::Rect badge{b.midX() - (t.width + 6) / 2, b.midY() - (t.height + 2) / 2, t.width + 6, t.height + 2};
  canvas.fillRoundedRect(badge, 2.4, kLearn, ui::CornerStyle::continuous);
  canvas.strokeRoundedRect(badge, 2.4, ui::Color::white(0.75), ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  // The text origin matches that padding.
  layout->draw(canvas, {badge.x + 3, badge.y + 1});
}

bool MidiLearnHotspot::onPointerDown(const ui::PointerEvent& event) {
  if (event.button != ui::PointerButton::left) return false;
  // Any second or later press cancels the pending selection, but only exactly two clears the
  // binding; a triple click clears nothing more.
  if (event.clickCount >= 2) {
    pendingSelection_.cancel();
    if (event.clickCount == 2) store_.clearMIDILearnMapping(element_);
    return true;
  }
  // A single tap counts once no second press follows within the double-click time, so a double
  // tap only clears and never selects.
  platform::RunLoop* loop = runLoop();
  // Without a run loop the tap is consumed but selects nothing.
  if (!loop) return true;
  // The delay follows the root's click counter so it matches how double clicks are detected;
  // without a root the default interval is used.
  const double interval = root() ? root()->clickCounter().interval() : ui::ClickCounter::kDefaultInterval;
  pendingSelection_ = loop->scheduleOnce(interval, [this] {
    // Whether learn is active is checked when the callback fires, since learn may have ended
    // during the delay.
    if (store_.isMIDILearnActive()) store_.setMidiLearnSelection(element_);
  });
  return true;
}

}  // namespace kep
