#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

#include <string>

namespace kep {

// One line of text in the system font that fills the frame it is offered, aligned to the leading
// edge and centred vertically, shortened with a trailing "…" when it does not fit the width less
// one point (rows of the file dialogs). The colour is the caller's.
class KepEllipsizedRowText : public ui::View {
public:
  struct Config {
    std::string text;
    double fontSize = 12;
    ui::FontWeight weight = ui::FontWeight::regular;
    ui::Color color = ui::Color::black();
  };

  KepEllipsizedRowText();
  explicit KepEllipsizedRowText(Config config);
  void update(Config config);
  // The text as shown at the current width.
  std::string shownText() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  Config config_;
};

}  // namespace kep
