/*
 * Checks the WAV writer and reader from both sides: encodeWAV's header byte by byte and its
 * sample-rate limits, the round trip through decodeWAV, and a table of hand-built RIFF files that
 * the reader must read or refuse, each also fed to it cut at every shorter length. RiffBuilder
 * appends little-endian fields to one byte vector in call order, so a file is written by chaining
 * calls, and cases then poke single bytes at known offsets. WavChunkWalker's two modes and the
 * int16-to-float scale come last.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Shared/WavChunkWalker.h"
#include "Shared/WavCodec.h"

namespace kep {
namespace {

// Builds RIFF files chunk by chunk, with any sizes, for the reader's tests.
class RiffBuilder {
public:
    // The RIFF size stays 0 and is never patched; files built this way still decode, because the
    // reader does not check that size.
    RiffBuilder() { letters("RIFF"), u32(0), letters("WAVE"); }
    // Always copies four characters, so an id must have four, padded with a space as in "fmt ".
    RiffBuilder& letters(const char* text) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(text[i]));
        return *this;
    }
    RiffBuilder& u16(uint16_t v) {
        bytes.push_back(uint8_t(v)), bytes.push_back(uint8_t(v >> 8));
        return *this;
    }
    // Low byte first: u32(42) appends 2A 00 00 00.
    RiffBuilder& u32(uint32_t v) {
        for (int s = 0; s < 32; s += 8) bytes.push_back(uint8_t(v >> s));
        return *this;
    }
    // Block align is channels * bits / 8 and byte rate is rate times that, so stereo 16-bit at
    // 32000 gives 4 and 128000; a size above 16 appends zero bytes to match the declared size.
    RiffBuilder& fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t size = 16) {
        letters("fmt ").u32(size).u16(tag).u16(channels).u32(rate).u32(rate * channels * bits / 8);
        u16(uint16_t(channels * bits / 8)).u16(bits);
        for (uint32_t i = 16; i < size; ++i) bytes.push_back(0);
        return *this;
    }
    RiffBuilder& chunk(const char* id, std::vector<uint8_t> body, bool pad = true) {
        letters(id).u32(uint32_t(body.size()));
        bytes.insert(bytes.end(), body.begin(), body.end());
        // An odd body gets one pad byte, non-zero so that a reader taking it as the start of the
        // next chunk id would fail the case; pad = false leaves it out.
        if (pad && body.size() % 2) bytes.push_back(0xEE);
        return *this;
    }
    RiffBuilder& data(std::vector<int16_t> frames) {
        std::vector<uint8_t> body;
        for (int16_t f : frames) body.push_back(uint8_t(f)), body.push_back(uint8_t(uint16_t(f) >> 8));
        return chunk("data", body);
    }
    std::vector<uint8_t> bytes;
};

TEST(WavEncode, HeaderLayout) {
    const std::vector<int16_t> frames{1, -2, 32767};
    const auto wav = encodeWAV(frames, 32000);
    ASSERT_TRUE(wav);
    ASSERT_EQ(wav->size(), 50u);
    const std::span<const uint8_t> b(*wav);
    EXPECT_EQ(std::string(wav->begin(), wav->begin() + 4), "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 50 - 8.
    EXPECT_EQ(WavChunkWalker::readUInt32(b, 4), 42u);
    EXPECT_EQ(std::string(wav->begin() + 8, wav->begin() + 16), "WAVEfmt ");
    EXPECT_EQ(WavChunkWalker::readUInt32(b, 16), 16u);
    EXPECT_EQ(WavChunkWalker::readUInt16(b, 20), 1u);
    EXPECT_EQ(WavChunkWalker::readUInt16(b, 22), 1u);
    EXPECT_EQ(WavChunkWalker::readUInt32(b, 24), 32000u);
    // 32000 frames per second times 2 bytes per mono frame.
    EXPECT_EQ(WavChunkWalker::readUInt32(b, 28), 64000u);
    EXPECT_EQ(WavChunkWalker::readUInt16(b, 32), 2u);
    EXPECT_EQ(WavChunkWalker::readUInt16(b, 34), 16u);
    EXPECT_EQ(std::string(wav->begin() + 36, wav->begin() + 40), "data");
    EXPECT_EQ(WavChunkWalker::readUInt32(b, 40), 6u);
    EXPECT_EQ(WavChunkWalker::readUInt16(b, 44), 1u);
    EXPECT_EQ(WavChunkWalker::readUInt16(b, 46), 0xFFFEu);
    EXPECT_EQ(WavChunkWalker::readUInt16(b, 48), 0x7FFFu);
}

// Rates from 1 to 384000 are accepted, both ends included; an empty sample still gets the full
// 44-byte header with a data size of 0.
TEST(WavEncode, EmptyAndOutOfRangeRates) {
    const auto empty = encodeWAV({}, 44100);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 44u);
    EXPECT_EQ(WavChunkWalker::readUInt32(*empty, 40), 0u);
    const int16_t one[] = {5};
    EXPECT_TRUE(encodeWAV(one, 1));
    EXPECT_TRUE(encodeWAV(one, 384000));
    EXPECT_FALSE(encodeWAV(one, 0));
    EXPECT_FALSE(encodeWAV(one, -32000));
    EXPECT_FALSE(encodeWAV(one, 384001));
    // 2^31 frames per second times 2 bytes is 2^32, which does not fit the 32-bit field.
    EXPECT_FALSE(encodeWAV(one, int64_t(1) << 31));  // would wrap the byte rate
}

TEST(WavCodec, RoundTrip) {
    const std::vector<std::vector<int16_t>> inputs{{0}, {-32768, 32767, 0, 16, -16}, std::vector<int16_t>(1001, 7)};
    for (const auto& frames : inputs) {
        for (int64_t rate : {1, 8000, 32000, 44100, 96000, 384000}) {
            const auto wav = encodeWAV(frames, rate);
            ASSERT_TRUE(wav);
            const auto decoded = decodeWAV(*wav);
            ASSERT_TRUE(decoded) << rate;
            EXPECT_EQ(decoded->samples, frames);
            EXPECT_EQ(decoded->sampleRate, rate);
        }
    }
}

TEST(WavDecode, ChunkWalk) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<std::vector<int16_t>> frames;  // nothing = refused
    };
    auto plain = [] { return RiffBuilder().fmt(1, 1, 32000, 16); };
    std::vector<Case> cases;
    // A data chunk with no frames is refused.
    cases.push_back({"empty data", plain().data({}).bytes, std::nullopt});
    cases.push_back({"one frame", plain().data({-5}).bytes, std::vector<int16_t>{-5}});
    {
        auto b = plain().letters("data").u32(2);  // 44 bytes, declares 2 that are not there
        cases.push_back({"data past the end", b.bytes, std::nullopt});
    }
    // The five-byte junk body is followed by its pad byte, so the reader must step over six bytes
    // to find data.
    cases.push_back({"odd chunk between", plain().chunk("junk", {1, 2, 3, 4, 5}).data({9, 8}).bytes,
                     std::vector<int16_t>{9, 8}});
    cases.push_back({"odd chunk before fmt",
                     RiffBuilder().chunk("LIST", {1, 2, 3}).fmt(1, 1, 32000, 16).data({3}).bytes,
                     std::vector<int16_t>{3}});
    cases.push_back({"extra chunks after data", plain().data({1, 2}).chunk("cue ", {0, 0, 0, 0}).bytes,
                     std::vector<int16_t>{1, 2}});
    cases.push_back({"later data replaces earlier", plain().data({1}).data({2, 3}).bytes,
                     std::vector<int16_t>{2, 3}});
    // The second fmt is stereo and replaces the first even though it follows the data, so the file
    // is refused.
    cases.push_back({"later fmt replaces earlier", plain().data({1}).fmt(1, 2, 32000, 16).bytes, std::nullopt});
    // Only format tag 1, one channel and 16 bits are read; each case through extensible changes
    // one of these.
    cases.push_back({"stereo", RiffBuilder().fmt(1, 2, 32000, 16).data({1, 2}).bytes, std::nullopt});
    cases.push_back({"24-bit", RiffBuilder().fmt(1, 1, 32000, 24).data({1, 2, 3}).bytes, std::nullopt});
    cases.push_back({"8-bit", RiffBuilder().fmt(1, 1, 32000, 8).data({1, 2}).bytes, std::nullopt});
    cases.push_back({"float", RiffBuilder().fmt(3, 1, 32000, 32).data({1, 2}).bytes, std::nullopt});
    cases.push_back({"extensible", RiffBuilder().fmt(0xFFFE, 1, 32000, 16, 40).data({1}).bytes, std::nullopt});
    // An 18-byte fmt is read from its first 16 bytes and the other two are skipped.
    cases.push_back({"long fmt", RiffBuilder().fmt(1, 1, 32000, 16, 18).data({4}).bytes, std::vector<int16_t>{4}});
    {
        // A fmt chunk shorter than 16 bytes is skipped like any other chunk.
        auto b = RiffBuilder().chunk("fmt ", {1, 0, 2, 0}).fmt(1, 1, 22050, 16).data({6});
        cases.push_back({"short fmt skipped", b.bytes, std::vector<int16_t>{6}});
    }
    cases.push_back({"no fmt", RiffBuilder().data({1, 2}).chunk("pad ", {0, 0, 0, 0, 0, 0, 0, 0}).bytes,
                     std::nullopt});
    cases.push_back({"rate 0", RiffBuilder().fmt(1, 1, 0, 16).data({1}).bytes, std::nullopt});
    cases.push_back({"rate too high", RiffBuilder().fmt(1, 1, 384001, 16).data({1}).bytes, std::nullopt});
    {
        // The all-ones size runs far past the four bytes that follow, so the file is refused
        // rather than read as far as it goes.
        auto b = plain().letters("data").u32(0xFFFFFFFF).u16(1).u16(2);  // streamed writers
        cases.push_back({"streamed data size", b.bytes, std::nullopt});
    }
    {
        // Skipping this size would jump past the end, so the data chunk written after it is never
        // reached.
        auto b = plain().letters("junk").u32(0xFFFFFFF0).data({1});
        cases.push_back({"huge chunk before data", b.bytes, std::nullopt});
    }
    {
        auto b = plain().data({1, 2});
        // Offset 40 is the data size's low byte; 5 declares two frames and one extra byte, and
        // push_back supplies that fifth byte.
        b.bytes[40] = 5;  // odd data size inside the file: the last byte is ignored
        b.bytes.push_back(0);
        cases.push_back({"odd data size", b.bytes, std::vector<int16_t>{1, 2}});
    }
    {
        auto b = plain().data({1});
        b.bytes[8] = 'w';
        cases.push_back({"not WAVE", b.bytes, std::nullopt});
    }
    {
        auto b = plain().data({1});
        b.bytes[4] = b.bytes[5] = b.bytes[6] = b.bytes[7] = 0xFF;  // the RIFF size is not checked
        cases.push_back({"wrong RIFF size", b.bytes, std::vector<int16_t>{1}});
    }
    {
        auto b = plain().data({1, 2, 3});
        // Cutting the last byte leaves 5 of the 6 declared data bytes.
        b.bytes.resize(b.bytes.size() - 1);
        cases.push_back({"truncated data", b.bytes, std::nullopt});
    }
    {
        auto b = plain().data({1});
        b.bytes.resize(43);
        cases.push_back({"shorter than a header", b.bytes, std::nullopt});
    }
    {
        auto b = plain().data({1});
        // Offset 36 is the first byte of the data id.
        b.bytes[36] = 0xC4;  // a non-ASCII id matches no chunk
        cases.push_back({"non-ASCII id", b.bytes, std::nullopt});
    }

    for (const Case& c : cases) {
        const auto decoded = decodeWAV(c.bytes);
        if (c.frames) {
            ASSERT_TRUE(decoded) << c.name;
            EXPECT_EQ(decoded->samples, *c.frames) << c.name;
        } else {
            EXPECT_FALSE(decoded) << c.name;
        }
        // Every prefix of every file is read without touching bytes past its end.
        for (size_t n = 0; n < c.bytes.size(); ++n) {
            std::vector<uint8_t> prefix(c.bytes.begin(), c.bytes.begin() + n);
            (void)decodeWAV(prefix);
        }
    }
}

TEST(WavChunkWalker, TolerantModeReturnsCutChunks) {
    // Declares 1000 data bytes but supplies 4, after a 12-byte RIFF header, a 24-byte fmt chunk
    // and an 8-byte data header, hence the body offset of 44.
    auto b = RiffBuilder().fmt(1, 2, 48000, 24).letters("data").u32(1000).u16(1).u16(2);
    WavChunkWalker strict(b.bytes, WavChunkWalker::Mode::strict);
    // Strict mode returns the fmt chunk and then stops at the cut data chunk, where tolerant mode
    // returns it with declared and present sizes apart.
    ASSERT_TRUE(strict.next());
    EXPECT_FALSE(strict.next());

    WavChunkWalker tolerant(b.bytes, WavChunkWalker::Mode::tolerant);
    ASSERT_TRUE(tolerant.next());
    const auto data = tolerant.next();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->is("data"));
    EXPECT_EQ(data->declaredSize, 1000u);
    EXPECT_EQ(data->availableSize, 4u);
    EXPECT_EQ(data->bodyOffset, 44u);
    EXPECT_FALSE(tolerant.next());
}

// Each value is divided by 32768: -32768 gives exactly -1, 32767 gives 32767/32768, and 16 gives
// an exact binary fraction.
TEST(WavCodec, Int16ToFloat) {
    const int16_t frames[] = {-32768, 32767, 0, 16};
    const auto floats = int16SamplesToFloat(frames);
    ASSERT_EQ(floats.size(), 4u);
    EXPECT_EQ(floats[0], -1.0f);
    EXPECT_FLOAT_EQ(floats[1], 0.999969482f);
    EXPECT_EQ(floats[2], 0.0f);
    EXPECT_EQ(floats[3], 16.0f / 32768.0f);
}

} // namespace
} // namespace kep
