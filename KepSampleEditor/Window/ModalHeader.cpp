/*
 * Lays out a dialog's title row as a horizontal stack, 8 points apart and centred vertically. A
 * spacer after the title pushes the optional close button to the trailing end.
 */
#include "KepSampleEditor/Window/ModalHeader.h"

#include "KepSampleEditor/Window/KepModalColors.h"
#include "KepSampleEditor/Window/ModalCloseButton.h"
#include "ui/Label.h"

namespace kep {

ModalHeader::ModalHeader(std::string title, std::function<void()> onClose)
    : ui::StackView(ui::Axis::horizontal, 8, ui::StackAlignment::center) {
  // The row itself takes no hits; only the close button does.
  setHitTestMode(ui::HitTestMode::passThrough);
  auto* label =
      emplace<ui::Label>(std::move(title), ui::TextStyle{ui::Font::system(13, ui::FontWeight::bold), modalColors::lightText});
  label->setIdentifier("title");
  emplace<ui::Spacer>();
  // Without a close action, close_ stays null and no button is added.
  if (onClose) close_ = emplace<ModalCloseButton>(std::move(onClose));
}

}  // namespace kep
