#pragma once

#include "ui/StackView.h"

#include <functional>
#include <string>

namespace kep {

class ModalCloseButton;

// A dialog's title row: the title (13 pt bold, light) and, only when a close action is given, the
// close button at the trailing end.
class ModalHeader : public ui::StackView {
public:
  explicit ModalHeader(std::string title, std::function<void()> onClose = {});
  ModalCloseButton* closeButton() const { return close_; }

private:
  ModalCloseButton* close_ = nullptr;
};

}  // namespace kep
