// The sequencer half's views in the editor's root, made by their own classes (the embedded step
// editor, its settings and scene editor layers, its full-window prompt); until a class exists its
// slot answers null and the root leaves that layer out.
#include "KepSampleEditor/SequencerDialogs/DrumsSceneEditorDialogLayer.h"
#include "KepSampleEditor/SequencerDialogs/DrumsSequencerFullscreenPrompt.h"
#include "KepSampleEditor/SequencerDialogs/DrumsSettingsDialogLayer.h"
#include "KepSampleEditor/SequencerDialogs/DrumsStepsSection.h"
#include "KepSampleEditor/Window/KepDrumsRootView.h"

namespace kep {

std::unique_ptr<ui::View> KepDrumsRootView::makeStepsSection() {
  return std::make_unique<DrumsStepsSection>(sequencerStore_, &store_);
}
std::unique_ptr<ui::View> KepDrumsRootView::makeSettingsDialogLayer() {
  return std::make_unique<DrumsSettingsDialogLayer>(sequencerStore_, &store_);
}
std::unique_ptr<ui::View> KepDrumsRootView::makeSceneEditorDialogLayer() {
  return std::make_unique<DrumsSceneEditorDialogLayer>(sequencerStore_);
}
std::unique_ptr<ui::View> KepDrumsRootView::makeSequencerFullscreenPrompt(const StepsDialogRequest& request,
                                                                          ui::Color accent) {
  return std::make_unique<DrumsSequencerFullscreenPrompt>(sequencerStore_, request, accent);
}

}  // namespace kep
