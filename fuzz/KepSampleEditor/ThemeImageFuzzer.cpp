// Theme pictures are decoded from bytes that any theme file may carry.
#include "KepSampleEditor/Theme/KepBackgroundImage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kep::KepThemeImage image{std::vector<uint8_t>(data, data + size), "image/png"};
  const auto decoded = kep::decodeThemeImage(image);
  if (decoded && (decoded->width() < 1 || decoded->width() > kep::kMaxThemeImageSide ||
                  decoded->height() < 1 || decoded->height() > kep::kMaxThemeImageSide)) {
    std::abort();
  }
  return 0;
}
