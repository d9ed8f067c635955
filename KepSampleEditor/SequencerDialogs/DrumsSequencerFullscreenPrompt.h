#pragma once

#include "Shared/SequencerStore/StepsDialogRequest.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace kep {

class SequencerStore;
class HostedFullscreenPrompt;

// A sequencer prompt over the whole editor window (the hosted editor, or a request that asks for
// it), in the accent of its request.
class DrumsSequencerFullscreenPrompt : public ui::View {
public:
  DrumsSequencerFullscreenPrompt(SequencerStore& store, StepsDialogRequest request, ui::Color accent);

  HostedFullscreenPrompt* prompt() const { return prompt_; }
  void layout() override;

private:
  HostedFullscreenPrompt* prompt_;
};

}  // namespace kep
