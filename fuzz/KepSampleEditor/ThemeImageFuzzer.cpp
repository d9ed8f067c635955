// Theme pictures are decoded from bytes that any theme file may carry.
#include "KepSampleEditor/Theme/KepBackgroundImage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kep::KepThemeImage image{std::vector<uint8_t>(data, data + size), "image/png"};
  const auto decoded = kep::decodeThemeImage(image);
  if (decoded && (decoded->pixelWidth() < 1 || decoded->pixelWidth() > kep::kMaxThemeImageSide ||
                  decoded->pixelHeight() < 1 || decoded->pixelHeight() > kep::kMaxThemeImageSide)) {
    std::abort();
  }
  return 0;
}
