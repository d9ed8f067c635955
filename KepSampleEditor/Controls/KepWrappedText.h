#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextStyle.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace kep {

// A text broken into lines at spaces for a given width and stacked, each line in the system font,
// aligned to the leading edge (texts of the sampler window's dialogs). It is `width` wide and as
// high as its lines. The colour is the caller's.
class KepWrappedText : public ui::View {
public:
  struct Config {
    std::string text;
    double width = 0;
    double fontSize = 12;
    ui::FontWeight weight = ui::FontWeight::regular;
    ui::Color color = ui::Color::black();
  };

  KepWrappedText();
  explicit KepWrappedText(Config config);
  void update(Config config);
  const Config& config() const { return config_; }
  const std::vector<std::string>& lines() const { return lines_; }
  double lineHeight() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  ui::TextStyle style() const;

  Config config_;
  std::vector<std::string> lines_;
};

}  // namespace kep
