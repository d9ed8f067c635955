/*
 * Checks reading, converting and importing of audio samples. A local writer produces WAV files
 * from float channels. readSampleFile decodes them to one channel, picked or mixed.
 * importSampleFile turns them into a mono WAV at 32 kHz, cut to 30 seconds and quantised to the
 * 12-bit grid of multiples of 16. Separate tests pin the rules those results follow: twelve-bit
 * rounding, the thirty-second frame limit and the rates resampleMono accepts. Errors are checked
 * by SampleFileIOError kind, and files live in a per-process temporary folder removed after each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "Shared/SampleFileIO.h"
#include "Shared/WavCodec.h"

namespace kep {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Writes interleaved 16-bit PCM or 32-bit float WAV files for the reader to decode.
class AudioFileWriter {
public:
    // Writes a 44-byte header, made of RIFF, a 16-byte fmt chunk and the data chunk header, all
    // little-endian, and then the interleaved frames. Every channel must be as long as the first,
    // which sets the frame count. Format tag 3 marks 32-bit float and tag 1 marks 16-bit PCM.
    static void write(const std::filesystem::path& path, const std::vector<std::vector<float>>& channels, uint32_t rate,
                      bool asFloat) {
        const uint16_t count = static_cast<uint16_t>(channels.size());
        const uint16_t bits = asFloat ? 32 : 16;
        const size_t frames = channels.empty() ? 0 : channels[0].size();
        const uint32_t dataBytes = static_cast<uint32_t>(frames * count * bits / 8);
        std::vector<uint8_t> out;
        auto letters = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i])); };
        auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
        auto u32 = [&](uint32_t v) { for (int s = 0; s < 32; s += 8) out.push_back(uint8_t(v >> s)); };
        letters("RIFF"), u32(36 + dataBytes), letters("WAVE"), letters("fmt "), u32(16);
        // Byte rate and block align follow from the channel count and bits: stereo 16-bit at 44100
        // Hz gives 176400 bytes a second and 4 bytes a frame.
        u16(asFloat ? 3 : 1), u16(count), u32(rate), u32(rate * count * bits / 8), u16(count * bits / 8), u16(bits);
        letters("data"), u32(dataBytes);
        out.reserve(out.size() + dataBytes);
        for (size_t i = 0; i < frames; ++i) {
            for (const auto& channel : channels) {
                if (asFloat) {
                    uint32_t raw;
                    // Float samples are stored bit for bit.
                    std::memcpy(&raw, &channel[i], 4);
                    u32(raw);
                } else {
                    // PCM samples are scaled by 32768 and clamped, so 0.5 becomes exactly 16384
                    // while 1.0 saturates at 32767.
                    const double scaled = std::clamp(std::round(double(channel[i]) * 32768.0), -32768.0, 32767.0);
                    u16(static_cast<uint16_t>(static_cast<int16_t>(scaled)));
                }
            }
        }
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    }
};

class SampleFileIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id, so test processes running at once use separate
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("sampledoc-io-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    // Removes the folder and every file the test wrote.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(const char* name, const std::vector<std::vector<float>>& channels, uint32_t rate,
                                bool asFloat = false) {
        const auto path = dir_ / name;
        AudioFileWriter::write(path, channels, rate, asFloat);
        return path;
    }

    static std::vector<float> constant(size_t frames, float value) { return std::vector<float>(frames, value); }
    static std::vector<float> sine(size_t frames, double frequency, double rate, float amplitude = 0.5f) {
        std::vector<float> out(frames);
        for (size_t i = 0; i < frames; ++i) out[i] = amplitude * float(std::sin(2 * kPi * frequency * double(i) / rate));
        return out;
    }

    std::filesystem::path dir_;
};

TEST_F(SampleFileIOTest, ChannelPicks) {
    // Each value is exact in 16-bit PCM, 0.5 as 16384 and -0.25 as -8192, so the decoded samples
    // can be compared for equality.
    const auto stereo = write("stereo.wav", {constant(100, 0.5f), constant(100, -0.25f)}, 44100);
    const auto mono = write("mono.wav", {constant(100, 0.75f)}, 44100);
    // Mix averages the channels, (0.5 - 0.25) / 2 = 0.125. Channel 7 is out of range and reads the
    // left channel, and a mono file gives its one channel for any pick.
    const struct {
        std::filesystem::path file;
        int channel;
        float expected;
    } cases[] = {
        {stereo, kChannelMix, 0.125f}, {stereo, kChannelLeft, 0.5f}, {stereo, kChannelRight, -0.25f},
        {stereo, 7, 0.5f},             {mono, kChannelRight, 0.75f}, {mono, kChannelMix, 0.75f},
    };
    for (const auto& c : cases) {
        const MonoSamples audio = readSampleFile(c.file, c.channel);
        ASSERT_EQ(audio.samples.size(), 100u);
        EXPECT_EQ(audio.sampleRate, 44100.0);
        EXPECT_EQ(audio.samples[50], c.expected) << c.file << " " << c.channel;
    }
}

TEST_F(SampleFileIOTest, ReadsOnlyTheFramesAskedFor) {
    const auto file = write("long.wav", {sine(50000, 440, 48000)}, 48000);
    // The third argument caps the frames decoded, while fileFrames still reports the file's full
    // length.
    const MonoSamples audio = readSampleFile(file, kChannelLeft, 1000);
    EXPECT_EQ(audio.samples.size(), 1000u);
    EXPECT_EQ(audio.fileFrames, 50000);
}

TEST_F(SampleFileIOTest, EmptyAndDamagedFiles) {
    // One channel with no frames; both reading and importing must throw emptyFile.
    const auto empty = write("empty.wav", {{}}, 32000);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0) readSampleFile(empty, kChannelMix);
            else importSampleFile(empty, kChannelLeft);
            ADD_FAILURE() << "an empty file was read";
        } catch (const SampleFileIOError& error) {
            EXPECT_EQ(error.kind(), SampleFileIOError::Kind::emptyFile);
        }
    }
    // Rates beyond 384 kHz are refused before anything is decoded or converted.
    const auto fast = write("fast.wav", {constant(1000, 0.5f)}, 768000);
    try {
        importSampleFile(fast, kChannelLeft);
        ADD_FAILURE() << "a 768 kHz file was imported";
    } catch (const SampleFileIOError& error) {
        EXPECT_EQ(error.kind(), SampleFileIOError::Kind::unreadableFile);
    }
    EXPECT_EQ(readSampleFile(fast, kChannelLeft).samples.size(), 1000u);  // reading alone keeps the rate
    std::ofstream(dir_ / "junk.wav") << "not audio at all";
    // Unparseable and missing files throw, with no kind checked.
    EXPECT_ANY_THROW(readSampleFile(dir_ / "junk.wav", kChannelMix));
    EXPECT_ANY_THROW(importSampleFile(dir_ / "missing.wav", kChannelLeft));
}

// Twelve-bit values live in int16 as multiples of 16: x is scaled by 2048, rounded half away from
// zero, clamped to -2048...2047 and multiplied by 16. For example, 0.0004 gives 0.82, so 1 and
// then 16; 0.0002 gives 0.41, so 0; 1.0 gives 2048, clamped to 2047, so 32752; NaN gives 0.
TEST(TwelveBit, Values) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float x;
        int16_t expected;
    } cases[] = {
        {0.0f, 0},
        {0.0004f, 16},
        {0.0002f, 0},
        {-0.0004f, -16},
        {0.5f / 2048, 16},  // halves round away from zero
        {-0.5f / 2048, -16},
        {1.5f / 2048, 32},
        {1.0f, 2047 * 16},
        {2046.6f / 2048, 2047 * 16},
        {-1.0f, -32768},
        {-3.0f, -32768},
        {inf, 2047 * 16},
        {-inf, -32768},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(twelveBitInt16(c.x), c.expected) << c.x;
        // twelveBitFloat is the same value divided by 32768.
        EXPECT_EQ(twelveBitFloat(c.x), float(c.expected) / 32768.0f) << c.x;
    }
    EXPECT_EQ(twelveBitFloat(0.0004f), 16.0f / 32768.0f);
}

TEST(SampleFrameLimit, ThirtySeconds) {
    // The limit is thirty times the rate, so 32000.3 gives 960009; rates of zero or less give 30,
    // as if the rate were 1.
    EXPECT_EQ(thirtySecondFrameLimit(44100), 1'323'000);
    EXPECT_EQ(thirtySecondFrameLimit(32000), 960'000);
    EXPECT_EQ(thirtySecondFrameLimit(32000.3), 960'009);
    EXPECT_EQ(thirtySecondFrameLimit(0), 30);
    EXPECT_EQ(thirtySecondFrameLimit(-5), 30);
    // sampleFrameLimit gives nullopt while the frame count fits the limit, and gives the limit
    // once the count exceeds it by even one frame.
    EXPECT_EQ(sampleFrameLimit(960'000, 32000), std::nullopt);
    EXPECT_EQ(sampleFrameLimit(960'001, 32000), 960'000);
}

// Rates must be finite and positive, a target above 384000 is refused, and the ratio in either
// direction may not exceed 256: 100 to 32000 is 320, and 384000 to 1000 is 384. An empty input is
// an emptyFile error instead.
TEST(ResampleMono, RefusesWhatItCannotConvert) {
    const std::vector<float> samples(100, 0.25f);
    const struct {
        double from, to;
        SampleFileIOError::Kind kind;
    } refusals[] = {
        {0, 32000, SampleFileIOError::Kind::unreadableFile},
        {44100, 0, SampleFileIOError::Kind::unreadableFile},
        {44100, 384001, SampleFileIOError::Kind::unreadableFile},
        {1e12, 32000, SampleFileIOError::Kind::unreadableFile},
        {100, 32000, SampleFileIOError::Kind::unreadableFile},  // beyond the converter's 1:256
        {384000, 1000, SampleFileIOError::Kind::unreadableFile},
        {std::nan(""), 32000, SampleFileIOError::Kind::unreadableFile},
        {44100, -std::numeric_limits<double>::infinity(), SampleFileIOError::Kind::unreadableFile},
    };
    for (const auto& r : refusals) {
        try {
            resampleMono(samples, r.from, r.to);
            ADD_FAILURE() << r.from << " -> " << r.to;
        } catch (const SampleFileIOError& error) {
            EXPECT_EQ(error.kind(), r.kind) << r.from << " -> " << r.to;
        }
    }
    try {
        resampleMono({}, 44100, 32000);
        ADD_FAILURE();
    } catch (const SampleFileIOError& error) {
        EXPECT_EQ(error.kind(), SampleFileIOError::Kind::emptyFile);
    }
}

TEST(ResampleMono, ConvertsAndKeepsNearlyEqualRates) {
    std::vector<float> input(48000);
    for (size_t i = 0; i < input.size(); ++i) input[i] = 0.5f * float(std::sin(2 * kPi * 1000.0 * double(i) / 48000.0));
    const MonoSamples out = resampleMono(input, 48000, 32000);
    EXPECT_EQ(out.sampleRate, 32000.0);
    EXPECT_NEAR(double(out.samples.size()), 32000.0, 2.0);
    // The 1 kHz tone survives: 2000 sign changes a second, amplitude 0.5.
    int crossings = 0;
    float peak = 0;
    for (size_t i = 1000; i + 1000 < out.samples.size(); ++i) {
        if ((out.samples[i - 1] < 0) != (out.samples[i] < 0)) ++crossings;
        peak = std::max(peak, std::abs(out.samples[i]));
    }
    EXPECT_NEAR(crossings, 2000 * 30000 / 32000, 4);
    EXPECT_NEAR(peak, 0.5f, 0.01f);

    // Rates of 32000.3 and 32000 are close enough that the input comes back unchanged, labelled
    // with its source rate.
    const MonoSamples same = resampleMono(input, 32000.3, 32000);
    EXPECT_EQ(same.samples, input);
    EXPECT_EQ(same.sampleRate, 32000.3);
}

TEST_F(SampleFileIOTest, ImportCutsAtThirtySecondsAndConverts) {
    // Forty seconds at 44.1 kHz is cut to thirty seconds and converted to 32 kHz. That gives at
    // most 960000 frames, within two of it, each on the 12-bit grid.
    const auto longFile = write("long.wav", {sine(40 * 44100, 440, 44100)}, 44100);
    const ImportedSample cut = importSampleFile(longFile, kChannelLeft);
    EXPECT_TRUE(cut.truncated);
    EXPECT_NEAR(double(cut.frameCount), 960000.0, 2.0);
    EXPECT_LE(cut.frameCount, 960000);
    const auto wav = decodeWAV(cut.wav);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 32000);
    EXPECT_EQ(int64_t(wav->samples.size()), cut.frameCount);
    for (int16_t frame : wav->samples) ASSERT_EQ(frame % 16, 0);

    // 29.9 seconds stays under the limit and gives about 956800 frames at 32 kHz.
    const auto shortFile = write("short.wav", {sine(29 * 44100 + 44100 * 9 / 10, 440, 44100)}, 44100);
    const ImportedSample whole = importSampleFile(shortFile, kChannelLeft);
    EXPECT_FALSE(whole.truncated);
    EXPECT_NEAR(double(whole.frameCount), 29.9 * 32000, 2.0);
}

TEST_F(SampleFileIOTest, ImportAtTheHouseRateKeepsTheFrames) {
    std::vector<float> grid(1000);
    // The values step by 16 from -1600 to 1584, so they already lie on the 12-bit grid, and an
    // import at 32 kHz must return them unchanged.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = float((int(i % 200) - 100) * 16) / 32768.0f;
    for (double rate : {32000.0}) {
        const auto file = write("house.wav", {grid}, uint32_t(rate));
        const ImportedSample imported = importSampleFile(file, kChannelMix);
        EXPECT_FALSE(imported.truncated);
        ASSERT_EQ(imported.frameCount, 1000);
        const auto wav = decodeWAV(imported.wav);
        ASSERT_TRUE(wav);
        for (size_t i = 0; i < grid.size(); ++i) ASSERT_EQ(wav->samples[i], int16_t((int(i % 200) - 100) * 16)) << i;
    }
}

TEST_F(SampleFileIOTest, ImportMixesAndQuantises) {
    // A mix of 0.0008 and 0 is 0.0004, which lands on 16/32768; a NaN counts as 0.
    std::vector<float> left(64, 0.0008f), right(64, 0.0f);
    left[10] = 0.0f;
    right[10] = std::numeric_limits<float>::quiet_NaN();
    const auto file = write("float.wav", {left, right}, 32000, true);
    const struct {
        int channel;
        int16_t first, tenth;
    } cases[] = {{kChannelMix, 16, 0}, {kChannelLeft, 32, 0}, {kChannelRight, 0, 0}};
    for (const auto& c : cases) {
        const auto wav = decodeWAV(importSampleFile(file, c.channel).wav);
        ASSERT_TRUE(wav);
        ASSERT_EQ(wav->samples.size(), 64u);
        EXPECT_EQ(wav->samples[0], c.first) << c.channel;
        EXPECT_EQ(wav->samples[10], c.tenth) << c.channel;
    }

    // Infinities and a NaN pass through conversion from 48 kHz and still come out as multiples of
    // 16.
    std::vector<float> wild(4000, 0.0f);
    wild[100] = std::numeric_limits<float>::infinity();
    wild[200] = -std::numeric_limits<float>::infinity();
    wild[300] = std::numeric_limits<float>::quiet_NaN();
    const auto wildFile = write("wild.wav", {wild}, 48000, true);
    const ImportedSample converted = importSampleFile(wildFile, kChannelLeft);
    const auto decoded = decodeWAV(converted.wav);
    ASSERT_TRUE(decoded);
    for (int16_t frame : decoded->samples) ASSERT_EQ(frame % 16, 0);
}

} // namespace
} // namespace kep
