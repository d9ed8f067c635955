#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace kep {

class KepButton;

// The strip at the top of each column of the file dialogs, 40 points high: the column's title,
// the path button (the path of the open sub-folder, cut at its head, which goes one level up)
// while there is a path and an action for it, and a trailing accessory.
class LoadDialogColumnHeader : public ui::View {
public:
  static constexpr double kHeight = 40;

  LoadDialogColumnHeader(std::string title, std::string pathText, std::function<void()> pathAction,
                         std::unique_ptr<ui::View> accessory);

  void update(std::string pathText, std::function<void()> pathAction);
  const std::string& title() const { return title_; }
  const std::string& pathText() const { return pathText_; }
  // The path button, null while none is shown.
  KepButton* pathButton() const;
  ui::View* accessory() const { return accessory_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

private:
  std::string title_;
  std::string pathText_;
  KepButton* pathButton_ = nullptr;
  ui::View* accessory_ = nullptr;
};

}  // namespace kep
