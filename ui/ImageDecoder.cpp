/*
 * Decodes PNG and JPEG bytes into premultiplied ARGB32 cairo surfaces wrapped in an Image,
 * recognising the format by its leading bytes. Both decoders check width and height against the
 * limits before any pixel memory is allocated, and they record the dimensions they found. Results
 * are reported as decoded, tooLarge, damaged or, for a JPEG whose header fails, notAnImage.
 * makeBitmap allocates each bitmap and the decoder fills it in place through the surface's data
 * pointer. adoptBitmap then sets the status to decoded only if wrapping the surface succeeded.
 */
#include "ui/ImageDecoder.h"

#include <cairo.h>
#include <png.h>

// libjpeg's header needs the standard types declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace kep::ui {
namespace {

using Status = DecodedImage::Status;

// Zero sides are refused, and the product is taken in 64 bits. With limits of 16384 a side and 50
// million pixels, 10000x6000 passes the side checks but fails at 60 million pixels.
bool acceptedSize(uint32_t width, uint32_t height, const ImageLimits& limits) {
    const auto side = static_cast<uint32_t>(limits.maxSide);
    return width >= 1 && height >= 1 && width <= side && height <= side &&
           static_cast<int64_t>(width) * height <= limits.maxPixels;
}

// Cairo reports failure with an error-state surface rather than null, so that surface is destroyed
// and null returned.
cairo_surface_t* makeBitmap(uint32_t width, uint32_t height) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Hands the one reference of a finished bitmap over to the result.
void adoptBitmap(DecodedImage& result, cairo_surface_t* surface) {
    // mark_dirty tells cairo its pixels were written directly. fromSurface takes its own
    // reference, so the local one is dropped.
    cairo_surface_mark_dirty(surface);
    result.image = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    result.status = result.image ? Status::decoded : Status::damaged;
}

// ---- PNG (libpng's simplified reader: no longjmp, gamma handled, output in sRGB) ----

bool isPNG(std::span<const uint8_t> b) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), signature, 8) == 0;
}

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

void decodePNG(std::span<const uint8_t> bytes, const ImageLimits& limits, DecodedImage& result) {
    // The header chunk comes first: its size is judged before the reader looks any further.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        // The width and height sit at bytes 16 and 20, after the 8-byte signature, 4-byte chunk
        // length and 4-byte type. Files without IHDR there go on to libpng, whose header is
        // checked again below.
        const uint32_t width = bigEndian32(bytes.data() + 16), height = bigEndian32(bytes.data() + 20);
        if (!acceptedSize(width, height, limits)) {
            result.width = width;
            result.height = height;
            result.status = Status::tooLarge;
            return;
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return;
    result.width = image.width;
    result.height = image.height;
    if (!acceptedSize(image.width, image.height, limits)) {
        png_image_free(&image);
        result.status = Status::tooLarge;
        return;
    }
    // Sixteen-bit files without colour information are sRGB in practice, as everywhere else.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // BGRA bytes on little-endian and ARGB bytes on big-endian both match cairo's native 32-bit
    // ARGB word.
    image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

    // Set before allocation so that every later early return reports damage.
    result.status = Status::damaged;
    cairo_surface_t* surface = makeBitmap(image.width, image.height);
    if (surface == nullptr) {
        png_image_free(&image);
        return;
    }
    cairo_surface_flush(surface);
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are written at cairo's stride, which can exceed width times 4.
    if (!png_image_finish_read(&image, nullptr, pixels, stride, nullptr)) {
        png_image_free(&image);
        cairo_surface_destroy(surface);
        return;
    }
    // The reader gives straight alpha; cairo bitmaps hold premultiplied alpha.
    const int alphaIndex = std::endian::native == std::endian::little ? 3 : 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (uint32_t x = 0; x < image.width; ++x) {
            uint8_t* pixel = row + static_cast<size_t>(x) * 4;
            const unsigned alpha = pixel[alphaIndex];
            // Opaque pixels are unchanged by premultiplying. Adding 127 rounds: channel 200 at
            // alpha 128 gives 25727 / 255 = 100.
            if (alpha == 255) continue;
            for (int c = 0; c < 4; ++c) {
                if (c != alphaIndex) pixel[c] = static_cast<uint8_t>((pixel[c] * alpha + 127) / 255);
            }
        }
    }
    adoptBitmap(result, surface);
}

// ---- JPEG (libjpeg reports fatal errors by longjmp: only plain data lives in this frame) ----

bool isJPEG(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// jpegFatal reaches the jump buffer by casting info->err, which works only while base stays the
// first member.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jpegFatal(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1); }

// Damaged scans only produce warnings; they are no news for the user.
void jpegSilent(j_common_ptr) {}

// Each pixel becomes opaque RGB, each channel being its ink value times the key, in cairo's byte
// order. After the optional inversion, c 255 and k 128 give red 32767 / 255 = 128.
void storeCMYKRow(const uint8_t* cmyk, uint8_t* out, uint32_t width, bool inverted) {
    const bool little = std::endian::native == std::endian::little;
    for (uint32_t x = 0; x < width; ++x) {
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
        uint8_t* pixel = out + static_cast<size_t>(x) * 4;
        if (little) {
            pixel[0] = blue, pixel[1] = green, pixel[2] = red, pixel[3] = 255;
        } else {
            pixel[0] = 255, pixel[1] = red, pixel[2] = green, pixel[3] = blue;
        }
    }
}

// Locals changed after setjmp are volatile, so their values survive the longjmp. A fatal error
// before the header is read counts as not an image, and one after it as damage. The handler frees
// whichever of the surface and row buffer exist.
void decodeJPEG(std::span<const uint8_t> bytes, const ImageLimits& limits, DecodedImage& result) {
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
        result.status = headerRead ? Status::damaged : Status::notAnImage;
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // TRUE makes a stream with no image in it a fatal error instead of a return code.
    jpeg_read_header(&info, TRUE);
    headerRead = true;
    result.width = info.image_width;
    result.height = info.image_height;
    if (!acceptedSize(result.width, result.height, limits)) {
        jpeg_destroy_decompress(&info);
        result.status = Status::tooLarge;
        return;
    }

    // CMYK and YCCK are read as CMYK and converted a row at a time. Other colour spaces are
    // requested directly in cairo's byte order through libjpeg's extended colour spaces.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        info.out_color_space = JCS_CMYK;
    } else {
        info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    }
    jpeg_start_decompress(&info);
    result.status = Status::damaged;
    // Rows are written only into a bitmap of exactly the size read from the header.
    if (info.output_width != result.width || info.output_height != result.height) {
        jpeg_destroy_decompress(&info);
        return;
    }
    surface = makeBitmap(result.width, result.height);
    if (surface == nullptr) {
        jpeg_destroy_decompress(&info);
        return;
    }
    if (cmyk) {
        cmykRow = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(result.width) * 4));
        if (cmykRow == nullptr) {
            jpeg_destroy_decompress(&info);
            cairo_surface_destroy(surface);
            return;
        }
    }
    cairo_surface_flush(surface);
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    // When a scanline read returns no row the loop stops. Rows not reached stay as the bitmap was
    // created, and the image still counts as decoded.
    while (info.output_scanline < info.output_height) {
        uint8_t* target = pixels + static_cast<size_t>(info.output_scanline) * stride;
        JSAMPROW row = cmyk ? cmykRow : target;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        // An Adobe marker selects the inverted ink convention.
        if (cmyk) storeCMYKRow(cmykRow, target, result.width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(cmykRow);
    adoptBitmap(result, surface);
}

} // namespace

DecodedImage decodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits) {
    DecodedImage result;
    // The container is recognised from the bytes, whatever a file name or data URI claimed.
    if (isPNG(bytes)) {
        result.format = DecodedImage::Format::png;
        decodePNG(bytes, limits, result);
    } else if (isJPEG(bytes)) {
        result.format = DecodedImage::Format::jpeg;
        decodeJPEG(bytes, limits, result);
    }
    return result;
}

} // namespace kep::ui
