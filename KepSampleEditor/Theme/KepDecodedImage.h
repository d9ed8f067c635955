#pragma once

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace kep {

// A decoded theme picture: a cairo ARGB32 image surface (premultiplied alpha, 32-bit native-endian
// pixels, sRGB). Immutable once made; copies share the surface.
class KepDecodedImage {
public:
  // Takes over one reference of an image surface; nullptr or a surface in an error state gives an
  // empty image.
  static KepDecodedImage adopt(cairo_surface_t* surface);

  KepDecodedImage() = default;

  explicit operator bool() const { return surface_ != nullptr; }
  cairo_surface_t* surface() const { return surface_.get(); }
  int width() const;   // pixels
  int height() const;  // pixels

  // Same surface (decoded images are compared by identity, never pixel by pixel).
  bool operator==(const KepDecodedImage& other) const { return surface_ == other.surface_; }

private:
  std::shared_ptr<cairo_surface_t> surface_;
};

} // namespace kep
