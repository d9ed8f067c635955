/*
 * Draws a top-bar button face in the steps colours of the theme, with the symbol centred on it in
 * the muted colour; the view takes no hits.
 */
#include "KepSampleEditor/Sequencer/IconButtonLabel.h"

#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/TopBarButtonFace.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Symbols.h"

#include <algorithm>

namespace kep {
namespace {
constexpr double kIconButtonLabelSymbolSize = 14;
}

IconButtonLabel::IconButtonLabel(std::string system) : system_(std::move(system)) {
  setHitTestMode(ui::HitTestMode::none);
}

ui::Size IconButtonLabel::sizeThatFits(const ui::ProposedSize&) {
  const ui::Size symbol = ui::Symbols::naturalSize(system_, kIconButtonLabelSymbolSize);
  // The width is at least kTopBarButtonHeight, and wider only for a wide symbol; the height is
  // always kTopBarControlHeight, and the proposal is ignored.
  return {std::max(kTopBarButtonHeight, symbol.width), kTopBarControlHeight};
}

void IconButtonLabel::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect face = topBarButtonFace(bounds());
  drawTopBarButtonFace(canvas, face, sequencerThemeColor(theme, KepThemeColor::stepsStep, 0x1C1C20FF),
                       sequencerThemeColor(theme, KepThemeColor::stepsBorder, 0x232323FF), [] {});
  const ui::Size s = ui::Symbols::naturalSize(system_, kIconButtonLabelSymbolSize);
  // The symbol is centred in the face rectangle from topBarButtonFace, not in the full bounds.
  const ui::Rect box{face.midX() - s.width / 2, face.midY() - s.height / 2, s.width, s.height};
  ui::Symbols::draw(canvas, system_, box, sequencerThemeColor(theme, KepThemeColor::stepsMuted, 0x6B6B70FF),
                    ui::FontWeight::semibold);
}

}  // namespace kep
