#pragma once

#include "ui/View.h"

#include <memory>

namespace kep {

// Makes every modal option inside its content fill the height offered to it.
class ModalOptionFillHeight : public ui::View {
public:
  explicit ModalOptionFillHeight(std::unique_ptr<ui::View> content);
  ui::View* content() const { return content_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return content_->measure(proposal); }
  void layout() override { content_->setFrame(bounds()); }

private:
  ui::View* content_;
};

}  // namespace kep
