/*
 * Installs a key monitor on the owner's root only while the modifier is enabled, the owner is
 * attached and a root exists. setEnabled, attached and detached each record their flag and call
 * update, which removes the monitor or installs it.
 */
#include "KepSampleEditor/Window/KepVst3DefaultActionModifier.h"

#include "ui/Keys.h"
#include "ui/RootView.h"
#include "ui/TextField.h"

namespace kep {

KepVst3DefaultActionModifier::KepVst3DefaultActionModifier(ui::View& owner, std::function<void()> action)
    : owner_(owner), action_(std::move(action)) {}

void KepVst3DefaultActionModifier::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  update();
}

void KepVst3DefaultActionModifier::attached() {
  attached_ = true;
  update();
}

void KepVst3DefaultActionModifier::detached() {
  attached_ = false;
  update();
}

void KepVst3DefaultActionModifier::update() {
  ui::RootView* root = owner_.root();
  // If any condition fails, dropping the subscription removes the monitor.
  if (!(enabled_ && attached_ && root)) {
    monitor_.reset();
    monitoring_ = false;
    return;
  }
  // This stops a second monitor being added when one is already installed.
  if (monitoring_) return;
  monitoring_ = true;
  monitor_ = root->addKeyMonitor([this, root](const ui::KeyEvent& event) {
    if (event.keysym != ui::Keys::Return && event.keysym != ui::Keys::KP_Enter) return false;
    // Only Return with no modifiers counts, and only while the owner is shown and enabled.
    if (!event.modifiers.exactly(0) || !owner_.isShown() || !owner_.isEffectivelyEnabled()) return false;
    if (dynamic_cast<ui::TextField*>(root->focusedView())) return false;
    if (!action_) return false;
    auto action = action_;  // the action may remove the button
    action();
    // Returning true marks the key as handled.
    return true;
  });
}

}  // namespace kep
