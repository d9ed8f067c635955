#pragma once
// PNG and JPEG bytes to an sRGB ARGB32 bitmap with premultiplied alpha, the one decoder every picture
// of both editors goes through. The size is read from the header first: a picture outside the limits
// is refused before any pixel memory is taken.

#include <cstdint>
#include <span>

#include "ui/Image.h"

namespace kep::ui {

struct ImageLimits {
    int maxSide = Image::kMaxSide;
    int64_t maxPixels = Image::kMaxPixels;
};

struct DecodedImage {
    enum class Format { unknown, png, jpeg };
    enum class Status { decoded, notAnImage, tooLarge, damaged };

    Format format = Format::unknown;  // recognised from the bytes' signature
    Status status = Status::notAnImage;
    Image image;                      // set only when decoded
    uint32_t width = 0;               // from the header, once it could be read
    uint32_t height = 0;
};

DecodedImage decodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits = {});

} // namespace kep::ui
