/*
 * Owns a DialogHost only while the store holds a dialog request that is not a fullscreen prompt;
 * the host then tracks which request it shows.
 */
#include "KepSampleEditor/Window/DrumsSamplerStandardDialogLayer.h"

#include "KepSampleEditor/Window/DialogHost.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep {

bool isFullscreenPromptRequest(const DialogRequest& request) {
  return request.kind == DialogRequest::Kind::prompt && request.prefersFullscreen;
}

DrumsSamplerStandardDialogLayer::DrumsSamplerStandardDialogLayer(SampleStore& store) : store_(store) {
  setIdentifier("DrumsSamplerStandardDialogLayer");
  setHitTestMode(ui::HitTestMode::passThrough);
  subscriptions_.push_back(store_.dialog.observe([this](const auto&) { sync(); }));
  sync();
}

void DrumsSamplerStandardDialogLayer::sync() {
  const auto& request = store_.dialog();
  // A prompt with prefersFullscreen makes want false, so a request that switches to fullscreen
  // removes the host here.
  const bool want = request && !isFullscreenPromptRequest(*request);
  if (want && !host_) {
    host_ = static_cast<DialogHost*>(addChild(std::make_unique<DialogHost>(
        store_, std::make_shared<KepKeyboardObserver>(), DialogHost::kInitialDialogHeight)));
    host_->setFrame(bounds());
  } else if (!want && host_) {
    host_->removeFromParent();
    host_ = nullptr;
  }
}

void DrumsSamplerStandardDialogLayer::layout() {
  if (host_) host_->setFrame(bounds());
}

}  // namespace kep
