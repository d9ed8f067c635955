/*
 * Draws the four state-showing top-bar buttons. The constructor fixes the kind and its identifier,
 * and setOn stores the lit state and asks for a repaint. drawButton reads the theme from the
 * environment on every paint, takes the content, background and border colours from colors, paints
 * the rounded chrome and then the kind's own glyph. Because colours are looked up at draw time, a
 * theme change only needs the repaint that environmentChanged requests.
 */
#include "KepSampleEditor/Window/KepTopBarStateButton.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace kep {

KepTopBarStateButton::KepTopBarStateButton(Kind kind, std::function<void()> action)
    : KepButton(KepButtonStyle::instant), kind_(kind) {
  setAction(std::move(action));
  switch (kind_) {
    case Kind::midiCapture: setIdentifier("MIDI capture"); break;
    case Kind::rec: setIdentifier("Rec"); break;
    case Kind::solo: setIdentifier("S"); break;
    case Kind::exitMidiLearn: setIdentifier("Exit MIDI Learn"); break;
  }
}

void KepTopBarStateButton::setOn(bool on) {
  // Returning early on an unchanged state avoids a needless repaint.
  if (on == on_) return;
  on_ = on;
  setNeedsDisplay();
}

KepTopBarStateButton::Colors KepTopBarStateButton::colors(Kind kind, bool on, const KepKnobTheme& theme) {
  using C = KepThemeColor;
  switch (kind) {
    // Solo ignores `on`: it is always drawn with the solo colour as both background and border.
    case Kind::solo:
      return {theme.color(C::buttonActiveText), theme.color(C::topbarSolo), theme.color(C::topbarSolo)};
    // Exit MIDI Learn is always shown lit, whatever state it was given.
    case Kind::exitMidiLearn: on = true; break;
    case Kind::midiCapture:
    case Kind::rec: break;
  }
  if (on) return {theme.color(C::topbarLitText), theme.color(C::topbarLitBg), theme.color(C::topbarLitBorder)};
  return {theme.color(C::topbarButtonText), theme.color(C::topbarButtonBg), theme.color(C::topbarButtonBorder)};
}

ui::Color KepTopBarStateButton::recDotColor(bool on, const KepKnobTheme& theme) {
  if (on) return ui::Color::white();
  return theme.color(KepThemeColor::topbarLitBorder).withAlpha(1).opacity(0.7);
}

void KepTopBarStateButton::drawButton(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const Colors c = colors(kind_, on_, theme);
  const ui::Rect b = bounds();
  const double radius = theme.number(KepThemeNumber::topbarButtonRadius);
  ui::Canvas::Scope scope(canvas);
  // Clipping to the rounded shape before the square fill keeps the background inside the corners.
  canvas.clipRoundedRect(b, radius, ui::CornerStyle::continuous);
  canvas.fillRect(b, c.background);
  // An inside stroke keeps the whole 1-point border within the bounds.
  canvas.strokeRoundedRect(b, radius, c.border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);

  switch (kind_) {
    case Kind::midiCapture: {
      // A 13 x 11 keyboard: outline, two key dividers and two black keys.
      const double x = std::round(b.midX() - 6.5), y = std::round(b.midY() - 5.5);
      canvas.strokeRect({x, y, 13, 11}, c.content, ui::StrokeStyle::inside(1));
      // Each divider is a 1 x 9 line at x+4 or x+8, plus a 2 x 6 block starting half a point left
      // of it that forms a black key.
      for (double divider : {4.0, 8.0}) {
        canvas.fillRect({x + divider, y + 1, 1, 9}, c.content);
        canvas.fillRect({x + divider - 0.5, y + 1, 2, 6}, c.content);
      }
      break;
    }
    case Kind::rec: {
      const ui::TextStyle style{ui::Font::system(12, ui::FontWeight::semibold), c.content};
      const double textWidth = ui::TextLayout::measureWidth("Rec", style);
      // The 8-point dot, 6-point gap and text are centred as one group; with text 20 wide the
      // group is 34 wide and starts 17 left of centre.
      const double x = b.midX() - (8 + 6 + textWidth) / 2;
      canvas.fillEllipse({x, b.midY() - 4, 8, 8}, recDotColor(on_, theme));
      // The text starts 14 points in, past the dot and the gap.
      canvas.drawText("Rec", style, {x + 14, b.y, textWidth + 1, b.height});
      break;
    }
    case Kind::solo:
      drawCenteredText(canvas, "S", {ui::Font::system(12, ui::FontWeight::bold), c.content}, b, true);
      break;
    case Kind::exitMidiLearn:
      drawCenteredText(canvas, "Exit MIDI Learn", {ui::Font::system(12, ui::FontWeight::semibold), c.content}, b, true);
      break;
  }
}

}  // namespace kep
