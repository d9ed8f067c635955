/*
 * Tests decodeThemeImage, redrawImageInSRGB and backgroundImageFrame on pictures that are built in
 * memory. makePNG assembles a PNG chunk by chunk, using zlib for deflate and CRCs. makeJPEG
 * encodes a solid colour into memory with libjpeg. pixelAt reads one ARGB32 pixel straight from
 * the cairo surface of a decoded ui::Image. decode wraps decodeThemeImage and captures stderr, so
 * each test checks both the result and the exact log line. The cases cover premultiplied alpha,
 * reading by content regardless of the MIME label, the 8192-pixel per-side limit including a
 * forged header, bytes that are no picture, truncation, and frame placement.
 */
#include "KepSampleEditor/Theme/KepBackgroundImage.h"
#include "KepSampleEditor/Theme/KepKnobTheme.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>

#include <bit>
#include <cstring>

namespace kep {
namespace {

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
  // Writes most significant byte first, as PNG needs for lengths and header fields; 8193 becomes
  // 00 00 20 01.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk is a 4-byte data length, a 4-byte type, the data, then a CRC32 over type and data only;
// start is taken after the length so the length stays out of the CRC.
void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  appendU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  appendU32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A valid PNG of any size: 8-bit grey rows filled with one value (or RGBA with one pixel value).
// Rows compress to almost nothing, so even 8192 x 8192 stays small.
std::vector<uint8_t> makePNG(uint32_t width, uint32_t height, bool rgba = false,
                             std::array<uint8_t, 4> pixel = {0x80, 0x80, 0x80, 0xFF}) {
  // The fixed 8-byte PNG signature, so IHDR begins at offset 8 and its data at offset 16.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  appendU32(header, width);
  appendU32(header, height);
  // Bit depth 8, then colour type 6 (RGBA) or 0 (greyscale), then compression, filter and
  // interlace methods all 0.
  header.insert(header.end(), {8, static_cast<uint8_t>(rgba ? 6 : 0), 0, 0, 0});
  appendChunk(png, "IHDR", header);

  const size_t channels = rgba ? 4 : 1;
  // Each row is one filter byte plus width times channels samples; 3 RGBA pixels make 13 bytes.
  std::vector<uint8_t> row(1 + width * channels);
  row[0] = 0;  // no filter
  for (size_t x = 0; x < width; ++x) {
    // In grey mode only pixel[0] is used, so the default pixel gives value 0x80 everywhere.
    for (size_t c = 0; c < channels; ++c) row[1 + x * channels + c] = rgba ? pixel[c] : pixel[0];
  }
  z_stream stream{};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  std::vector<uint8_t> compressed(1 << 16);
  std::vector<uint8_t> idat;
  for (uint32_t y = 0; y < height; ++y) {
    stream.next_in = row.data();
    stream.avail_in = static_cast<uInt>(row.size());
    // Only the last row finishes the stream; earlier rows use Z_NO_FLUSH, so the identical rows
    // compress together across row boundaries.
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    // The loop runs again while deflate filled the whole 64 KiB buffer, since more output may be
    // pending, or while input remains on the finishing call.
    do {
      stream.next_out = compressed.data();
      stream.avail_out = static_cast<uInt>(compressed.size());
      deflate(&stream, flush);
      idat.insert(idat.end(), compressed.data(), compressed.data() + (compressed.size() - stream.avail_out));
    } while (stream.avail_out == 0 || (flush == Z_FINISH && stream.avail_in > 0));
  }
  deflateEnd(&stream);
  // All compressed rows go into a single IDAT chunk, followed by an empty IEND.
  appendChunk(png, "IDAT", idat);
  appendChunk(png, "IEND", {});
  return png;
}

std::vector<uint8_t> makeJPEG(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer, libjpeg allocates and grows the output itself; the bytes are copied out
  // before free releases it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // A high quality setting keeps the decoded colours close to the input; the tests allow a
  // difference of 4 per channel.
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = red;
    row[x * 3 + 1] = green;
    row[x * 3 + 2] = blue;
  }
  // The same solid row is written for every scanline until libjpeg has taken image_height rows.
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> jpeg(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return jpeg;
}

// The pixel at (x, y) as (A, R, G, B) from a native-endian ARGB32 bitmap.
std::array<int, 4> pixelAt(const ui::Image& image, int x, int y) {
  cairo_surface_t* surface = image.surface();
  // cairo needs a flush before its pixel memory is read directly.
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  uint32_t value;
  // Rows are addressed by stride, which may exceed width times 4. memcpy reads the word in native
  // byte order, so the shifts yield A, R, G, B on either endianness.
  std::memcpy(&value, data + y * cairo_image_surface_get_stride(surface) + x * 4, 4);
  return {static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 0xFF),
          static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF)};
}

struct Decoded {
  std::optional<ui::Image> image;
  std::string log;
};

Decoded decode(std::vector<uint8_t> bytes, std::string mime) {
  testing::internal::CaptureStderr();
  auto image = decodeThemeImage(KepThemeImage{std::move(bytes), std::move(mime)});
  return {std::move(image), testing::internal::GetCapturedStderr()};
}

TEST(ThemeBackgroundImage, DecodesPNGIntoPremultipliedARGB) {
  // Premultiplication scales each channel by alpha/255 with integer division: 200·128/255 = 100,
  // 100·128/255 = 50 and 50·128/255 = 25; the tolerance of 1 allows for rounding.
  const auto result = decode(makePNG(3, 2, true, {200, 100, 50, 128}), "image/png");
  ASSERT_TRUE(result.image);
  EXPECT_TRUE(result.log.empty());
  EXPECT_EQ(result.image->pixelWidth(), 3);
  EXPECT_EQ(result.image->pixelHeight(), 2);
  EXPECT_EQ(cairo_image_surface_get_format(result.image->surface()), CAIRO_FORMAT_ARGB32);
  const auto pixel = pixelAt(*result.image, 2, 1);
  EXPECT_EQ(pixel[0], 128);
  EXPECT_NEAR(pixel[1], 200 * 128 / 255, 1);
  EXPECT_NEAR(pixel[2], 100 * 128 / 255, 1);
  EXPECT_NEAR(pixel[3], 50 * 128 / 255, 1);

  const auto grey = decode(makePNG(1, 1), "image/png");
  ASSERT_TRUE(grey.image);
  // The default grey PNG has no alpha channel, so it decodes fully opaque with 0x80 in each colour
  // channel.
  EXPECT_EQ(pixelAt(*grey.image, 0, 0), (std::array<int, 4>{255, 0x80, 0x80, 0x80}));
}

TEST(ThemeBackgroundImage, DecodesJPEGWhateverTheLabel) {
  // The picture's own bytes decide how it is read; a JPEG labelled PNG still decodes.
  const auto result = decode(makeJPEG(16, 8, 200, 40, 90), "image/png");
  ASSERT_TRUE(result.image);
  EXPECT_EQ(result.image->pixelWidth(), 16);
  EXPECT_EQ(result.image->pixelHeight(), 8);
  const auto pixel = pixelAt(*result.image, 5, 5);
  // JPEG has no alpha, so the result is opaque; the tolerance of 4 allows for lossy compression.
  EXPECT_EQ(pixel[0], 255);
  EXPECT_NEAR(pixel[1], 200, 4);
  EXPECT_NEAR(pixel[2], 40, 4);
  EXPECT_NEAR(pixel[3], 90, 4);
}

TEST(ThemeBackgroundImage, LargestSizeIsAccepted) {
  // The limit is per side, so a long thin picture reaches it without decoding 256 MiB.
  for (const auto& [width, height] : {std::pair{8192, 2}, std::pair{2, 8192}}) {
    const auto result = decode(makePNG(width, height), "image/png");
    ASSERT_TRUE(result.image);
    EXPECT_EQ(result.image->pixelWidth(), width);
    EXPECT_EQ(result.image->pixelHeight(), height);
    // Reading the last pixel shows that the whole picture was decoded, not just its header.
    EXPECT_EQ(pixelAt(*result.image, width - 1, height - 1), (std::array<int, 4>{255, 0x80, 0x80, 0x80}));
  }
}

TEST(ThemeBackgroundImage, SizesOutsideTheLimitAreRefused) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string line;
  };
  // Each case is one pixel past the limit on one side, for PNG and for JPEG. The log names width x
  // height, not the MIME label.
  const Case cases[] = {
      {makePNG(8193, 100), "[KepBackgroundImage] theme image 8193x100 rejected (max 8192 px per side)\n"},
      {makePNG(100, 8193), "[KepBackgroundImage] theme image 100x8193 rejected (max 8192 px per side)\n"},
      {makeJPEG(8193, 1, 0, 0, 0), "[KepBackgroundImage] theme image 8193x1 rejected (max 8192 px per side)\n"},
  };
  for (const Case& c : cases) {
    const auto result = decode(c.bytes, "image/png");
    EXPECT_FALSE(result.image);
    EXPECT_EQ(result.log, c.line);
  }
}

TEST(ThemeBackgroundImage, HeaderClaimingAHugePictureIsRefusedBeforeDecoding) {
  // Only a header: 60000 x 60000 would need 13 GiB once decoded.
  std::vector<uint8_t> png = makePNG(1, 1);
  // Bytes 16–19 hold the IHDR width and 20–23 the height, both big-endian; 00 00 EA 60 is 60000.
  png[16] = 0, png[17] = 0, png[18] = 0xEA, png[19] = 0x60;
  png[20] = 0, png[21] = 0, png[22] = 0xEA, png[23] = 0x60;
  // The CRC covers the type and the 13 header bytes (17 bytes from offset 12) and is stored at
  // offsets 29–32. Recomputing it keeps the header valid, so only the size check rejects the
  // picture.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + 12, 17));
  png[29] = static_cast<uint8_t>(crc >> 24), png[30] = static_cast<uint8_t>(crc >> 16);
  png[31] = static_cast<uint8_t>(crc >> 8), png[32] = static_cast<uint8_t>(crc);
  const auto result = decode(png, "image/png");
  EXPECT_FALSE(result.image);
  EXPECT_EQ(result.log, "[KepBackgroundImage] theme image 60000x60000 rejected (max 8192 px per side)\n");
}

TEST(ThemeBackgroundImage, BytesThatAreNoPicture) {
  // The cases are plain text, a bare PNG signature, bare JPEG start bytes, a GIF header labelled
  // JPEG and no bytes at all. In each case the log line names the claimed MIME type.
  const std::pair<std::vector<uint8_t>, std::string> cases[] = {
      {{'h', 'e', 'l', 'l', 'o'}, "image/png"},
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, "image/png"},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, "image/jpeg"},
      {{'G', 'I', 'F', '8', '9', 'a'}, "image/jpeg"},
      {{}, "image/png"},
  };
  for (const auto& [bytes, mime] : cases) {
    const auto result = decode(bytes, mime);
    EXPECT_FALSE(result.image);
    EXPECT_EQ(result.log, "[KepBackgroundImage] theme image is not a decodable " + mime + "\n");
  }
  // A theme without a picture gives no image.
  EXPECT_FALSE(decodeThemeImage(std::nullopt));
}

TEST(ThemeBackgroundImage, DataURIOfNoPictureFromAThemeFile) {
  // The theme reader accepts any Base64 payload; the decoder names the claimed type.
  const std::string text = R"({"theme": {"background_image": "data:image/png;base64,aGVsbG8="}})";
  const auto theme = KepKnobTheme::parse(text, KepKnobTheme::builtInDefault()).theme;
  ASSERT_TRUE(theme.backgroundImage);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(decodeThemeImage(theme.backgroundImage));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[KepBackgroundImage] theme image is not a decodable image/png\n");
}

TEST(ThemeBackgroundImage, TruncatedPicturesGiveNothingQuietly) {
  std::vector<uint8_t> png = makePNG(64, 64, true, {1, 2, 3, 4});
  // IEND is 12 bytes, so cutting 30 removes it along with the IDAT CRC and the last 14 bytes of
  // compressed data.
  png.resize(png.size() - 30);  // inside the image data
  auto result = decode(png, "image/png");
  EXPECT_FALSE(result.image);
  // A truncated PNG gives no image, and unlike bytes that are no picture it writes no log line.
  EXPECT_TRUE(result.log.empty()) << result.log;

  std::vector<uint8_t> jpeg = makeJPEG(64, 64, 10, 20, 30);
  jpeg.resize(jpeg.size() - 8);  // the end of the scan and the end marker
  // libjpeg fills a cut-off scan with grey; a picture still comes out, without noise on stderr.
  result = decode(jpeg, "image/jpeg");
  EXPECT_TRUE(result.image);
  EXPECT_TRUE(result.log.empty()) << result.log;
}

TEST(ThemeBackgroundImage, RedrawKeepsSizeAndPixels) {
  const auto decoded = decodeThemeImage(KepThemeImage{makePNG(5, 4, true, {255, 0, 0, 255}), "image/png"});
  ASSERT_TRUE(decoded);
  const auto redrawn = redrawImageInSRGB(*decoded);
  ASSERT_TRUE(redrawn);
  // The redraw returns a new surface, not the decoded one.
  EXPECT_NE(redrawn->surface(), decoded->surface());
  EXPECT_EQ(redrawn->pixelWidth(), 5);
  EXPECT_EQ(redrawn->pixelHeight(), 4);
  // Opaque red keeps its values through the redraw.
  EXPECT_EQ(pixelAt(*redrawn, 4, 3), (std::array<int, 4>{255, 255, 0, 0}));
  // An empty image gives no result.
  EXPECT_FALSE(redrawImageInSRGB(ui::Image()));
}

TEST(ThemeBackgroundImage, FittedHeightPlacement) {
  struct Case {
    int width, height;
    double canvasWidth, canvasHeight;
    KepBackgroundImageFrame frame;
  };
  // The image is scaled to the canvas width. If it is shorter than the canvas it sits at the top;
  // if taller it is centred vertically. For 2048x1024 on 1024x335 the scale is 0.5, so the height
  // is 512 and y = (335 − 512)/2 = −88.5. For 100x100 on 1280x524 the size is 1280x1280 and y =
  // (524 − 1280)/2 = −378.
  const Case cases[] = {
      {2048, 1024, 1024, 335, {0, -88.5, 1024, 512}},  // taller than the canvas: centred
      {2048, 512, 1024, 335, {0, 0, 1024, 256}},       // shorter: at the top
      {1024, 335, 1024, 335, {0, 0, 1024, 335}},       // exact fit
      {100, 100, 1280, 524, {0, -378, 1280, 1280}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(backgroundImageFrame(c.width, c.height, c.canvasWidth, c.canvasHeight), c.frame)
        << c.width << "x" << c.height;
  }
}

} // namespace
} // namespace kep
