#pragma once

#include "ui/View.h"

namespace kep {

// The "Save" button's face: a disk icon and the word, in fixed greys that do not follow the theme.
class SavePresetButtonLabel : public ui::View {
public:
  SavePresetButtonLabel();

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

private:
  ui::View* icon_;
};

}  // namespace kep
