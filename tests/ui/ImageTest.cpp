// Pictures decoded once from PNG and JPEG bytes, refused when damaged or too large, and drawn
// scaled; numbers written the same way whatever the process's locale.

#include <gtest/gtest.h>

#include <clocale>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/ManualRunLoop.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/Canvas.h"
#include "ui/HeadlessWindow.h"
#include "ui/ImageView.h"
#include "ui/NumberFormat.h"

namespace kep::ui {
namespace {

using test::nearlyEqual;

// A w x h picture: left half red, right half blue.
std::vector<uint8_t> makePng(int w, int h) {
    // Draws into a Cairo ARGB32 surface and streams it out as PNG bytes, so no file is ever
    // written; with an odd width the colour boundary falls inside a pixel column.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, w / 2.0, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, w / 2.0, 0, w / 2.0, h);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::vector<uint8_t> bytes;
    // Cairo may hand the PNG over in several chunks, so the callback appends each one to the
    // vector passed in as the closure; returning success every time lets the whole stream through.
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<uint8_t>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    // The surface can be destroyed here because its encoded bytes have already been copied into
    // bytes.
    cairo_surface_destroy(s);
    return bytes;
}

// Encodes the same red and blue halves as makePng, but as an RGB JPEG at quality 95, so decoded
// colours only approximately match the input.
std::vector<uint8_t> makeJpeg(int w, int h) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer, libjpeg allocates and grows the memory itself; buffer and size hold the
    // finished data only after jpeg_finish_compress, which is why the copy comes later.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space and component count have to be
    // set before it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Every row of the picture is identical, so one row is built once and written for each
    // scanline.
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        // Integer division decides the split: for w = 64, columns 0 to 31 are red and columns 32
        // to 63 are blue.
        const bool left = x < w / 2;
        row[x * 3] = left ? 255 : 0;
        row[x * 3 + 1] = 0;
        row[x * 3 + 2] = left ? 0 : 255;
    }
    // Each jpeg_write_scanlines call here writes one row and advances next_scanline, so the loop
    // runs image_height times.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    // The destination buffer was allocated by libjpeg, not by the vector, so it is released with
    // std::free once its bytes are copied.
    std::free(buffer);
    return bytes;
}

TEST(ImageTest, DecodesPngAndJpeg) {
    // Both formats go through the same decoder and the same expectations, 64 x 32 pixels each.
    for (const auto& bytes : {makePng(64, 32), makeJpeg(64, 32)}) {
        std::string error;
        Image image = Image::decode(bytes, &error);
        ASSERT_FALSE(image.isNull()) << error;
        EXPECT_EQ(image.pixelWidth(), 64);
        EXPECT_EQ(image.pixelHeight(), 32);
        EXPECT_EQ(image.size(), (Size{64, 32}));
        // Scale changes only the logical size: 64 x 32 pixels at scale 2 report a size of 32 x 16,
        // while the pixel dimensions stay the same.
        image.setScale(2);
        EXPECT_EQ(image.size(), (Size{32, 16}));
    }
}

TEST(ImageTest, RefusesDamagedAndOversizedPictures) {
    std::vector<uint8_t> png = makePng(16, 16);
    // Keeping only the first half of a valid PNG cuts off its data partway through the stream.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    // huge is otherwise a valid PNG, and only its width field changes, so the expected error is
    // the size refusal and not the damage message.
    std::vector<uint8_t> huge = png;
    // IHDR width at offset 16: 100000 pixels.
    huge[16] = 0;
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xa0;
    std::vector<uint8_t> jpeg = makeJpeg(16, 16);
    // The first 40 bytes of a real JPEG are still recognised as JPEG, so the expected error is the
    // damage message and not "not a picture".
    std::vector<uint8_t> badJpeg(jpeg.begin(), jpeg.begin() + 40);
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    // Case holds references, which stay valid because every vector it names outlives the loop.
    struct Case {
        const char* name;
        const std::vector<uint8_t>& bytes;
        const char* error;
    } cases[] = {
        {"truncated png", truncated, "The PNG file is damaged."},
        {"huge png", huge, "The picture is too large."},
        {"truncated jpeg", badJpeg, "The JPEG file is damaged."},
        {"not a picture", text, "The file is not a PNG or JPEG picture."},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(Image::decode(c.bytes, &error).isNull()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    std::string error;
    // A path that cannot be opened also gives a null image; only the presence of a message is
    // checked, not its wording.
    EXPECT_TRUE(Image::load("/nonexistent/picture.png", &error).isNull());
    EXPECT_FALSE(error.empty());
}

TEST(ImageTest, DrawsScaledIntoItsPlace) {
    test::registerTestFonts();
    platform::ManualRunLoop loop;
    // The window has scale 1, so points sampled with pixelAt are the same as view coordinates.
    HeadlessWindow window({100, 100}, 1, loop);
    Image image = Image::decode(makePng(40, 20));
    // A 40 x 20 picture with a 2:1 ratio in a 100 x 100 frame fits at 100 x 50, so it covers y 25
    // to 75 and leaves the bands above and below it clear.
    auto* view = window.root().emplace<ImageView>(image, ContentMode::fit);
    view->setFrame({0, 0, 100, 100});
    window.render();
    // Fitted: 100 x 50, centred vertically.
    EXPECT_TRUE(nearlyEqual(window.pixelAt({10, 50}), Color{1, 0, 0, 1}, 0.05));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({90, 50}), Color{0, 0, 1, 1}, 0.05));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({50, 10}), Color::clear()));
    // Fill scales by the larger ratio, max(100/40, 100/20) = 5, to 200 x 100 and centres it at x =
    // (100 - 200) / 2 = -50. Center keeps 40 x 20 and places it at ((100 - 40) / 2, (100 - 20) /
    // 2) = (30, 40).
    EXPECT_EQ(ImageView::placement({40, 20}, {0, 0, 100, 100}, ContentMode::fill), (Rect{-50, 0, 200, 100}));
    EXPECT_EQ(ImageView::placement({40, 20}, {0, 0, 100, 100}, ContentMode::center), (Rect{30, 40, 40, 20}));
}

TEST(NumberFormatTest, IgnoresTheProcessLocale) {
    // A locale with a decimal comma, when the system has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // The locales are tried in order, and the first one the system accepts is kept; the final "C"
    // lets the test still run where no decimal-comma locale is installed.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"}) {
        if (std::setlocale(LC_NUMERIC, name)) break;
    }
    // Each case gives the fixed and trimmed forms: trimmed drops trailing zeros and a bare point,
    // so 3.000 becomes 3; -0.04 to one decimal prints without a minus sign, and NaN prints as
    // zero.
    struct Case {
        double value;
        int decimals;
        const char* fixed;
        const char* trimmed;
    } cases[] = {
        {1.25, 1, "1.2", "1.2"},
        {2.5, 2, "2.50", "2.5"},
        {-0.04, 1, "0.0", "0"},
        {1234567.891, 2, "1234567.89", "1234567.89"},
        {3.0, 3, "3.000", "3"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "0.0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::fixed(c.value, c.decimals), c.fixed) << c.value;
        EXPECT_EQ(NumberFormat::trimmed(c.value, c.decimals), c.trimmed) << c.value;
    }
    EXPECT_EQ(NumberFormat::integer(-1234567), "-1234567");
    // Restores the saved locale so that later tests in the same process see the original numeric
    // formatting.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
} // namespace kep::ui
