#pragma once

#include "ui/View.h"

#include <string>

namespace kep {

// A square top-bar face (at least 33 points) showing one of our symbols in the muted colour.
class IconButtonLabel : public ui::View {
public:
  explicit IconButtonLabel(std::string system);
  const std::string& system() const { return system_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  std::string system_;
};

}  // namespace kep
