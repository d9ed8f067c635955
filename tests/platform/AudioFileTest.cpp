/*
 * Writes a two-channel test tone in several container and codec formats, through libsndfile or the
 * libav AAC encoder, and checks that readAudioFile returns the same rate, channel count, length
 * and samples: exactly for lossless formats, and by level for lossy ones. A frame limit passed to
 * readAudioFile must cut the decode short while fileFrames still reports the whole file. Other
 * tests feed it garbage, truncated and damaged files, a missing path, a directory and a FIFO, and
 * expect either a typed AudioFileError or finite channels of equal length. The last test checks
 * resample for pitch, level, length and bad rates.
 */
#include "platform/AudioFile.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>

#include "TestFolder.h"

namespace kep::platform {
namespace {

using Kind = AudioFileError::Kind;

// Left: a 441 Hz sine at 0.5; right: the same at 0.25 and opposite phase.
float sample(int channel, int64_t frame, double rate) {
    // At 44100 Hz a 441 Hz tone repeats every 100 frames. Frame 25 therefore gives s = 1, which is
    // 0.5 on the left and -0.25 on the right.
    const double s = std::sin(2 * std::numbers::pi * 441.0 * static_cast<double>(frame) / rate);
    return static_cast<float>(channel == 0 ? 0.5 * s : -0.25 * s);
}

// Fails when libsndfile rejects the format, cannot open the path, or writes or closes short.
// Samples are interleaved frame by frame, so channel c of frame f sits at index 2f+c.
bool writeWithSndfile(const std::filesystem::path& path, int format, int rate, int64_t frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format;
    // The MP3 case depends on this rejection to turn a libsndfile without MP3 support into a skip,
    // not a failure.
    if (!sf_format_check(&info)) return false;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    std::vector<float> interleaved(static_cast<size_t>(frames * 2));
    for (int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) interleaved[static_cast<size_t>(f * 2 + c)] = sample(c, f, rate);
    }
    // sf_writef_float counts frames, not samples, so a complete write returns exactly frames.
    const bool ok = sf_writef_float(file, interleaved.data(), frames) == frames;
    // The file is closed even after a short write, so the handle never leaks.
    return sf_close(file) == 0 && ok;
}

// AAC in an MPEG-4 container, written with the libav encoder.
bool writeM4a(const std::filesystem::path& path, int rate, int64_t frames) {
    AVFormatContext* format = nullptr;
    // The "ipod" muxer is named explicitly, so the container does not depend on guessing from the
    // file name.
    if (avformat_alloc_output_context2(&format, nullptr, "ipod", path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    // With no AAC encoder available, ok starts false and every later step is skipped down to
    // cleanup.
    AVCodecContext* encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = encoder != nullptr;
    AVStream* stream = nullptr;
    if (ok) {
        // Planar float puts each channel in its own plane, which is why the fill loop below writes
        // frame->data[c] per channel.
        encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder->sample_rate = rate;
        encoder->bit_rate = 160000;
        av_channel_layout_default(&encoder->ch_layout, 2);
        encoder->time_base = AVRational{1, rate};
        // This must be set before avcodec_open2 so the encoder emits its setup data for the
        // container header.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        stream = avformat_new_stream(format, nullptr);
        // Each step short-circuits on the one before, so avio_open runs only after the encoder
        // opened and its parameters were copied.
        ok = stream && avcodec_open2(encoder, codec, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, encoder) >= 0 &&
             avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    }
    if (ok) {
        // The muxer may replace this time base inside avformat_write_header, which is why drain
        // rescales every packet.
        stream->time_base = encoder->time_base;
        ok = avformat_write_header(format, nullptr) >= 0;
    }
    AVPacket* packet = av_packet_alloc();
    // Pulls every packet the encoder has ready until avcodec_receive_packet reports none. Each
    // packet's timestamps are rescaled from 1/rate ticks to the stream's time base. A write
    // failure clears ok, but the loop keeps draining.
    auto drain = [&] {
        while (avcodec_receive_packet(encoder, packet) == 0) {
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) ok = false;
        }
    };
    // frame_size is known only after avcodec_open2. With 1024, 22050 frames give 21 full frames
    // and a last one of 546 samples.
    for (int64_t start = 0; ok && start < frames; start += encoder->frame_size) {
        AVFrame* frame = av_frame_alloc();
        frame->nb_samples = static_cast<int>(std::min<int64_t>(encoder->frame_size, frames - start));
        frame->format = encoder->sample_fmt;
        frame->sample_rate = rate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (int c = 0; ok && c < 2; ++c) {
            auto* plane = reinterpret_cast<float*>(frame->data[c]);
            for (int i = 0; i < frame->nb_samples; ++i) plane[i] = sample(c, start + i, rate);
        }
        // pts counts samples, matching the encoder's 1/rate time base.
        frame->pts = start;
        if (ok) ok = avcodec_send_frame(encoder, frame) >= 0;
        av_frame_free(&frame);
        if (ok) drain();
    }
    if (ok) {
        // A null frame flushes the encoder, so the delayed tail comes out in the drain that
        // follows.
        avcodec_send_frame(encoder, nullptr);
        drain();
        // The trailer is written only after the flush, so the container's index covers every
        // packet.
        ok = av_write_trailer(format) >= 0;
    }
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    // pb is set only if avio_open succeeded, so closing is conditional.
    if (format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

double rms(const std::vector<float>& v, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(to - from));
}

struct FormatCase {
    const char* name;
    const char* extension;
    int format;  // libsndfile format, or 0 for the libav-written m4a
    bool lossless;
};

// gtest prints only the case name in messages, not the raw struct bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class AudioFileFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AudioFileFormats, DecodesWhatWasWritten) {
    const auto& c = GetParam();
    testing::TestFolder folder;
    const auto path = folder / (std::string("tone.") + c.extension);
    constexpr int kRate = 44100;
    // Half a second at 44100 Hz.
    constexpr int64_t kFrames = 22050;
    // A format of 0 selects the libav AAC writer.
    const bool written = c.format ? writeWithSndfile(path, c.format, kRate, kFrames) : writeM4a(path, kRate, kFrames);
    // Only an MP3 write failure is tolerated; any other failed write stops at the ASSERT below.
    if (!written && c.format == (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III)) {
        GTEST_SKIP() << "this libsndfile cannot write MP3";
    }
    ASSERT_TRUE(written);
    EXPECT_TRUE(isReadableAudioFileName(path.filename().string())) << "lists of files to import show it";

    // The lossless branch shows that -1 decodes every frame.
    const auto audio = readAudioFile(path, -1);
    EXPECT_EQ(audio.sampleRate, kRate);
    ASSERT_EQ(audio.channels.size(), 2u);
    EXPECT_EQ(audio.channels[0].size(), audio.channels[1].size());
    if (c.lossless) {
        EXPECT_EQ(audio.fileFrames, kFrames);
        ASSERT_EQ(audio.frameCount(), kFrames);
        for (int ch = 0; ch < 2; ++ch) {
            // Checking every 97th frame gives 228 points per channel. A tolerance of 1e-4 easily
            // covers 24-bit quantisation, whose step is about 1.2e-7.
            for (int64_t f = 0; f < kFrames; f += 97) {
                EXPECT_NEAR(audio.channels[ch][static_cast<size_t>(f)], sample(ch, f, kRate), 1e-4) << f;
            }
        }
    } else {
        // Lossy codecs add encoder delay and padding; the level of each channel survives.
        EXPECT_GE(audio.frameCount(), kFrames - 2048);
        EXPECT_LE(audio.frameCount(), kFrames + 4096);
        EXPECT_NEAR(audio.fileFrames, kFrames, 4096);
        // This window skips the encoder delay at the start and any padding at the end. It lies
        // inside even the shortest accepted decode of 20002 frames.
        const size_t from = 4096, to = 16384;
        // The expected levels are 0.354 for the left channel and 0.177 for the right.
        EXPECT_NEAR(rms(audio.channels[0], from, to), 0.5 / std::sqrt(2.0), 0.05);
        EXPECT_NEAR(rms(audio.channels[1], from, to), 0.25 / std::sqrt(2.0), 0.03);
    }

    // The frame limit is honoured and the file's length still reported.
    const auto head = readAudioFile(path, 1000);
    ASSERT_EQ(head.channels.size(), 2u);
    EXPECT_EQ(head.frameCount(), 1000);
    EXPECT_EQ(head.channels[1].size(), 1000u);
    EXPECT_EQ(head.fileFrames, audio.fileFrames);
    // The comparison is exact, so a limited decode must match the first samples of a full decode,
    // lossy formats included.
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(head.channels[0][i], audio.channels[0][i]) << i;
    // A limit of 0 gives an empty result, not an error.
    EXPECT_EQ(readAudioFile(path, 0).frameCount(), 0);
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Formats, AudioFileFormats,
    ::testing::Values(FormatCase{"wav", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, true},
                      FormatCase{"wavFloat", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, true},
                      FormatCase{"aiff", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, true},
                      FormatCase{"caf", "caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, true},
                      FormatCase{"flac", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, true},
                      FormatCase{"ogg", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
                      FormatCase{"mp3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, false},
                      FormatCase{"m4a", "m4a", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioFile, GarbageAndOddFilesGiveTypedErrors) {
    testing::TestFolder folder;
    // The fixed seed makes the noise bytes the same on every run.
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& ch : noise) ch = static_cast<char>(random());
    std::string wavHead;
    {
        // A real 16-bit WAV is kept only to its first 30 bytes, giving a header that breaks off
        // early.
        ASSERT_TRUE(writeWithSndfile(folder / "good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1000));
        std::ifstream in(folder / "good.wav", std::ios::binary);
        wavHead.assign(std::istreambuf_iterator<char>(in), {});
        wavHead.resize(30);
    }
    const struct {
        const char* name;
        std::string bytes;
        Kind kind;
    } cases[] = {
        {"empty.wav", "", Kind::unsupported},
        {"noise.wav", noise, Kind::unsupported},
        {"noise.m4a", noise, Kind::unsupported},
        {"text.aac", "just some text, not audio at all\n", Kind::unsupported},
        {"cut.wav", wavHead, Kind::unsupported},
        {"fake.mp4", std::string("\0\0\0\x18" "ftypM4A \0\0\0\0M4A mp42", 24) + noise, Kind::unsupported},
    };
    // Every case must throw: a successful read is reported as a failure, and the thrown kind must
    // match the case.
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the read.
        std::ofstream(folder / c.name, std::ios::binary) << c.bytes;
        try {
            const auto audio = readAudioFile(folder / c.name, 44100);
            // A decoder may accept noise as some format; it must still hand back sane data.
            ADD_FAILURE() << c.name << " was read as audio with " << audio.channels.size() << " channels";
        } catch (const AudioFileError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
        }
    }
    const auto expectKind = [](const std::filesystem::path& path, Kind kind) {
        try {
            readAudioFile(path, 10);
            ADD_FAILURE() << path << " was read";
        } catch (const AudioFileError& e) {
            EXPECT_EQ(e.kind(), kind) << path;
        }
    };
    expectKind(folder / "missing.wav", Kind::notFound);
    // A directory is reported as notFound, like a missing file.
    expectKind(folder.path(), Kind::notFound);
    // Opening a named pipe for reading waits for a writer, so this test would hang if
    // readAudioFile opened the pipe.
    ASSERT_EQ(::mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
    expectKind(folder / "pipe.wav", Kind::notFound);  // refused, never blocks
}

TEST(AudioFile, TruncatedCompressedFilesNeverCrash) {
    testing::TestFolder folder;
    ASSERT_TRUE(writeWithSndfile(folder / "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 44100));
    ASSERT_TRUE(writeWithSndfile(folder / "a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 44100));
    ASSERT_TRUE(writeM4a(folder / "a.m4a", 44100, 44100));
    for (const char* name : {"a.flac", "a.ogg", "a.m4a"}) {
        std::ifstream in(folder / name, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        // Each file is cut to half its size, to a fifth, and to its first 100 bytes.
        for (size_t keep : {bytes.size() / 2, bytes.size() / 5, size_t(100)}) {
            std::string damaged = bytes.substr(0, keep);
            // Flip some bytes in the middle too.
            for (size_t i = damaged.size() / 3; i < damaged.size(); i += 53) damaged[i] = static_cast<char>(~damaged[i]);
            // The kept size is part of the name, so every damaged copy gets its own file.
            const auto path = folder / ("cut-" + std::to_string(keep) + "-" + name);
            std::ofstream(path, std::ios::binary) << damaged;
            // Both outcomes pass. Only a crash, a non-finite sample or unequal channel lengths
            // fail.
            try {
                const auto audio = readAudioFile(path, -1);
                for (const auto& channel : audio.channels) {
                    EXPECT_EQ(channel.size(), audio.channels[0].size());
                    for (float v : channel) ASSERT_TRUE(std::isfinite(v));
                }
            } catch (const AudioFileError&) {
                // A typed error is as good an answer as a partial decode.
            }
        }
    }
}

TEST(AudioFile, ResampleKeepsPitchLevelAndLength) {
    constexpr double kFrom = 48000, kTo = 44100;
    std::vector<float> input(48000);
    for (size_t i = 0; i < input.size(); ++i) input[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 1000.0 * double(i) / kFrom));
    const auto output = resample(input, kFrom, kTo);
    // One second at 48 kHz must give exactly one second at 44.1 kHz.
    ASSERT_EQ(output.size(), 44100u);
    // Same tone: 1000 Hz has 2000 zero crossings a second.
    int crossings = 0;
    // Counts sign changes while skipping about 1000 samples at each edge. The expected count is
    // 2000 × 42099 / 44100 ≈ 1909.
    for (size_t i = 1001; i < 43100; ++i) crossings += (output[i - 1] < 0) != (output[i] < 0);
    EXPECT_NEAR(crossings, 2000.0 * (43100 - 1001) / kTo, 4);
    EXPECT_NEAR(rms(output, 1000, 43000), 0.5 / std::sqrt(2.0), 0.01);

    EXPECT_EQ(resample(input, 32000, 32000), input);
    // The length scales by the rate ratio: 1000 × 22050/44100 = 500, and 3 × 96000/32000 = 9.
    EXPECT_EQ(resample(std::vector<float>(1000, 0.1f), 44100, 22050).size(), 500u);
    EXPECT_EQ(resample(std::vector<float>(3, 0.1f), 32000, 96000).size(), 9u);
    EXPECT_TRUE(resample({}, 44100, 48000).empty());
    // A zero, negative, NaN or infinite rate on either side gives an empty result.
    for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        EXPECT_TRUE(resample(input, bad, 44100).empty());
        EXPECT_TRUE(resample(input, 44100, bad).empty());
    }
    EXPECT_TRUE(resample(input, 1, 1000).empty());  // beyond 1:256
}

} // namespace
} // namespace kep::platform
