#include "ui/Image.h"

#include <cairo.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

namespace kep::ui {

namespace {

void fail(std::string* error, const char* message) {
    if (error) *error = message;
}

bool isPng(std::span<const uint8_t> b) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool isJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

bool sizeAllowed(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= Image::kMaxSide && h <= Image::kMaxSide && w * h <= Image::kMaxPixels;
}

struct PngReader {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decodePng(std::span<const uint8_t> bytes, std::string* error) {
    // The header chunk comes first: check the dimensions before any pixel memory is taken.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        fail(error, "The PNG file is damaged.");
        return nullptr;
    }
    auto be32 = [&](size_t at) {
        return static_cast<int64_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    };
    if (!sizeAllowed(be32(16), be32(20))) {
        fail(error, "The picture is too large.");
        return nullptr;
    }
    PngReader reader{bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &reader);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        fail(error, "The PNG file is damaged.");
        return nullptr;
    }
    return s;
}

struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}
void jpegNoOutput(j_common_ptr) {}

// Plain C state only between setjmp and the decoder's calls, so a jump skips no destructor.
cairo_surface_t* decodeJpeg(std::span<const uint8_t> bytes, std::string* error) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpegErrorExit;
    err.base.emit_message = jpegSilence;
    err.base.output_message = jpegNoOutput;
    cairo_surface_t* volatile surface = nullptr;
    unsigned char* volatile cmykRow = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        std::free(cmykRow);
        fail(error, "The JPEG file is damaged.");
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 14, 0xffff);
    jpeg_read_header(&info, TRUE);
    if (!sizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        fail(error, "The picture is too large.");
        return nullptr;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Pictures written by desktop publishing programs store CMYK inverted; they mark it with an Adobe marker.
    bool invertedCmyk = false;
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 14 && m->data_length >= 5 && std::memcmp(m->data, "Adobe", 5) == 0) invertedCmyk = true;
    }
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) longjmp(err.jump, 1);
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (cmyk) cmykRow = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * 4));
    while (info.output_scanline < info.output_height) {
        unsigned char* row = pixels + static_cast<size_t>(info.output_scanline) * stride;
        if (!cmyk) {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&info, rows, 1);
            continue;
        }
        JSAMPROW rows[1] = {cmykRow};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < w; ++x) {
            int c = cmykRow[x * 4], m = cmykRow[x * 4 + 1], y = cmykRow[x * 4 + 2], k = cmykRow[x * 4 + 3];
            if (!invertedCmyk) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            row[x * 4 + 0] = static_cast<unsigned char>(y * k / 255);
            row[x * 4 + 1] = static_cast<unsigned char>(m * k / 255);
            row[x * 4 + 2] = static_cast<unsigned char>(c * k / 255);
            row[x * 4 + 3] = 0xff;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(cmykRow);
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

Image Image::decode(std::span<const uint8_t> bytes, std::string* error) {
    cairo_surface_t* s = nullptr;
    if (isPng(bytes)) s = decodePng(bytes, error);
    else if (isJpeg(bytes)) s = decodeJpeg(bytes, error);
    else fail(error, "The file is not a PNG or JPEG picture.");
    Image image;
    if (s) image.surface_.reset(s, cairo_surface_destroy);
    return image;
}

Image Image::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fail(error, "The picture could not be read.");
        return {};
    }
    in.seekg(0, std::ios::end);
    const auto length = static_cast<int64_t>(in.tellg());
    // Compressed pictures are far smaller than their pixels; a larger file is not one we would draw.
    if (length < 0 || length > kMaxPixels * 4) {
        fail(error, "The picture is too large.");
        return {};
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    in.read(reinterpret_cast<char*>(bytes.data()), length);
    if (!in) {
        fail(error, "The picture could not be read.");
        return {};
    }
    return decode(bytes, error);
}

Image Image::fromSurface(cairo_surface_t* surface) {
    Image image;
    if (surface) image.surface_.reset(cairo_surface_reference(surface), cairo_surface_destroy);
    return image;
}

int Image::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Image::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }
Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

} // namespace kep::ui
