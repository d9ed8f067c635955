/*
 * Shows the store's current dialog request as a centred StepsStandardDialog over a dimmed
 * backdrop. refresh runs on every change to the store's dialog or hosted-UI flag and decides from
 * the request's kind, that flag and prefersFullscreen whether this layer shows it. While a dialog
 * is up the layer takes presses and wheel events, and a single click reaching it clears the
 * request.
 */
#include "KepSampleEditor/Sequencer/StepsDialogHost.h"

#include "KepSampleEditor/Sequencer/SequencerAccents.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/StepsStandardDialog.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Canvas.h"

namespace kep {

StepsDialogHost::StepsDialogHost(SequencerStore& store) : store_(store) {
  setIdentifier("sequencer-dialog-layer");
  // Both values feed the full-window decision, so a change to either re-runs refresh.
  subscriptions_.push_back(store_.dialog.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.isHostedUI.observe([this](const auto&) { refresh(); }));
  // Shows a request that is already pending when the host is built.
  refresh();
}

void StepsDialogHost::refresh() {
  const auto& request = store_.dialog();
  // Only prompts go full-window. An alert with prefersFullscreen stays here, while any prompt in
  // the hosted UI leaves the layer empty.
  const bool fullWindow = request && request->kind == StepsDialogRequest::Kind::prompt &&
                          (store_.isHostedUI() || request->prefersFullscreen);
  const bool wanted = request && !fullWindow;
  // A new request id replaces a shown dialog, so its text and focus start fresh.
  if (dialog_ && (!wanted || dialog_->request().id != request->id)) {
    dialog_->removeFromParent();
    dialog_ = nullptr;
  }
  if (wanted && !dialog_) {
    // A new request starts a fresh dialog with its own text and focus.
    setEnvironment(KepAccentKey, dialogRequestAccent(*request).value_or(sequencerActiveTrackAccent(store_)));
    dialog_ = emplace<StepsStandardDialog>(store_, *request);
  }
  // With no dialog, hits pass through to the views beneath.
  setHitTestMode(dialog_ ? ui::HitTestMode::normal : ui::HitTestMode::none);
  setNeedsLayout();
  setNeedsDisplay();
}

void StepsDialogHost::layout() {
  if (!dialog_) return;
  const ui::Size s = dialog_->measure(ui::ProposedSize::unspecified());
  // Natural size, centred. An 800x600 host with a 360x200 dialog puts it at (220, 200).
  dialog_->setFrame({(size().width - s.width) / 2, (size().height - s.height) / 2, s.width, s.height});
}

void StepsDialogHost::draw(ui::Canvas& canvas) {
  if (dialog_) canvas.fillRect(bounds(), ui::Color::black(0.55));
}

bool StepsDialogHost::onPointerDown(const ui::PointerEvent&) { return dialog_ != nullptr; }

void StepsDialogHost::onPointerUp(const ui::PointerEvent& event) {
  // Clearing the request comes back through the observer, and refresh then removes the dialog.
  if (dialog_ && event.clickCount == 1) store_.dialog.set(std::nullopt);
}

}  // namespace kep
