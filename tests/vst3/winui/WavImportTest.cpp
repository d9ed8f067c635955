// The drawn editor's tolerant WAV reader, its rate converter and the export preparation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "vst3/winui/Audio/LinearResampler.h"
#include "vst3/winui/Audio/WavExport.h"
#include "vst3/winui/Audio/WavMonoReader.h"
#include "vst3/winui/Document/WavFiles.h"

namespace kep::vst3::winui {
namespace {

// Little-endian writers for building WAV bytes by hand: put16 keeps the low 16 bits and put32
// writes all four bytes, low first.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Appends exactly four characters of a chunk tag, with no terminator.
void putText(std::vector<uint8_t>& out, const char* text) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(text[i]));
}

// One sample of the given format for a value in -1..1, little-endian.
void putSample(std::vector<uint8_t>& out, int format, int bits, double value) {
    // Format 3 with 32 bits is written as an IEEE float. Any other float width is written as a
    // 64-bit double, low word first.
    if (format == 3 && bits == 32) {
        const float f = float(value);
        uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(out, u);
    } else if (format == 3) {
        uint64_t u;
        std::memcpy(&u, &value, 8);
        put32(out, uint32_t(u));
        put32(out, uint32_t(u >> 32));
    } else if (bits == 8) {
        // 8-bit PCM is unsigned with 128 as zero: -1 gives 0 and 0.5 gives 192.
        out.push_back(uint8_t(std::lround(value * 128.0) + 128));
    } else if (bits == 16) {
        // Integer formats scale by 2 to the power bits - 1, so -1 maps to the most negative code;
        // values passed in must stay below +1.
        put16(out, uint16_t(int16_t(std::lround(value * 32768.0))));
    } else if (bits == 24) {
        // A 24-bit sample is the low three bytes of the two's-complement value.
        const int32_t v = int32_t(std::lround(value * 8388608.0));
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v >> 16));
    } else {
        put32(out, uint32_t(int32_t(std::llround(value * 2147483648.0))));
    }
}

// Describes the file makeWav builds; extensible writes the 0xFFFE format tag and carries the real
// format in the sub-format.
struct WavSpec {
    int format = 1;  // 1 integer PCM, 3 float
    int bits = 16;
    int channels = 1;
    uint32_t rate = 32000;
    bool extensible = false;
};

// frames[f][c] in -1..1 (values that every format represents exactly).
std::vector<uint8_t> makeWav(const WavSpec& spec, const std::vector<std::vector<double>>& frames) {
    // Samples are interleaved frame by frame, channel 0 first.
    std::vector<uint8_t> data;
    for (const auto& frame : frames)
        for (double v : frame) putSample(data, spec.format, spec.bits, v);
    std::vector<uint8_t> fmt;
    put16(fmt, spec.extensible ? 0xFFFE : spec.format);
    put16(fmt, spec.channels);
    put32(fmt, spec.rate);
    put32(fmt, spec.rate * spec.channels * spec.bits / 8);
    put16(fmt, spec.channels * spec.bits / 8);
    put16(fmt, spec.bits);
    // A 22-byte extension: valid bits, a zero channel mask and a 16-byte sub-format whose first
    // two bytes are the real format code.
    if (spec.extensible) {
        put16(fmt, 22);
        put16(fmt, spec.bits);
        put32(fmt, 0);
        put16(fmt, spec.format);  // sub-format GUID, first two bytes
        const uint8_t rest[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), rest, rest + 14);
    }
    std::vector<uint8_t> out;
    putText(out, "RIFF");
    // The RIFF size counts everything after its own field: the WAVE tag, then the fmt and data
    // chunks each with their 8-byte headers. Without the extension the header is 44 bytes and the
    // data size sits at byte 40, which tests patch.
    put32(out, uint32_t(4 + 8 + fmt.size() + 8 + data.size()));
    putText(out, "WAVE");
    putText(out, "fmt ");
    put32(out, uint32_t(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    putText(out, "data");
    put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Three frames whose channel c holds (c + 1) / 8 times a frame factor: exact in every format.
std::vector<std::vector<double>> rampFrames(int channels) {
    // Channel c is scaled by (c + 1) / 8, so the channels differ. The values are multiples of 1/32
    // between -1 and 0.5, and with eight channels the last one reaches -1.
    std::vector<std::vector<double>> frames;
    for (double factor : {0.5, -1.0, 0.25}) {
        std::vector<double> frame;
        for (int c = 0; c < channels; ++c) frame.push_back(factor * (c + 1) / 8.0);
        frames.push_back(frame);
    }
    return frames;
}

// Eight format variants, one to eight channels and all three channel modes; every file is 44100 Hz
// with three frames.
TEST(WavMonoReader, ReadsEveryFormatChannelCountAndChannelMode) {
    struct Format {
        int format, bits;
        bool extensible;
    };
    const Format formats[] = {{1, 8, false},  {1, 16, false}, {1, 24, false}, {1, 32, false},
                              {3, 32, false}, {3, 64, false}, {1, 24, true},  {3, 32, true}};
    for (const Format& f : formats) {
        for (int channels = 1; channels <= 8; ++channels) {
            const auto frames = rampFrames(channels);
            const auto bytes = makeWav({f.format, f.bits, channels, 44100, f.extensible}, frames);
            for (int mode : {kWavChannelMix, kWavChannelFirst, kWavChannelSecond}) {
                SCOPED_TRACE("format " + std::to_string(f.format) + "/" + std::to_string(f.bits) +
                             (f.extensible ? " extensible" : "") + ", " + std::to_string(channels) +
                             " channels, mode " + std::to_string(mode));
                const auto audio = decodeWavToMono(bytes, mode);
                ASSERT_TRUE(audio);
                EXPECT_EQ(audio->sampleRate, 44100.0);
                ASSERT_EQ(audio->frames.size(), 3u);
                EXPECT_EQ(audio->sourceFrameCount, 3);
                for (size_t i = 0; i < 3; ++i) {
                    double expected;
                    // The second-channel mode falls back to channel 0 for mono files.
                    if (mode == kWavChannelFirst) expected = frames[i][0];
                    else if (mode == kWavChannelSecond) expected = frames[i][channels >= 2 ? 1 : 0];
                    else {
                        // The expected mix is computed in float, as the sum times 1/channels.
                        float sum = 0;
                        for (double v : frames[i]) sum += float(v);
                        expected = sum * (1.0f / float(channels));
                    }
                    // 8-bit steps are 1/128; every other format holds these values exactly.
                    EXPECT_NEAR(audio->frames[i], expected, f.bits == 8 ? 1.0 / 128 : 1e-7) << "frame " << i;
                }
            }
        }
    }
}

// Raw codes at the extremes of each integer size, read as the code divided by 2 to the power bits
// - 1. The most negative code gives -1, and the largest positive one stays below 1 (255 in 8 bits
// is 127/128). 0xFFFFFF sign-extends to -1/8388608.
TEST(WavMonoReader, ConvertsExtremeValuesOfEachSampleSize) {
    struct Case {
        int bits;
        std::vector<uint8_t> sample;
        float expected;
    };
    const Case cases[] = {
        {8, {0}, -1.0f},
        {8, {255}, 0.9921875f},
        {8, {128}, 0.0f},
        {16, {0x00, 0x80}, -1.0f},
        {16, {0xFF, 0x7F}, 32767.0f / 32768.0f},
        {24, {0x00, 0x00, 0x80}, -1.0f},
        {24, {0xFF, 0xFF, 0xFF}, -1.0f / 8388608.0f},
        {32, {0x00, 0x00, 0x00, 0x80}, -1.0f},
        {32, {0x00, 0x00, 0x00, 0x40}, 0.5f},
    };
    for (const Case& c : cases) {
        // The header is built with empty data and the same sample is appended twice. Byte 40, the
        // low byte of the data size, is patched to the length of the two samples, while the RIFF
        // size stays as written.
        auto bytes = makeWav({1, c.bits, 1, 8000, false}, {});
        bytes.insert(bytes.end(), c.sample.begin(), c.sample.end());
        bytes.insert(bytes.end(), c.sample.begin(), c.sample.end());  // data length = 2 samples
        bytes[40] = uint8_t(2 * c.sample.size());
        const auto audio = decodeWavToMono(bytes, kWavChannelMix);
        ASSERT_TRUE(audio) << c.bits;
        ASSERT_EQ(audio->frames.size(), 2u);
        EXPECT_EQ(audio->frames[0], c.expected) << c.bits;
    }
}

TEST(WavMonoReader, MixOfStereoOppositesIsSilence) {
    // 0.5 plus -0.5 mixes to exactly 0.
    const auto audio = decodeWavToMono(makeWav({3, 32, 2, 48000, false}, {{0.5, -0.5}}), kWavChannelMix);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->frames, std::vector<float>{0.0f});
}

TEST(WavMonoReader, ToleratesChunksAndCutFiles) {
    // A LIST chunk of odd length before "fmt ": its pad byte is skipped.
    auto plain = makeWav({1, 16, 1, 32000, false}, {{0.5}, {-0.5}});
    // The first 12 bytes are RIFF, its size and WAVE. The LIST chunk goes right after them,
    // declared as 3 bytes and followed by one pad byte, and the RIFF size is left unchanged.
    std::vector<uint8_t> withList(plain.begin(), plain.begin() + 12);
    putText(withList, "LIST");
    put32(withList, 3);
    withList.insert(withList.end(), {'a', 'b', 'c', 0});
    withList.insert(withList.end(), plain.begin() + 12, plain.end());
    auto audio = decodeWavToMono(withList, kWavChannelFirst);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->frames, (std::vector<float>{0.5f, -0.5f}));

    // A data chunk that declares more than the file holds: the frames that are there.
    auto cut = makeWav({1, 16, 2, 32000, false}, {{0.5, 0.25}, {-0.5, 0.0}, {0.25, 0.25}});
    cut.resize(cut.size() - 3);  // the last frame is incomplete
    audio = decodeWavToMono(cut, kWavChannelSecond);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->frames, (std::vector<float>{0.25f, 0.0f}));

    // Trailing bytes after the last whole frame are ignored.
    auto odd = makeWav({1, 24, 1, 32000, false}, {{0.5}});
    // One 24-bit frame is 3 bytes; the data size is raised to 4 to cover the extra byte, which
    // makes no frame.
    odd.push_back(7);
    odd[40] = 4;
    audio = decodeWavToMono(odd, kWavChannelMix);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->frames.size(), 1u);
}

TEST(WavMonoReader, RefusesWhatItCannotRead) {
    // Each case breaks one thing in an otherwise readable 48-byte file.
    const auto good = makeWav({1, 16, 1, 32000, false}, {{0.5}, {0.25}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // 43 bytes end inside the data chunk's size field.
    cases.push_back({"too short", std::vector<uint8_t>(good.begin(), good.begin() + 43)});
    auto riff = good;
    // Byte 0 starts the RIFF tag, byte 8 the WAVE tag and byte 36 the data tag.
    riff[0] = 'X';
    cases.push_back({"no RIFF", riff});
    auto wave = good;
    wave[8] = 'X';
    cases.push_back({"no WAVE", wave});
    cases.push_back({"12-bit", makeWav({1, 12, 1, 32000, false}, {})});
    cases.push_back({"16-bit float", makeWav({3, 16, 1, 32000, false}, {})});
    cases.push_back({"a-law", makeWav({6, 8, 1, 32000, false}, {{0.5}})});
    cases.push_back({"no channels", makeWav({1, 16, 0, 32000, false}, {{0.5}})});
    cases.push_back({"rate 0", makeWav({1, 16, 1, 0, false}, {{0.5}})});
    cases.push_back({"absurd rate", makeWav({1, 16, 1, 400000, false}, {{0.5}})});
    // Stereo with no data bytes holds no whole frame.
    cases.push_back({"less than one frame", makeWav({1, 16, 2, 32000, false}, {})});
    auto noData = good;
    noData[36] = 'X';
    cases.push_back({"no data chunk", noData});
    for (const Case& c : cases) EXPECT_FALSE(decodeWavToMono(c.bytes, kWavChannelMix)) << c.what;
}

TEST(WavMonoReader, DecodesOnlyTheKeptSecondsButKnowsTheWholeLength) {
    std::vector<std::vector<double>> frames(100, std::vector<double>{0.25});
    // At 10 Hz a 3-second cap keeps 30 of the 100 frames, while sourceFrameCount still reports all
    // 100.
    const auto audio = decodeWavToMono(makeWav({1, 16, 1, 10, false}, frames), kWavChannelMix, 3.0);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->frames.size(), 30u);
    EXPECT_EQ(audio->sourceFrameCount, 100);
}

TEST(SlotWav, WriterLayout) {
    const std::vector<int16_t> samples = {1, -2, 0x1234};
    // The expected bytes spell the 44-byte header and the data. The RIFF size 42 is 36 plus six
    // data bytes, 32000 Hz is 0x7D00 and the byte rate 64000 is 0xFA00. Block align is 2 and bits
    // are 16, and -2 is written as FE FF.
    const auto bytes = encodeWav16Mono(samples, 32000);
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 42, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
        0x00, 0x7D, 0, 0, 0x00, 0xFA, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 6, 0, 0, 0,
        1, 0, 0xFE, 0xFF, 0x34, 0x12};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 50u);
    // No samples still gives the full header, with a zero data size.
    const auto empty = encodeWav16Mono({}, 44100);
    ASSERT_EQ(empty.size(), 44u);
    EXPECT_EQ(std::vector<uint8_t>(empty.begin() + 40, empty.end()), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(SlotWav, StrictReaderTakesOnlyTheSlotFormat) {
    // The strict reader returns the samples and the integer rate of a mono 16-bit PCM file.
    const auto wav = decodeWavPcm16(encodeWav16Mono(std::vector<int16_t>{5, -6, 7}, 22050));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples, (std::vector<int16_t>{5, -6, 7}));
    EXPECT_EQ(wav->sampleRate, 22050);

    EXPECT_FALSE(decodeWavPcm16(encodeWav16Mono({}, 32000)));  // an empty data chunk
    // Dropping the last byte and declaring 3 data bytes leaves one whole sample; the odd byte is
    // ignored.
    auto odd = encodeWav16Mono(std::vector<int16_t>{9, 10}, 32000);
    odd.pop_back();
    odd[40] = 3;  // three data bytes: one sample
    ASSERT_TRUE(decodeWavPcm16(odd));
    EXPECT_EQ(decodeWavPcm16(odd)->samples, std::vector<int16_t>{9});

    // An odd-length chunk before "fmt ": its pad byte is skipped.
    const auto plain = encodeWav16Mono(std::vector<int16_t>{3, 4}, 32000);
    // A one-byte LIST chunk plus its pad byte, inserted after the RIFF header.
    std::vector<uint8_t> withList(plain.begin(), plain.begin() + 12);
    putText(withList, "LIST");
    put32(withList, 1);
    withList.insert(withList.end(), {'x', 0});
    withList.insert(withList.end(), plain.begin() + 12, plain.end());
    ASSERT_TRUE(decodeWavPcm16(withList));
    EXPECT_EQ(decodeWavPcm16(withList)->samples, (std::vector<int16_t>{3, 4}));

    // A data chunk that claims more than the file holds is no data chunk for the strict reader,
    // while the tolerant one reads what is there.
    auto cut = plain;
    // The data size is declared as 8 bytes while only 4 follow.
    cut[40] = 8;
    EXPECT_FALSE(decodeWavPcm16(cut));
    ASSERT_TRUE(decodeWavToMono(cut, kWavChannelMix));
    EXPECT_EQ(decodeWavToMono(cut, kWavChannelMix)->frames.size(), 2u);

    // Stereo, 24-bit and float files are refused by the strict reader and accepted by the tolerant
    // one.
    for (const auto& other : {makeWav({1, 16, 2, 32000, false}, {{0.5, 0.5}}), makeWav({1, 24, 1, 32000, false}, {{0.5}}),
                              makeWav({3, 32, 1, 32000, false}, {{0.5}})}) {
        EXPECT_FALSE(decodeWavPcm16(other));
        EXPECT_TRUE(decodeWavToMono(other, kWavChannelMix));
    }
}

// Resampler input built from frames and a rate, with the third field 0.
DecodedAudio audioOf(std::vector<float> frames, double rate) { return DecodedAudio{std::move(frames), rate, 0}; }

TEST(LinearResampler, KeepsAudioWhenRatesMatchOrAreUnusable) {
    // Each of these returns the input unchanged, rate included: a target within half a hertz, a
    // zero target, a zero source rate, no frames, or a NaN target.
    const auto in = audioOf({0.1f, 0.2f, 0.3f}, 32000.3);
    EXPECT_EQ(resampleLinear(in, 32000), in);  // within half a hertz: the source rate stays
    EXPECT_EQ(resampleLinear(in, 0), in);
    EXPECT_EQ(resampleLinear(audioOf({0.1f}, 0), 32000), audioOf({0.1f}, 0));
    EXPECT_EQ(resampleLinear(audioOf({}, 16000), 32000), audioOf({}, 16000));
    EXPECT_EQ(resampleLinear(in, std::numeric_limits<double>::quiet_NaN()), in);
}

TEST(LinearResampler, InterpolatesBelowStepTwoAndAveragesFromStepTwo) {
    // Step 0.5: twice the length (rounded up), linear in between, the last frame held.
    auto out = resampleLinear(audioOf({0.0f, 1.0f, 0.5f}, 16000), 32000);
    EXPECT_EQ(out.sampleRate, 32000);
    EXPECT_EQ(out.frames, (std::vector<float>{0.0f, 0.5f, 1.0f, 0.75f, 0.5f, 0.5f}));

    // Step 1.5: still interpolation.
    out = resampleLinear(audioOf({0.0f, 1.0f, 0.0f, 1.0f}, 48000), 32000);
    EXPECT_EQ(out.frames.size(), 3u);  // ceil(4 / 1.5)
    EXPECT_EQ(out.frames, (std::vector<float>{0.0f, 0.5f, 1.0f}));

    // Just below step 2 interpolates, step 2 averages pairs.
    out = resampleLinear(audioOf({0.0f, 1.0f, 0.0f, 1.0f}, 63999), 32000);
    EXPECT_FLOAT_EQ(out.frames[1], float(1.0 - (63999.0 / 32000.0 - 1.0)));
    // At exactly step 2 each output is the mean of a pair, giving 0.5 and 0.5.
    out = resampleLinear(audioOf({0.0f, 1.0f, 0.0f, 1.0f}, 64000), 32000);
    EXPECT_EQ(out.frames, (std::vector<float>{0.5f, 0.5f}));

    // Step 3: means of groups of three, fewer at the end.
    out = resampleLinear(audioOf({0.3f, 0.6f, 0.9f, 0.2f, 0.4f}, 96000), 32000);
    ASSERT_EQ(out.frames.size(), 2u);
    EXPECT_FLOAT_EQ(out.frames[0], 0.6f);
    EXPECT_FLOAT_EQ(out.frames[1], 0.3f);
}

TEST(WavExport, RaisesLowRatesToCdRateBySampleAndHold) {
    std::vector<int16_t> samples(32000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i % 1000);
    // The arguments are the samples, their rate and a gain in dB. 32000 Hz becomes one second at
    // 44100 Hz, with output i holding input floor(i × 32000 / 44100).
    auto out = prepareWavExport(samples, 32000, 0);
    EXPECT_EQ(out.sampleRate, 44100);
    ASSERT_EQ(out.samples.size(), 44100u);
    const double ratio = 32000.0 / 44100.0;
    for (size_t i : {0u, 1u, 2u, 3u, 44099u}) EXPECT_EQ(out.samples[i], samples[size_t(double(i) * ratio)]);

    // At 48000 Hz the rate and the samples pass through unchanged.
    out = prepareWavExport(samples, 48000, 0);
    EXPECT_EQ(out.sampleRate, 48000);
    EXPECT_EQ(out.samples, samples);

    const std::vector<int16_t> one = {5};
    // The output length is rounded, so one sample stays one, yet the rate is still raised to
    // 44100.
    out = prepareWavExport(one, 44000, 0);  // lround(1 / 0.9977) = 1
    EXPECT_EQ(out.samples, one);
    EXPECT_EQ(out.sampleRate, 44100);
}

TEST(WavExport, KeepsRatesTooLowToRaise) {
    // Raising 2 Hz to 44100 Hz would ask for 22050 times the samples.
    const std::vector<int16_t> samples(10, 100);
    auto out = prepareWavExport(samples, 2, 0);
    EXPECT_EQ(out.sampleRate, 2);
    EXPECT_EQ(out.samples, samples);
    // 1000 Hz is raised, and ten samples become 10 × 44.1 = 441. So the cut-off lies between a
    // factor of 44.1 and one of 22050.
    out = prepareWavExport(samples, 1000, 0);
    EXPECT_EQ(out.sampleRate, 44100);
    EXPECT_EQ(out.samples.size(), 441u);
}

TEST(WavExport, AppliesGainRoundingHalvesAwayAndClipping) {
    struct Case {
        int32_t gain;
        int16_t in, out;
    };
    // The gain in dB scales each sample, then the result is rounded and clipped to int16. +6 dB
    // takes ±30000 past the range, to 32767 and -32768, and -6 dB turns ±3 into about ±1.50,
    // rounded to ±2 on both sides. -20 dB turns 5 into 0.5, rounded away from zero to 1. A gain of
    // 10000 leaves 0 at 0 and clips 1 to 32767.
    const Case cases[] = {{6, 30000, 32767}, {6, -30000, -32768}, {-6, -3, -2}, {-6, 3, 2},
                          {0, 12345, 12345}, {20, 100, 1000},     {-20, 5, 1},  {10000, 0, 0}, {10000, 1, 32767}};
    for (const Case& c : cases) {
        const std::vector<int16_t> in = {c.in};
        EXPECT_EQ(prepareWavExport(in, 48000, c.gain).samples, std::vector<int16_t>{c.out}) << c.gain << " " << c.in;
    }
}

} // namespace
} // namespace kep::vst3::winui
