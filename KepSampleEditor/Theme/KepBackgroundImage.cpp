#include "KepSampleEditor/Theme/KepBackgroundImage.h"

#include <cairo.h>
#include <png.h>

// libjpeg's header needs the standard types declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace kep {
namespace {

enum class DecodeStatus { decoded, notAnImage, tooLarge, failed };

struct DecodeResult {
  DecodeStatus status = DecodeStatus::notAnImage;
  cairo_surface_t* surface = nullptr;  // one reference, when decoded
  unsigned long width = 0;
  unsigned long height = 0;
};

bool acceptedSize(unsigned long width, unsigned long height) {
  return width >= 1 && height >= 1 && width <= static_cast<unsigned long>(kMaxThemeImageSide) &&
         height <= static_cast<unsigned long>(kMaxThemeImageSide);
}

cairo_surface_t* makeBitmap(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

// Hands one reference of a finished bitmap over to an image.
std::optional<ui::Image> adoptBitmap(cairo_surface_t* surface) {
  ui::Image image = ui::Image::fromSurface(surface);
  cairo_surface_destroy(surface);
  if (!image) return std::nullopt;
  return image;
}

// ---- PNG (libpng's simplified reader: no longjmp, gamma handled, output in sRGB) ----

bool isPNG(const uint8_t* data, size_t size) {
  static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

DecodeResult decodePNG(const uint8_t* data, size_t size) {
  DecodeResult result;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return result;
  result.width = image.width;
  result.height = image.height;
  if (!acceptedSize(result.width, result.height)) {
    png_image_free(&image);
    result.status = DecodeStatus::tooLarge;
    return result;
  }
  // Sixteen-bit files without colour information are sRGB in practice, as everywhere else.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

  cairo_surface_t* surface = makeBitmap(static_cast<int>(image.width),
                                        static_cast<int>(image.height));
  if (surface == nullptr) {
    png_image_free(&image);
    result.status = DecodeStatus::failed;
    return result;
  }
  cairo_surface_flush(surface);
  uint8_t* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (!png_image_finish_read(&image, nullptr, pixels, stride, nullptr)) {
    png_image_free(&image);
    cairo_surface_destroy(surface);
    result.status = DecodeStatus::failed;
    return result;
  }
  // The reader gives straight alpha; cairo bitmaps hold premultiplied alpha.
  const int alphaIndex = std::endian::native == std::endian::little ? 3 : 0;
  for (unsigned long y = 0; y < result.height; ++y) {
    uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (unsigned long x = 0; x < result.width; ++x) {
      uint8_t* pixel = row + x * 4;
      const unsigned alpha = pixel[alphaIndex];
      if (alpha == 255) continue;
      for (int c = 0; c < 4; ++c) {
        if (c != alphaIndex) pixel[c] = static_cast<uint8_t>((pixel[c] * alpha + 127) / 255);
      }
    }
  }
  cairo_surface_mark_dirty(surface);
  result.status = DecodeStatus::decoded;
  result.surface = surface;
  return result;
}

// ---- JPEG (libjpeg reports fatal errors by longjmp: only plain data lives in this frame) ----

bool isJPEG(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void jpegFatal(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Damaged scans only produce warnings; they are no news for the user.
void jpegSilent(j_common_ptr) {}

void storeCMYKRow(const uint8_t* cmyk, uint8_t* out, unsigned long width, bool inverted) {
  const bool little = std::endian::native == std::endian::little;
  for (unsigned long x = 0; x < width; ++x) {
    unsigned c = cmyk[x * 4], m = cmyk[x * 4 + 1], y = cmyk[x * 4 + 2], k = cmyk[x * 4 + 3];
    // Files from the common editors store the inks inverted (Adobe marker).
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    const auto red = static_cast<uint8_t>((c * k + 127) / 255);
    const auto green = static_cast<uint8_t>((m * k + 127) / 255);
    const auto blue = static_cast<uint8_t>((y * k + 127) / 255);
    uint8_t* pixel = out + x * 4;
    if (little) {
      pixel[0] = blue, pixel[1] = green, pixel[2] = red, pixel[3] = 255;
    } else {
      pixel[0] = 255, pixel[1] = red, pixel[2] = green, pixel[3] = blue;
    }
  }
}

DecodeResult decodeJPEG(const uint8_t* data, size_t size) {
  DecodeResult result;
  jpeg_decompress_struct info;
  JpegErrorManager errors;
  cairo_surface_t* volatile surface = nullptr;
  uint8_t* volatile cmykRow = nullptr;
  volatile bool headerRead = false;

  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = jpegFatal;
  errors.base.output_message = jpegSilent;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    if (surface != nullptr) cairo_surface_destroy(surface);
    std::free(cmykRow);
    result.status = headerRead ? DecodeStatus::failed : DecodeStatus::notAnImage;
    return result;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<uint8_t*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  headerRead = true;
  result.width = info.image_width;
  result.height = info.image_height;
  if (!acceptedSize(result.width, result.height)) {
    jpeg_destroy_decompress(&info);
    result.status = DecodeStatus::tooLarge;
    return result;
  }

  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (cmyk) {
    info.out_color_space = JCS_CMYK;
  } else {
    info.out_color_space =
        std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
  }
  jpeg_start_decompress(&info);
  if (info.output_width != result.width || info.output_height != result.height) {
    jpeg_destroy_decompress(&info);
    result.status = DecodeStatus::failed;
    return result;
  }
  surface = makeBitmap(static_cast<int>(result.width), static_cast<int>(result.height));
  if (surface == nullptr) {
    jpeg_destroy_decompress(&info);
    result.status = DecodeStatus::failed;
    return result;
  }
  if (cmyk) {
    cmykRow = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(result.width) * 4));
    if (cmykRow == nullptr) {
      jpeg_destroy_decompress(&info);
      cairo_surface_destroy(surface);
      result.status = DecodeStatus::failed;
      return result;
    }
  }
  cairo_surface_flush(surface);
  uint8_t* pixels = cairo_image_surface_get_data(surface);
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  while (info.output_scanline < info.output_height) {
    uint8_t* target = pixels + static_cast<size_t>(info.output_scanline) * stride;
    JSAMPROW row = cmyk ? cmykRow : target;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    if (cmyk) storeCMYKRow(cmykRow, target, result.width, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::free(cmykRow);
  cairo_surface_mark_dirty(surface);
  result.status = DecodeStatus::decoded;
  result.surface = surface;
  return result;
}

} // namespace

std::optional<ui::Image> decodeThemeImage(const std::optional<KepThemeImage>& image) {
  if (!image) return std::nullopt;
  const uint8_t* data = image->data.data();
  const size_t size = image->data.size();

  // The container is recognised from the bytes, whatever the data URI claimed.
  DecodeResult result;
  if (isPNG(data, size)) {
    result = decodePNG(data, size);
  } else if (isJPEG(data, size)) {
    result = decodeJPEG(data, size);
  }

  switch (result.status) {
    case DecodeStatus::notAnImage:
      std::cerr << "[KepBackgroundImage] theme image is not a decodable " << image->mimeType
                << std::endl;
      return std::nullopt;
    case DecodeStatus::tooLarge:
      std::cerr << "[KepBackgroundImage] theme image " << result.width << "x" << result.height
                << " rejected (max " << kMaxThemeImageSide << " px per side)" << std::endl;
      return std::nullopt;
    case DecodeStatus::failed:
      return std::nullopt;
    case DecodeStatus::decoded:
      break;
  }
  // The decoders write straight into the final sRGB ARGB32 form, so no further redraw is needed.
  return adoptBitmap(result.surface);
}

std::optional<ui::Image> redrawImageInSRGB(const ui::Image& image) {
  if (!image) return std::nullopt;
  cairo_surface_t* target = makeBitmap(image.pixelWidth(), image.pixelHeight());
  if (target == nullptr) return std::nullopt;
  cairo_t* context = cairo_create(target);
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(context, image.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_BEST);
  cairo_paint(context);
  const bool ok = cairo_status(context) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(context);
  cairo_surface_flush(target);
  if (!ok) {
    cairo_surface_destroy(target);
    return std::nullopt;
  }
  return adoptBitmap(target);
}

KepBackgroundImageFrame backgroundImageFrame(int pixelWidth, int pixelHeight, double canvasWidth,
                                             double canvasHeight) {
  KepBackgroundImageFrame frame;
  frame.width = canvasWidth;
  frame.height = pixelWidth > 0 ? static_cast<double>(pixelHeight) * canvasWidth /
                                      static_cast<double>(pixelWidth)
                                : 0.0;
  frame.y = frame.height > canvasHeight ? (canvasHeight - frame.height) / 2.0 : 0.0;
  return frame;
}

} // namespace kep
