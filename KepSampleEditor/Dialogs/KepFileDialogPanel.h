#pragma once

#include "ui/View.h"

namespace kep {

// The panel of the file dialogs and the waveform editor: 819.2 points wide, on sRGB (20, 21, 24)
// with a 1-point outline inside a rounded rectangle of radius 4 and a soft shadow beneath. Its
// content sits 8 points inside; clicks on empty panel space go no further.
class KepFileDialogPanel : public ui::View {
public:
  static constexpr double kPadding = 8;
  static constexpr double kHeaderHeight = 36;

  KepFileDialogPanel();

  // The height of the two file dialogs' panels in a host of that height.
  static double heightFor(double availableHeight);

  void draw(ui::Canvas& canvas) override;
  void drawOverlay(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;

protected:
  ui::Rect contentRect() const { return bounds().inset(kPadding, kPadding); }
};

}  // namespace kep
