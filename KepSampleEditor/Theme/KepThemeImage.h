#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kep {

// A theme's background picture as stored in the theme file: the encoded bytes and their MIME type
// ("image/png" or "image/jpeg"). Decoding happens only when the theme is applied.
struct KepThemeImage {
  std::vector<uint8_t> data;
  std::string mimeType;

  bool operator==(const KepThemeImage&) const = default;
};

} // namespace kep
