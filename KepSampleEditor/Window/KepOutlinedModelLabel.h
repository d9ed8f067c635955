#pragma once

#include "ui/Color.h"
#include "ui/Path.h"
#include "ui/View.h"

#include <string>
#include <string_view>

namespace kep {

// The glyph outlines of a one-line text in the resource face "Michroma" (kerning 0.07 of the
// size), in view coordinates with the baseline one ascent below the top; the width is the text's
// typographic width rounded up plus the trailing bleed, the height ascent + descent rounded up.
struct OutlinedLabelPath {
  ui::Path path;
  double width = 0;
  double height = 0;
};
OutlinedLabelPath outlinedLabelPath(std::string_view text, double fontSize, double trailingBleed);

// A text drawn as outlines only: a wide stroke with a narrow one over it, no fill. The view is
// exactly as large as its outline path says.
class KepOutlinedModelLabel : public ui::View {
public:
  struct Config {
    std::string text;
    double fontSize = 26;
    ui::Color outerStroke;
    ui::Color innerStroke;
    double trailingBleed = 0;
  };

  KepOutlinedModelLabel();
  explicit KepOutlinedModelLabel(Config config);
  void update(Config config);
  const Config& config() const { return config_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  Config config_;
  OutlinedLabelPath outline_;
};

// A filled right-pointing triangle that fills the space offered: (0, 0), (w, h / 2), (0, h).
class KepSamplePreviewGlyph : public ui::View {
public:
  explicit KepSamplePreviewGlyph(ui::Color color = ui::Color::black());
  void setColor(ui::Color color);
  const ui::Color& color() const { return color_; }
  static ui::Path shape(ui::Size size);

  void draw(ui::Canvas& canvas) override;

private:
  ui::Color color_;
};

}  // namespace kep
