/*
 * Turns a theme's picture bytes into a bitmap and places it on a canvas. decodeThemeImage passes
 * the bytes to the UI decoder with a per-side limit and a pixel-count limit, and maps each decoder
 * status to an image or to nothing. redrawImageInSRGB copies an image into a new ARGB32 bitmap
 * through cairo. backgroundImageFrame is plain arithmetic, and the three share no state.
 */
#include "KepSampleEditor/Theme/KepBackgroundImage.h"

#include <cairo.h>

#include <iostream>

#include "ui/ImageDecoder.h"

namespace kep {
namespace {

// On failure the surface is destroyed and nullptr returned, so callers test one value instead of a
// cairo status.
cairo_surface_t* makeBitmap(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

} // namespace

std::optional<ui::Image> decodeThemeImage(const std::optional<KepThemeImage>& image) {
  if (!image) return std::nullopt;
  // The pixel-count limit is 8192 × 8192 = 67,108,864.
  const ui::DecodedImage result =
      ui::decodeImage(image->data, ui::ImageLimits{kMaxThemeImageSide, int64_t{kMaxThemeImageSide} * kMaxThemeImageSide});
  switch (result.status) {
    case ui::DecodedImage::Status::notAnImage:
      std::cerr << "[KepBackgroundImage] theme image is not a decodable " << image->mimeType << std::endl;
      return std::nullopt;
    case ui::DecodedImage::Status::tooLarge:
      std::cerr << "[KepBackgroundImage] theme image " << result.width << "x" << result.height
                << " rejected (max " << kMaxThemeImageSide << " px per side)" << std::endl;
      return std::nullopt;
    case ui::DecodedImage::Status::damaged:
      return std::nullopt;
    case ui::DecodedImage::Status::decoded:
      break;
  }
  // The decoder writes straight into the final sRGB ARGB32 form, so no further redraw is needed.
  return result.image;
}

std::optional<ui::Image> redrawImageInSRGB(const ui::Image& image) {
  if (!image) return std::nullopt;
  cairo_surface_t* target = makeBitmap(image.pixelWidth(), image.pixelHeight());
  if (target == nullptr) return std::nullopt;
  cairo_t* context = cairo_create(target);
  // SOURCE replaces each target pixel, alpha included, rather than blending the copy over the new
  // transparent bitmap.
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(context, image.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_BEST);
  cairo_paint(context);
  // The drawing status has to be read while the context still exists.
  const bool ok = cairo_status(context) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(context);
  cairo_surface_flush(target);
  if (!ok) {
    cairo_surface_destroy(target);
    return std::nullopt;
  }
  ui::Image redrawn = ui::Image::fromSurface(target);
  cairo_surface_destroy(target);
  if (!redrawn) return std::nullopt;
  return redrawn;
}

KepBackgroundImageFrame backgroundImageFrame(int pixelWidth, int pixelHeight, double canvasWidth,
                                             double canvasHeight) {
  KepBackgroundImageFrame frame;
  frame.width = canvasWidth;
  // 1000×500 pixels on a 400-point-wide canvas gives height 200; a pixel width of 0 or less gives
  // 0.
  frame.height = pixelWidth > 0 ? static_cast<double>(pixelHeight) * canvasWidth /
                                      static_cast<double>(pixelWidth)
                                : 0.0;
  // Height 800 on a 300-point canvas gives y = -250, centring the overflow; x stays 0.
  frame.y = frame.height > canvasHeight ? (canvasHeight - frame.height) / 2.0 : 0.0;
  return frame;
}

} // namespace kep
