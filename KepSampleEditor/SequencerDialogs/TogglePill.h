#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <string>

namespace kep {

// The label of an on/off switch in the note pool dialog ("Latch", "Auto resync"): a dot and the
// title on a dark pill that takes the whole width offered, at least 30 points high; when on, the dot
// and the outline take the on-colour.
class TogglePill : public ui::View {
public:
  TogglePill(std::string title, bool on, ui::Color onColor);

  bool isOn() const { return on_; }
  const std::string& title() const { return title_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  std::string title_;
  bool on_;
  ui::Color onColor_;
};

}  // namespace kep
