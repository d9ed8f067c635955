/*
 * Wraps one content view, lets pointer input pass through itself, and sets
 * KepModalOptionFillHeightKey for the environment its descendants read.
 */
#include "KepSampleEditor/Sequencer/ModalOptionFillHeight.h"

#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"

namespace kep {

ModalOptionFillHeight::ModalOptionFillHeight(std::unique_ptr<ui::View> content) {
  setHitTestMode(ui::HitTestMode::passThrough);
  setEnvironment(KepModalOptionFillHeightKey, true);
  content_ = addChild(std::move(content));
}

}  // namespace kep
