/*
 * Builds the drums root view over both stores and the run loop and hands its ownership to the
 * caller.
 */
#include "KepSampleEditor/KepVst3EditorBridge/EditorRootView.h"

#include "KepSampleEditor/Window/KepDrumsRootView.h"

namespace kep {

std::unique_ptr<ui::View> makeEditorRootView(SampleStore& store, SequencerStore& sequencerStore,
                                             platform::RunLoop& runLoop) {
    return std::make_unique<KepDrumsRootView>(store, sequencerStore, runLoop, true);
}

} // namespace kep
