#pragma once
// A decoded picture (PNG or JPEG), decoded once and shared by every view that draws it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "ui/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kep::ui {

class Image {
public:
    // Pictures larger than this are refused before their pixels are decoded.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = 50'000'000;

    Image() = default;

    // PNG or JPEG, recognised by their signatures. On failure the result is empty and `error`
    // (when given) says why.
    static Image decode(std::span<const uint8_t> bytes, std::string* error = nullptr);
    static Image load(const std::filesystem::path& file, std::string* error = nullptr);
    // Wraps an ARGB32 cairo surface; takes a reference of its own.
    static Image fromSurface(cairo_surface_t* surface);

    bool isNull() const { return !surface_; }
    explicit operator bool() const { return !isNull(); }
    int pixelWidth() const;
    int pixelHeight() const;
    // Size in points: pixels divided by the image's own scale (2 for pictures made for dense screens).
    Size size() const;
    double scale() const { return scale_; }
    void setScale(double s) { scale_ = s > 0 ? s : 1; }

    cairo_surface_t* surface() const { return surface_.get(); }

private:
    std::shared_ptr<cairo_surface_t> surface_;
    double scale_ = 1;
};

} // namespace kep::ui
