#pragma once

#include "KepSampleEditor/Theme/KepThemeImage.h"
#include "ui/Image.h"

#include <optional>

namespace kep {

// Largest accepted picture side in pixels; an 8192 x 8192 bitmap takes 256 MiB.
inline constexpr int kMaxThemeImageSide = 8192;

// Decodes a theme's PNG or JPEG picture into an sRGB ARGB32 bitmap (premultiplied alpha). The size is read from the
// header first: pictures outside 1..8192 pixels per side are refused before any pixel is decoded.
// Refusals are logged to stderr with the prefix "[KepBackgroundImage]".
std::optional<ui::Image> decodeThemeImage(const std::optional<KepThemeImage>& image);

// A copy of a picture drawn into a fresh ARGB32 bitmap of the same pixel size; nothing when the
// bitmap cannot be made.
std::optional<ui::Image> redrawImageInSRGB(const ui::Image& image);

// Where the background picture lies on a canvas, in canvas points: it spans the canvas width at
// its own proportions, centred vertically when taller than the canvas and at the top otherwise.
// The caller clips to the canvas.
struct KepBackgroundImageFrame {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;

  bool operator==(const KepBackgroundImageFrame&) const = default;
};

KepBackgroundImageFrame backgroundImageFrame(int pixelWidth, int pixelHeight, double canvasWidth,
                                             double canvasHeight);

} // namespace kep
