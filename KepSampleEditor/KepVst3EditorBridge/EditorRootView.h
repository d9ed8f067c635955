#pragma once
// The root view of the editor as the holder builds it: the one place that names the sampler
// window's root view, so that exchanging it touches nothing else.

#include <memory>

#include "ui/View.h"

namespace kep {

class SampleStore;
class SequencerStore;

std::unique_ptr<ui::View> makeEditorRootView(SampleStore& store, SequencerStore& sequencerStore);

} // namespace kep
