/*
 * Owns a cairo image surface through a shared pointer whose deleter is cairo_surface_destroy, so
 * the last copy destroys it; an empty image reports 0 by 0.
 */
#include "KepSampleEditor/Theme/KepDecodedImage.h"

#include <cairo.h>

namespace kep {

KepDecodedImage KepDecodedImage::adopt(cairo_surface_t* surface) {
  KepDecodedImage image;
  if (surface == nullptr) return image;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return image;
  }
  image.surface_ = std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
  return image;
}

int KepDecodedImage::width() const {
  return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0;
}

int KepDecodedImage::height() const {
  return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0;
}

} // namespace kep
