// kep-help-pictures <Resources folder> <fonts folder>: draws the three pictures of the sequencer's
// MIDI setup help ("1_midi.png", "2_cc.png", "3_slide.png") with the UI layer, in the sequencer's
// colours, at twice their size in points. The output is the same on every run.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "ui/Canvas.h"
#include "ui/FontLibrary.h"

namespace kep {
namespace {

namespace fs = std::filesystem;
using ui::Color;
using ui::Point;
using ui::Rect;

// Pictures are laid out in points; kPixelScale makes the PNG 840 × 480 pixels.
constexpr double kWidth = 420;
constexpr double kHeight = 240;
constexpr double kPixelScale = 2;

const Color kBackground = Color::fromRGB24(0x1C1C20);
const Color kPanel = Color::fromRGB24(0x141518);
const Color kBorder = Color::fromRGB24(0x34343A);
const Color kText = Color::fromRGB24(0xD0D0D3);
const Color kMuted = Color::fromRGB24(0x6B6B70);
const Color kAccent = Color::fromRGB24(0x5394A7);
// Six track colours, one per sequencer track in drawChannels. Index 1 (track 2) is the one shown
// passing the filter, and drawControllers uses indices 0 and 2 for its lanes.
const Color kTrackColors[] = {Color::fromRGB24(0x5394A7), Color::fromRGB24(0xA45B5E), Color::fromRGB24(0x6EA49B),
                              Color::fromRGB24(0xAEA892), Color::fromRGB24(0x887A96), Color::fromRGB24(0xCBCACB)};

ui::TextStyle text(double size, ui::FontWeight weight, Color color) {
  ui::TextStyle style;
  style.font = ui::Font::system(size, weight);
  style.color = color;
  return style;
}

// Corner radius 8. The 1-point border is stroked inside, so the box never draws beyond r.
void box(ui::Canvas& c, const Rect& r, Color fill = kPanel, Color border = kBorder) {
  c.fillRoundedRect(r, 8, fill, ui::CornerStyle::continuous);
  c.strokeRoundedRect(r, 8, border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

void title(ui::Canvas& c, const std::string& s, const Rect& r, ui::TextAlignment alignment = ui::TextAlignment::center) {
  c.drawText(s, text(12, ui::FontWeight::bold, kText), r, alignment);
}

// A numbered disc, as the help's numbered lines.
void badge(ui::Canvas& c, Point center, int number) {
  // The disc has radius 8, and the number is centred in the 16 × 16 square around the centre, in
  // the panel colour on the accent.
  c.fillCircle(center, 8, kAccent);
  c.drawText(std::to_string(number), text(10, ui::FontWeight::bold, kPanel), {center.x - 8, center.y - 8, 16, 16},
             ui::TextAlignment::center);
}

void arrow(ui::Canvas& c, Point from, Point to, Color color, double width = 1.5) {
  c.drawLine(from, to, color, ui::StrokeStyle::centered(width, ui::LineCap::round));
  // The head's two back corners lie 6 units behind the tip, at ±0.45 rad from the line's
  // direction. For an arrow pointing right (angle 0), they sit about 5.39 units back and 2.61
  // units above and below. The line runs all the way to the tip, under the filled head.
  const double angle = std::atan2(to.y - from.y, to.x - from.x);
  const double head = 6;
  ui::Path tip;
  tip.moveTo(to)
      .lineTo({to.x - head * std::cos(angle - 0.45), to.y - head * std::sin(angle - 0.45)})
      .lineTo({to.x - head * std::cos(angle + 0.45), to.y - head * std::sin(angle + 0.45)})
      .close();
  c.fill(tip, color);
}

// A field of a settings panel: a caption over a value in a rounded box.
void field(ui::Canvas& c, const Rect& r, const std::string& caption, const std::string& value, bool lit) {
  // The caption takes the top 12 points and the value box starts 14 below the top, so a 38-point
  // field has a 24-point box. A lit field gets an accent border. The chevron is 8 × 8, centred
  // vertically, 16 points in from the right edge.
  c.drawText(caption, text(9, ui::FontWeight::semibold, kMuted), {r.x, r.y, r.width, 12});
  const Rect valueBox{r.x, r.y + 14, r.width, r.height - 14};
  c.fillRoundedRect(valueBox, 4, kBackground, ui::CornerStyle::continuous);
  c.strokeRoundedRect(valueBox, 4, lit ? kAccent : kBorder, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  c.drawText(value, text(11, ui::FontWeight::semibold, kText), valueBox.inset(8, 0));
  c.drawSymbol("chevron.down", {valueBox.maxX() - 16, valueBox.y + (valueBox.height - 8) / 2, 8, 8}, kMuted,
               ui::FontWeight::semibold);
}

// A small keyboard: white keys with the black keys over them.
void keyboard(ui::Canvas& c, const Rect& r, int litWhiteKey = -1, Color lit = kAccent) {
  // Ten white keys, each narrowed by 1 point to leave gaps.
  const int whites = 10;
  const double w = r.width / whites;
  for (int i = 0; i < whites; ++i) {
    const Rect key{r.x + i * w + 0.5, r.y, w - 1, r.height};
    c.fillRoundedRect(key, 2, i == litWhiteKey ? lit : kText);
  }
  // hasBlack[i] says whether a black key sits between white keys i and i+1, giving the
  // two-then-three grouping of a keyboard. Index 9 is never read because the loop stops at 8. Each
  // black key is 0.6 of a white key wide, centred on the boundary, and 60% as tall.
  const bool hasBlack[] = {true, true, false, true, true, true, false, true, true, false};
  for (int i = 0; i < whites - 1; ++i) {
    if (hasBlack[i]) c.fillRoundedRect({r.x + (i + 1) * w - w * 0.3, r.y, w * 0.6, r.height * 0.6}, 1.5, kPanel);
  }
}

void knob(ui::Canvas& c, Point center, double radius, double value, Color color) {
  // The track runs from 0.75π over a 1.5π sweep, and value (0..1) sets how far the coloured arc
  // and the pointer go. For example, 0.7 ends at 0.75π + 1.05π = 1.8π. The inner disc is filled
  // after both arcs so that only a ring shows, and the pointer is drawn last, on top.
  const double start = std::numbers::pi * 0.75;
  const double sweep = std::numbers::pi * 1.5;
  c.strokeArc(center, radius, start, start + sweep, true, kBorder, ui::StrokeStyle::centered(3, ui::LineCap::round));
  c.strokeArc(center, radius, start, start + sweep * value, true, color, ui::StrokeStyle::centered(3, ui::LineCap::round));
  c.fillCircle(center, radius - 5, kBackground);
  const double a = start + sweep * value;
  c.drawLine(center, {center.x + (radius - 6) * std::cos(a), center.y + (radius - 6) * std::sin(a)}, kText,
             ui::StrokeStyle::centered(2, ui::LineCap::round));
}

// MIDI channels: every track of the sequencer sends on its own channel; the instrument's MIDI input
// takes the sequencer as its source and lets one channel through.
void drawChannels(ui::Canvas& c) {
  const Rect steps{14, 30, 112, 196};
  box(c, steps);
  title(c, "Kep Steps", {steps.x, steps.y + 6, steps.width, 16});
  const Rect input{160, 30, 116, 196};
  const Rect instrument{310, 64, 96, 128};
  // Track rows start 40 below the box top and are 25 apart, so y runs from 70 to 195. Every line
  // converges on one point of the MIDI IN box (y = 130). Only t == 1, track 2 on channel 2, is
  // drawn at full colour and width 2; the others are at 35% opacity and width 1.
  for (int t = 0; t < 6; ++t) {
    const double y = steps.y + 40 + t * 25;
    const Color color = kTrackColors[t];
    c.fillCircle({steps.x + 16, y}, 4.5, color);
    c.drawText("Track " + std::to_string(t + 1), text(10, ui::FontWeight::semibold, kText), {steps.x + 26, y - 7, 50, 14});
    c.drawText("CH " + std::to_string(t + 1), text(9, ui::FontWeight::medium, kMuted), {steps.x + 72, y - 7, 34, 14},
               ui::TextAlignment::trailing);
    const bool passes = t == 1;
    const Point from{steps.maxX(), y};
    const Point at{input.x, input.y + 100};
    c.drawLine(from, at, passes ? color : color.opacity(0.35), ui::StrokeStyle::centered(passes ? 2 : 1, ui::LineCap::round));
  }
  box(c, input);
  title(c, "MIDI IN", {input.x, input.y + 6, input.width, 16});
  // Badges 1 to 3 sit at the box's title, source field and channel field. Both fields are lit,
  // since both settings must be made.
  badge(c, {input.x + 14, input.y + 14}, 1);
  field(c, {input.x + 10, input.y + 40, input.width - 20, 38}, "SOURCE", "Kep Steps", true);
  badge(c, {input.x + 4, input.y + 68}, 2);
  field(c, {input.x + 10, input.y + 96, input.width - 20, 38}, "CHANNEL", "CH 2", true);
  badge(c, {input.x + 4, input.y + 124}, 3);
  c.drawText("other channels filtered", text(9, ui::FontWeight::medium, kMuted), {input.x + 6, input.y + 148, input.width - 12, 14},
             ui::TextAlignment::center);

  // The arrow from MIDI IN to the instrument is in track 2's colour. The instrument's keyboard
  // lights white key 4 in that colour to show the passed channel playing.
  arrow(c, {input.maxX() + 2, input.y + 115}, {instrument.x - 3, input.y + 115}, kTrackColors[1], 2);
  box(c, instrument);
  title(c, "Instrument", {instrument.x, instrument.y + 8, instrument.width, 16});
  c.fillCircle({instrument.x + 16, instrument.y + 40}, 4.5, kTrackColors[1]);
  c.drawText("Track 2", text(10, ui::FontWeight::semibold, kText), {instrument.x + 26, instrument.y + 33, 60, 14});
  keyboard(c, {instrument.x + 10, instrument.y + 70, instrument.width - 20, 44}, 4, kTrackColors[1]);
}

// Controllers: the two controller lanes of a track send CC A and CC B; the instrument maps them to
// the two parameters to be sequenced.
void drawControllers(ui::Canvas& c) {
  const Rect steps{14, 22, 176, 204};
  box(c, steps);
  title(c, "Kep Steps", {steps.x, steps.y + 6, steps.width, 16});
  struct Lane {
    const char* name;
    const char* cc;
    std::vector<double> values;
    Color color;
  };
  const Lane lanes[] = {
      {"CTL A", "CC A = 74", {0.2, 0.35, 0.5, 0.7, 0.9, 0.7, 0.5, 0.3}, kTrackColors[0]},
      {"CTL B", "CC B = 75", {0.8, 0.2, 0.8, 0.2, 0.6, 0.4, 0.6, 0.4}, kTrackColors[2]},
  };
  const Rect instrument{262, 22, 144, 204};
  const Point knobs[] = {{instrument.x + instrument.width / 2, instrument.y + 66},
                         {instrument.x + instrument.width / 2, instrument.y + 152}};
  const char* parameters[] = {"Cutoff", "Resonance"};
  const double knobValues[] = {0.7, 0.4};
  for (int l = 0; l < 2; ++l) {
    const Lane& lane = lanes[l];
    // Lanes are 88 points apart. The bar height is (52 − 6) × value, so 0.9 gives 41.4 points,
    // inset 3 points from the bottom and from each side of its cell.
    const double top = steps.y + 32 + l * 88;
    c.drawText(lane.name, text(10, ui::FontWeight::semibold, kText), {steps.x + 10, top, 60, 14});
    c.drawText(lane.cc, text(9, ui::FontWeight::semibold, lane.color), {steps.x + 70, top, steps.width - 80, 14},
               ui::TextAlignment::trailing);
    const Rect bars{steps.x + 10, top + 20, steps.width - 20, 52};
    c.fillRect(bars, kBackground);
    c.strokeRect(bars, kBorder, ui::StrokeStyle::inside(1));
    const double w = bars.width / static_cast<double>(lane.values.size());
    for (size_t i = 0; i < lane.values.size(); ++i) {
      const double h = (bars.height - 6) * lane.values[i];
      c.fillRect({bars.x + i * w + 3, bars.maxY() - 3 - h, w - 6, h}, lane.color.opacity(0.85));
    }
    // The arrow stops 30 points left of the knob centre, clear of the knob's 20-point radius. The
    // CC label is placed above the midpoint between bars and knob.
    arrow(c, {steps.maxX() + 4, bars.center().y}, {knobs[l].x - 30, knobs[l].y}, lane.color, 2);
    c.drawText(l == 0 ? "CC 74" : "CC 75", text(9, ui::FontWeight::semibold, kMuted),
               {steps.maxX() + 6, (bars.center().y + knobs[l].y) / 2 - 16, 60, 12});
  }
  box(c, instrument);
  title(c, "Instrument", {instrument.x, instrument.y + 6, instrument.width, 16});
  for (int l = 0; l < 2; ++l) {
    knob(c, knobs[l], 20, knobValues[l], lanes[l].color);
    c.drawText(parameters[l], text(10, ui::FontWeight::semibold, kText), {instrument.x, knobs[l].y + 24, instrument.width, 14},
               ui::TextAlignment::center);
  }
}

// The slide: on a mono instrument with legato on, a legato step holds its note into the next one
// and the pitch glides from one to the other over the portamento time.
void drawSlide(ui::Canvas& c) {
  const Rect steps{14, 14, 288, 212};
  box(c, steps);
  const double x0 = steps.x + 100;
  // Eight columns span x0 = 114 to 292, so cellW = 178 / 8 = 22.25. columnX takes fractional
  // columns for the curve's control points and the centred label.
  const double cellW = (steps.maxX() - 10 - x0) / 8;
  auto columnX = [&](double column) { return x0 + column * cellW; };

  // The notes as they sound: the first held up to the second, the pitch gliding between them.
  const Rect roll{x0, steps.y + 34, 8 * cellW, 84};
  c.drawText("PITCH", text(9, ui::FontWeight::semibold, kMuted), {steps.x + 10, roll.y, 84, 14});
  c.fillRect(roll, kBackground);
  for (int i = 1; i < 8; ++i) c.drawLine({columnX(i), roll.y}, {columnX(i), roll.maxY()}, kBorder, ui::StrokeStyle::centered(1));
  c.strokeRect(roll, kBorder, ui::StrokeStyle::inside(1));
  const double low = roll.y + 64;
  const double high = roll.y + 26;
  // The translucent bars show the notes at columns 1–3 (low) and 3–5 (high). The first ends where
  // the second begins, showing the held note.
  c.fillRoundedRect({columnX(1), low - 6, 2 * cellW, 12}, 3, kAccent.opacity(0.35));
  c.fillRoundedRect({columnX(3), high - 6, 2 * cellW, 12}, 3, kAccent.opacity(0.35));
  ui::Path pitch;
  // The pitch holds low to column 3, bends to high by column 4 (both control points at 3.4, so the
  // bend is steep near the middle), then holds high to column 5. The bracket above spans the same
  // columns 3 to 4.
  pitch.moveTo({columnX(1), low})
      .lineTo({columnX(3), low})
      .cubicTo({columnX(3.4), low}, {columnX(3.4), high}, {columnX(4), high})
      .lineTo({columnX(5), high});
  c.stroke(pitch, kAccent, ui::StrokeStyle::centered(2.5, ui::LineCap::round, ui::LineJoin::round));
  // The glide lasts the portamento time.
  const double glideY = roll.y - 8;
  const ui::StrokeStyle thin = ui::StrokeStyle::centered(1);
  c.drawLine({columnX(3), glideY}, {columnX(4), glideY}, kText, thin);
  c.drawLine({columnX(3), glideY - 4}, {columnX(3), glideY + 4}, kText, thin);
  c.drawLine({columnX(4), glideY - 4}, {columnX(4), glideY + 4}, kText, thin);
  c.drawText("glide", text(9, ui::FontWeight::semibold, kText), {columnX(4) + 4, glideY - 7, 60, 14});

  // The lanes: two gates, the first one's step set to legato.
  const char* names[] = {"GATE", "HOLD/LEGATO"};
  for (int row = 0; row < 2; ++row) {
    const double y = roll.maxY() + 16 + row * 34;
    c.drawText(names[row], text(9, ui::FontWeight::semibold, kMuted), {steps.x + 10, y, 84, 22});
    for (int i = 0; i < 8; ++i) {
      const Rect cell{columnX(i) + 1, y, cellW - 2, 22};
      c.fillRect(cell, kBackground);
      c.strokeRect(cell, kBorder, ui::StrokeStyle::inside(1));
      // Gates are set at columns 1 and 3, matching the two notes' starts in the roll. The legato
      // mark is drawn on the first gate's column only.
      if (row == 0 && (i == 1 || i == 3)) c.fillRect(cell.inset(4, 4), kAccent);
      if (row == 1 && i == 1) {
        c.fillRect(cell.inset(2, 2), kAccent.opacity(0.25));
        ui::Path arc;
        arc.moveTo({cell.x + 4, cell.maxY() - 6}).quadTo({cell.center().x, cell.y - 2}, {cell.maxX() - 4, cell.maxY() - 6});
        c.stroke(arc, kText, ui::StrokeStyle::centered(1.8, ui::LineCap::round));
      }
    }
  }
  // columnX(0.5) with a width of two cells centres the label on cell 1, under its legato mark.
  c.drawText("legato", text(9, ui::FontWeight::semibold, kText), {columnX(0.5), roll.maxY() + 16 + 34 + 24, cellW * 2, 12},
             ui::TextAlignment::center);

  // The instrument's settings that make the slide.
  const Rect instrument{314, 14, 92, 212};
  box(c, instrument);
  title(c, "Instrument", {instrument.x, instrument.y + 8, instrument.width, 16});
  const char* switches[] = {"MONO", "LEGATO"};
  // Both switches are drawn in the on style, since the slide needs mono and legato together.
  for (int i = 0; i < 2; ++i) {
    const Rect pill{instrument.x + 10, instrument.y + 36 + i * 34, instrument.width - 20, 24};
    c.fillRoundedRect(pill, 12, kAccent.opacity(0.25));
    c.strokeRoundedRect(pill, 12, kAccent, ui::StrokeStyle::inside(1));
    c.drawText(switches[i], text(10, ui::FontWeight::bold, kText), pill, ui::TextAlignment::center);
  }
  knob(c, {instrument.center().x, instrument.y + 146}, 18, 0.55, kAccent);
  c.drawText("Portamento", text(9, ui::FontWeight::semibold, kText), {instrument.x, instrument.y + 170, instrument.width, 14},
             ui::TextAlignment::center);
  c.drawText("time", text(9, ui::FontWeight::medium, kMuted), {instrument.x, instrument.y + 184, instrument.width, 14},
             ui::TextAlignment::center);
}

bool writePicture(const fs::path& file, const std::function<void(ui::Canvas&)>& draw) {
  // The surface is sized in pixels, and canvas.scale lets every draw function work in points.
  const int w = static_cast<int>(kWidth * kPixelScale);
  const int h = static_cast<int>(kHeight * kPixelScale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  {
    // The Canvas sits in its own block so it is destroyed before cairo_destroy releases cr.
    ui::Canvas canvas(cr);
    canvas.scale(kPixelScale, kPixelScale);
    canvas.fillRect({0, 0, kWidth, kHeight}, kBackground);
    draw(canvas);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // The PNG is written under a temporary name and moved to file only after the whole write
  // succeeded. A failed write or a failed rename both report and return false.
  const fs::path temporary = file.string() + ".tmp";
  const bool written = cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  std::error_code error;
  if (written) fs::rename(temporary, file, error);
  if (!written || error) {
    std::fprintf(stderr, "kep-help-pictures: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace
}  // namespace kep

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kep-help-pictures <Resources folder> <fonts folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code error;
  // An error creating the folder is not reported here; it surfaces when the first picture fails to
  // write.
  std::filesystem::create_directories(out, error);
  if (kep::ui::FontLibrary::shared().registerFolder(argv[2]) == 0) {
    std::fprintf(stderr, "kep-help-pictures: no fonts in %s\n", argv[2]);
    return 1;
  }
  // && stops at the first picture that fails, so the later ones are not drawn.
  const bool ok = kep::writePicture(out / "1_midi.png", kep::drawChannels) &&
                  kep::writePicture(out / "2_cc.png", kep::drawControllers) &&
                  kep::writePicture(out / "3_slide.png", kep::drawSlide);
  return ok ? 0 : 1;
}
