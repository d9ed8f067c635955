/*
 * Draws one on/off step cell in an inset rounded box. A non-zero value fills the box with the
 * theme's events background and a dot texture. The legato symbol appears when showsLegatoSymbol
 * says so. The outline is stronger when the cell is on. A gated-off cell is drawn inside a group
 * that is composited at half opacity.
 */
#include "KepSampleEditor/Sequencer/ToggleCell.h"

#include "KepSampleEditor/Sequencer/DotTexture.h"
#include "KepSampleEditor/Sequencer/HoldLegatoSymbol.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

namespace kep {

ToggleCell::ToggleCell(int shownValue, bool tieLane, bool gatedOff)
    : shownValue_(shownValue), tieLane_(tieLane), gatedOff_(gatedOff) {
  setHitTestMode(ui::HitTestMode::none);
}

void ToggleCell::draw(ui::Canvas& canvas) {
  const ui::Rect box = bounds().inset(kInset, kInset);
  // Returning here, before the group begins, keeps beginGroup and endGroup paired.
  if (box.isEmpty()) return;
  const ui::Color accent = environment(KepAccentKey);
  const KepKnobTheme& theme = environment(KepThemeKey);
  // The group makes the layers fade as one instead of each being dimmed separately.
  if (gatedOff_) canvas.beginGroup();
  if (shownValue_ != 0) {
    // The scope ends the clip with this block, so the outline is drawn unclipped.
    ui::Canvas::Scope clip(canvas);
    canvas.clipRoundedRect(box, kCornerRadius, ui::CornerStyle::continuous);
    // If the theme lacks this colour, the dots are drawn with no fill behind them.
    if (const auto bg = theme.colors.find(KepThemeColor::sequencerEventsBg); bg != theme.colors.end()) {
      canvas.fillRect(box, colorFromRGBA(bg->second));
    }
    DotTexture::drawDots(canvas, box, accent, 3, 1.3);
  }
  if (showsLegatoSymbol()) {
    HoldLegatoSymbol::drawSymbol(canvas, box.inset(ui::Insets{4, 6, 6, 6}), accent);
  }
  // The outline is drawn at 0.5 opacity when the cell is on and 0.2 when it is off.
  canvas.strokeRoundedRect(box, kCornerRadius, accent.opacity(shownValue_ != 0 ? 0.5 : 0.2), ui::StrokeStyle::centered(1),
                           ui::CornerStyle::continuous);
  if (gatedOff_) canvas.endGroup(0.5);
}

}  // namespace kep
