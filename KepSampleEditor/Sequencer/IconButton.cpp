/*
 * Wraps a TapButton that shows an IconButtonLabel for the symbol name; update() pushes the enabled
 * state and the action down to it whenever either one changes.
 */
#include "KepSampleEditor/Sequencer/IconButton.h"

#include "KepSampleEditor/Sequencer/IconButtonLabel.h"
#include "KepSampleEditor/Sequencer/TapButton.h"

namespace kep {

IconButton::IconButton(std::string system, bool enabled, std::function<void()> action)
    : enabled_(enabled), action_(std::move(action)) {
  setIdentifier(system);
  button_ = add(std::make_unique<TapButton>(std::make_unique<IconButtonLabel>(std::move(system))));
  button_->setAllowSecondaryTouches(true);
  update();
}

void IconButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void IconButton::setAction(std::function<void()> action) {
  action_ = std::move(action);
  update();
}

void IconButton::update() {
  // The TapButton is enabled only with both enabled_ and an action; opacity follows only enabled_,
  // so an enabled button with no action looks normal but does nothing.
  button_->setEnabled(enabled_ && action_);
  button_->setAction(action_);
  setOpacity(enabled_ ? 1.0 : 0.35);
}

// The size comes entirely from the TapButton's measure, and so from its label.
ui::Size IconButton::sizeThatFits(const ui::ProposedSize& proposal) { return button_->measure(proposal); }

void IconButton::layout() { button_->setFrame(bounds()); }

}  // namespace kep
