/*
 * Wraps a hosted fullscreen prompt so that it fills this view, under an identifier built from the
 * request's id and with the request's accent in its environment.
 */
#include "KepSampleEditor/SequencerDialogs/DrumsSequencerFullscreenPrompt.h"

#include "KepSampleEditor/Sequencer/HostedFullscreenPrompt.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"

namespace kep {

DrumsSequencerFullscreenPrompt::DrumsSequencerFullscreenPrompt(SequencerStore& store, StepsDialogRequest request, ui::Color accent) {
  setIdentifier("sequencerPrompt:" + request.id);
  setEnvironment(KepAccentKey, accent);
  prompt_ = emplace<HostedFullscreenPrompt>(store, std::move(request), 0.84, 78);
}

// The hosted prompt always takes the whole bounds, so this view's frame decides the prompt's size.
void DrumsSequencerFullscreenPrompt::layout() { prompt_->setFrame(bounds()); }

}  // namespace kep
