/*
 * Turns bytes or files into Images through decodeImage, mapping its status and format to one
 * user-facing message in an optional error string. It also wraps existing cairo surfaces. Every
 * failure returns an empty Image.
 */
#include "ui/Image.h"

#include <cairo.h>
#include <fstream>
#include <vector>

#include "ui/ImageDecoder.h"

namespace kep::ui {

namespace {

// A null error pointer means the caller wants no message.
void fail(std::string* error, const char* message) {
    if (error) *error = message;
}

} // namespace

Image Image::decode(std::span<const uint8_t> bytes, std::string* error) {
    DecodedImage decoded = decodeImage(bytes);
    if (decoded.status == DecodedImage::Status::decoded) return decoded.image;
    using Format = DecodedImage::Format;
    // Unrecognised bytes always get the format message. Otherwise size is reported before damage,
    // and the damage message names the format.
    if (decoded.format == Format::unknown) fail(error, "The file is not a PNG or JPEG picture.");
    else if (decoded.status == DecodedImage::Status::tooLarge) fail(error, "The picture is too large.");
    else fail(error, decoded.format == Format::png ? "The PNG file is damaged." : "The JPEG file is damaged.");
    return {};
}

Image Image::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fail(error, "The picture could not be read.");
        return {};
    }
    // Seeking to the end measures the file. A failed tellg gives -1, which the check below
    // rejects.
    in.seekg(0, std::ios::end);
    const auto length = static_cast<int64_t>(in.tellg());
    // Compressed pictures are far smaller than their pixels; a larger file is not one we would draw.
    if (length < 0 || length > kMaxPixels * 4) {
        fail(error, "The picture is too large.");
        return {};
    }
    in.seekg(0);
    // A short read leaves the stream failed and is reported as unreadable.
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    in.read(reinterpret_cast<char*>(bytes.data()), length);
    if (!in) {
        fail(error, "The picture could not be read.");
        return {};
    }
    return decode(bytes, error);
}

// The Image takes its own reference and releases it when its last copy goes, so the caller still
// releases its own.
Image Image::fromSurface(cairo_surface_t* surface) {
    Image image;
    if (surface) image.surface_.reset(cairo_surface_reference(surface), cairo_surface_destroy);
    return image;
}

int Image::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Image::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }
// 200x100 pixels at scale 2 give 100x50 points; a null image gives 0x0.
Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

} // namespace kep::ui
