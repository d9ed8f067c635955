#pragma once
// The root view of the editor as the holder builds it: the one place that names the sampler
// window's root view, so that exchanging it touches nothing else.

#include <memory>

#include "ui/View.h"

namespace kep {

namespace platform {
class RunLoop;
}
class SampleStore;
class SequencerStore;

// The sampler window's root on both stores, which outlive it; the editor always runs hosted.
std::unique_ptr<ui::View> makeEditorRootView(SampleStore& store, SequencerStore& sequencerStore,
                                             platform::RunLoop& runLoop);

} // namespace kep
