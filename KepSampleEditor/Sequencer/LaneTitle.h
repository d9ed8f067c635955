#pragma once

#include "ui/TextStyle.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace kep {

// A lane's title in the sidebar's chooser: the title, optionally followed on the same baseline by
// a secondary text (a control target's name or the probability bar number). Draws only.
class LaneTitle : public ui::View {
public:
  struct Part {
    std::string text;
    ui::TextStyle style;
    friend bool operator==(const Part&, const Part&) = default;
  };

  LaneTitle();

  void set(Part title, std::optional<Part> secondary, double spacing);
  const Part& title() const { return title_; }
  const std::optional<Part>& secondary() const { return secondary_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  Part title_;
  std::optional<Part> secondary_;
  double spacing_ = 0;
};

}  // namespace kep
