#pragma once

#include "KepSampleEditor/Controls/KepButton.h"

namespace kep {

// The "close" button of a dialog header: an "xmark" and the word, 30 points high, dark until
// held down, then black on sand.
class ModalCloseButton : public KepButton {
public:
  explicit ModalCloseButton(std::function<void()> action);

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;

protected:
  void drawButton(ui::Canvas& canvas) override;
};

}  // namespace kep
