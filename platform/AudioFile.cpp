/*
 * Decodes an audio file into one float vector per channel. It tries libsndfile first, on a
 * descriptor opened only for a regular file, and falls back to the libav* decoders by path when
 * libsndfile does not recognise the data. Both readers stop at the frame limit, replace non-finite
 * samples with zero, reject rates and channel counts that validFormat refuses, and report problems
 * by throwing AudioFileError. The libraries are reached through shared loader objects that are
 * null when not installed. resample converts one channel in a single libsoxr call.
 */
#include "platform/AudioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#include "platform/AvDecoderLibrary.h"
#include "platform/SndfileLibrary.h"
#include "platform/SoxrLibrary.h"

namespace kep::platform {

namespace {

using Kind = AudioFileError::Kind;

// Also bounds the sndfile buffer at 4096 * 64 floats.
constexpr int kMaxChannels = 64;
// Frames per libsndfile read; the buffer holds kChunkFrames * channels interleaved floats.
constexpr int64_t kChunkFrames = 4096;

// Each kind has a fixed message; the throw after the switch covers a value outside the four named
// kinds.
[[noreturn]] void fail(Kind kind) {
    switch (kind) {
    case Kind::notFound: throw AudioFileError(kind, "The audio file does not exist.");
    case Kind::unreadable: throw AudioFileError(kind, "The audio file could not be opened.");
    case Kind::unsupported: throw AudioFileError(kind, "The file is not in a supported audio format.");
    case Kind::damaged: throw AudioFileError(kind, "The audio file is damaged.");
    }
    throw AudioFileError(kind, "The audio file could not be read.");
}

// Accepts a finite rate above 0 and up to 10,000,000, with 1 to 64 channels.
bool validFormat(double sampleRate, int channels) {
    return std::isfinite(sampleRate) && sampleRate > 0 && sampleRate <= 10'000'000 && channels >= 1 &&
           channels <= kMaxChannels;
}

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

// Opens the file for reading without following it into a FIFO or device (which could block).
int openRegularFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // ENOENT or ENOTDIR means notFound; any other open error, such as a permission error, means
    // unreadable.
    if (fd < 0) fail(errno == ENOENT || errno == ENOTDIR ? Kind::notFound : Kind::unreadable);
    struct stat info {};
    // A directory, FIFO or device is reported as notFound, matching that kind's meaning.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(Kind::notFound);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// ---- libsndfile ----

struct SndfileCloser {
    // Carries the library so the unique_ptr deleter can call its sf_close.
    const SndfileLibrary* sndfile;
    void operator()(SNDFILE* f) const { sndfile->sf_close(f); }
};

// False only when libsndfile cannot open the data, which sends the caller to the next decoder;
// opened but invalid or undecodable data throws damaged. SF_FALSE leaves the descriptor open for
// the caller to close.
bool readWithSndfile(const SndfileLibrary& sndfile, int fd, int64_t maxFrames, DecodedAudio& out) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sndfile.sf_open_fd(fd, SFM_READ, &info, SF_FALSE),
                                                 SndfileCloser{&sndfile});
    if (!file) return false;
    if (!validFormat(info.samplerate, info.channels)) fail(Kind::damaged);

    out.sampleRate = info.samplerate;
    out.channels.assign(static_cast<size_t>(info.channels), {});
    // A negative count or SF_COUNT_MAX means the length is unknown: nothing is reserved, and
    // fileFrames becomes the frames actually read.
    const bool framesKnown = info.frames >= 0 && info.frames < SF_COUNT_MAX;
    int64_t limit = maxFrames < 0 ? INT64_MAX : maxFrames;
    if (framesKnown) {
        // The smaller of limit and header count, so a header claiming billions of frames under a
        // limit of 1000 reserves only 1000.
        const int64_t reserve = std::min<int64_t>(limit, info.frames);
        for (auto& channel : out.channels) channel.reserve(static_cast<size_t>(reserve));
    }
    // Interleaved: frame f of channel c sits at index f * channels + c.
    std::vector<float> buffer(static_cast<size_t>(kChunkFrames * info.channels));
    int64_t read = 0;
    while (read < limit) {
        // The last read asks only for what remains; a limit of 10000 reads 4096, 4096, then 1808.
        const sf_count_t want = static_cast<sf_count_t>(std::min<int64_t>(kChunkFrames, limit - read));
        const sf_count_t got = sndfile.sf_readf_float(file.get(), buffer.data(), want);
        // Zero or less means end of data or an error; either ends decoding with what was read.
        if (got <= 0) break;
        for (sf_count_t frame = 0; frame < got; ++frame) {
            for (int c = 0; c < info.channels; ++c) {
                out.channels[static_cast<size_t>(c)].push_back(
                    finiteOrZero(buffer[static_cast<size_t>(frame * info.channels + c)]));
            }
        }
        read += got;
    }
    // Damaged only when nothing was read, libsndfile reports an error, the header did not say the
    // file is empty, and at least one frame was asked for; a partial read keeps what it got.
    if (read == 0 && sndfile.sf_error(file.get()) != SF_ERR_NO_ERROR && info.frames != 0 && limit > 0) fail(Kind::damaged);
    out.fileFrames = framesKnown ? info.frames : read;
    return true;
}

// ---- libavformat / libavcodec, for MPEG-4 audio only, opened at the first such file ----

struct FormatCloser {
    // The libav free functions take a pointer to the pointer, so each closer passes the address of
    // its own parameter copy.
    const AvDecoderLibrary* av;
    void operator()(AVFormatContext* c) const { av->avformat_close_input(&c); }
};
struct CodecCloser {
    const AvDecoderLibrary* av;
    void operator()(AVCodecContext* c) const { av->avcodec_free_context(&c); }
};
struct SwrCloser {
    const AvDecoderLibrary* av;
    void operator()(SwrContext* c) const { av->swr_free(&c); }
};
struct PacketCloser {
    const AvDecoderLibrary* av;
    void operator()(AVPacket* p) const { av->av_packet_free(&p); }
};
struct FrameCloser {
    const AvDecoderLibrary* av;
    void operator()(AVFrame* f) const { av->av_frame_free(&f); }
};

// Decodes into the caller's DecodedAudio, counting frames in decoded_ against limit_; one read
// call per object.
class AvDecoder {
public:
    AvDecoder(const AvDecoderLibrary& av, int64_t limit, DecodedAudio& out) : av_(av), limit_(limit), out_(out) {}

    // False when the file is not MPEG-4 audio; throws when it is and cannot be decoded.
    bool read(const std::filesystem::path& path) {
        AVFormatContext* raw = nullptr;
        AVDictionary* options = nullptr;
        // Only plain files and only MPEG-4 containers or raw AAC: a name can never turn into a
        // network address, a playlist or another demuxer.
        av_.av_dict_set(&options, "protocol_whitelist", "file", 0);
        // Accepted containers: MPEG-4 family names and raw AAC; any other format fails to open and
        // yields false.
        av_.av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,aac", 0);
        // The "file:" prefix fixes the protocol, so a path containing a colon cannot be read as
        // another protocol's address.
        const std::string url = "file:" + path.string();
        const int opened = av_.avformat_open_input(&raw, url.c_str(), nullptr, &options);
        av_.av_dict_free(&options);
        // Not openable as an allowed container: not MPEG-4 audio, so the caller reports
        // unsupported.
        if (opened < 0) return false;
        std::unique_ptr<AVFormatContext, FormatCloser> format(raw, FormatCloser{&av_});

        if (av_.avformat_find_stream_info(format.get(), nullptr) < 0) fail(Kind::damaged);
        const int streamIndex = av_.av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (streamIndex < 0) fail(Kind::unsupported);
        AVStream* stream = format->streams[streamIndex];
        const AVCodecID id = stream->codecpar->codec_id;
        // Only AAC, ALAC and MP3 streams are decoded, even inside an accepted container.
        if (id != AV_CODEC_ID_AAC && id != AV_CODEC_ID_ALAC && id != AV_CODEC_ID_MP3) fail(Kind::unsupported);
        const AVCodec* codec = av_.avcodec_find_decoder(id);
        if (!codec) fail(Kind::unsupported);
        std::unique_ptr<AVCodecContext, CodecCloser> decoder(av_.avcodec_alloc_context3(codec), CodecCloser{&av_});
        if (!decoder || av_.avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
            av_.avcodec_open2(decoder.get(), codec, nullptr) < 0) {
            fail(Kind::damaged);
        }
        const int channels = decoder->ch_layout.nb_channels;
        if (!validFormat(decoder->sample_rate, channels)) fail(Kind::damaged);

        out_.sampleRate = decoder->sample_rate;
        out_.channels.assign(static_cast<size_t>(channels), {});
        // -1 marks an unknown length; frames decoded fill it in at the end.
        out_.fileFrames = -1;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
            // Example: a stream duration of 90000 in time base 1/90000 at 44100 Hz gives 44100
            // frames; the container's duration is in AV_TIME_BASE units, so 2,000,000 at 48000 Hz
            // gives 96000.
            out_.fileFrames = av_.av_rescale_q(stream->duration, stream->time_base, AVRational{1, decoder->sample_rate});
        } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
            out_.fileFrames = av_.av_rescale_q(format->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, decoder->sample_rate});
        }

        AVChannelLayout layout{};
        // An unspecified order gets the default layout for the channel count, so the converter has
        // a layout to work with.
        if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_.av_channel_layout_default(&layout, channels);
        else av_.av_channel_layout_copy(&layout, &decoder->ch_layout);
        SwrContext* swrRaw = nullptr;
        // Input and output share layout and rate, so the converter only changes the sample format
        // to planar float, one plane per channel.
        const int swrOk = av_.swr_alloc_set_opts2(&swrRaw, &layout, AV_SAMPLE_FMT_FLTP, decoder->sample_rate, &layout,
                                                  decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
        av_.av_channel_layout_uninit(&layout);
        std::unique_ptr<SwrContext, SwrCloser> swr(swrRaw, SwrCloser{&av_});
        if (swrOk < 0 || av_.swr_init(swr.get()) < 0) fail(Kind::damaged);

        std::unique_ptr<AVPacket, PacketCloser> packet(av_.av_packet_alloc(), PacketCloser{&av_});
        std::unique_ptr<AVFrame, FrameCloser> frame(av_.av_frame_alloc(), FrameCloser{&av_});
        // Allocation failure is thrown as bad_alloc, not as AudioFileError.
        if (!packet || !frame) throw std::bad_alloc();

        bool sawError = false;
        // Packets of other streams are skipped; a refused packet sets sawError but reading goes
        // on.
        while (!full()) {
            const int r = av_.av_read_frame(format.get(), packet.get());
            if (r < 0) break;  // end of file, or a read error that ends the usable data
            if (packet->stream_index == streamIndex) {
                if (av_.avcodec_send_packet(decoder.get(), packet.get()) < 0) sawError = true;
                else receive(decoder.get(), frame.get(), swr.get(), sawError);
            }
            av_.av_packet_unref(packet.get());
        }
        // Draining happens only below the limit; a full result does not need the decoder's held
        // frames.
        if (!full()) {
            av_.avcodec_send_packet(decoder.get(), nullptr);  // drain what the decoder still holds
            receive(decoder.get(), frame.get(), swr.get(), sawError);
        }
        // Errors throw only when not one frame was decoded.
        if (decoded_ == 0 && sawError) fail(Kind::damaged);
        if (out_.fileFrames < 0) out_.fileFrames = decoded_;
        return true;
    }

private:
    bool full() const { return decoded_ >= limit_; }

    // Pulls frames until the decoder wants more input (EAGAIN) or is finished (EOF); any other
    // negative code sets sawError. It stops as soon as the limit is reached.
    void receive(AVCodecContext* decoder, AVFrame* frame, SwrContext* swr, bool& sawError) {
        for (;;) {
            const int r = av_.avcodec_receive_frame(decoder, frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            if (r < 0) {
                sawError = true;
                return;
            }
            append(frame, swr);
            av_.av_frame_unref(frame);
            if (full()) return;
        }
    }

    void append(AVFrame* frame, SwrContext* swr) {
        const int channels = static_cast<int>(out_.channels.size());
        // Frames whose channel count differs from the decoder's at open are skipped, keeping every
        // channel vector the same length.
        if (frame->ch_layout.nb_channels != channels || frame->nb_samples <= 0) return;
        // swr_get_out_samples gives an upper bound on the output, counting samples the converter
        // still buffers.
        const int capacity = av_.swr_get_out_samples(swr, frame->nb_samples);
        if (capacity <= 0) return;
        std::vector<std::vector<float>> planes(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(capacity)));
        std::vector<uint8_t*> pointers(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c) pointers[static_cast<size_t>(c)] = reinterpret_cast<uint8_t*>(planes[static_cast<size_t>(c)].data());
        const int converted = av_.swr_convert(swr, pointers.data(), capacity, const_cast<const uint8_t**>(frame->extended_data),
                                          frame->nb_samples);
        if (converted <= 0) return;
        // Example: limit 1000, 900 already decoded and 1024 converted gives take 100.
        const int64_t take = std::min<int64_t>(converted, limit_ - decoded_);
        for (int c = 0; c < channels; ++c) {
            auto& target = out_.channels[static_cast<size_t>(c)];
            for (int64_t i = 0; i < take; ++i) target.push_back(finiteOrZero(planes[static_cast<size_t>(c)][static_cast<size_t>(i)]));
        }
        decoded_ += take;
    }

    const AvDecoderLibrary& av_;
    int64_t limit_;
    DecodedAudio& out_;
    int64_t decoded_ = 0;
};

} // namespace

// Takes the text after the last dot and lowercases ASCII letters, so "Song.M4A" matches "m4a".
// "archive.tar.gz" gives "gz" and false; a name with no dot, or ending in a dot, is false.
bool isReadableAudioFileName(std::string_view name) {
    static constexpr std::string_view kExtensions[] = {"wav", "aif", "aiff", "aifc", "caf", "flac",
                                                       "ogg", "oga", "mp3", "m4a", "mp4", "aac"};
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    for (std::string_view known : kExtensions) {
        if (extension == known) return true;
    }
    return false;
}

DecodedAudio readAudioFile(const std::filesystem::path& path, int64_t maxFrames) {
    // A negative maxFrames becomes no limit for both decoders.
    const int64_t limit = maxFrames < 0 ? INT64_MAX : maxFrames;
    DecodedAudio out;
    const SndfileLibrary* sndfile = SndfileLibrary::shared();
    if (sndfile == nullptr) {
        throw AudioFileError(Kind::unreadable, "The audio file could not be opened: " + SndfileLibrary::loadError());
    }
    // libsndfile does not own this descriptor, so it is closed here on both the throwing and the
    // normal path.
    const int fd = openRegularFile(path);
    bool read = false;
    try {
        read = readWithSndfile(*sndfile, fd, limit, out);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (read) return out;
    // The second decoder starts from an empty result.
    out = DecodedAudio{};
    // Without the decoders installed, MPEG-4 audio is a format we cannot read.
    const AvDecoderLibrary* av = AvDecoderLibrary::shared();
    if (av == nullptr) {
        throw AudioFileError(Kind::unsupported,
                             "The file is not in a supported audio format (" + AvDecoderLibrary::loadError() + ").");
    }
    // libav reopens the file by path; false means no allowed container could be opened, which ends
    // as unsupported.
    if (AvDecoder(*av, limit, out).read(path)) return out;
    fail(Kind::unsupported);
}

std::vector<float> resample(std::span<const float> input, double fromRate, double toRate) {
    if (!std::isfinite(fromRate) || !std::isfinite(toRate) || fromRate <= 0 || toRate <= 0) return {};
    const double ratio = toRate / fromRate;
    // Ratios beyond 256 in either direction return empty.
    if (ratio > 256 || ratio < 1.0 / 256) return {};
    // Equal rates copy the input without loading libsoxr.
    if (fromRate == toRate) return std::vector<float>(input.begin(), input.end());
    // Example: 100 samples from 44100 to 48000 Hz is 108.84, rounded to 109.
    const size_t outLength = static_cast<size_t>(std::llround(static_cast<double>(input.size()) * ratio));
    std::vector<float> output(outLength);
    // Empty input, or a length that rounds to 0, returns zeros without the converter; for example,
    // 1 sample at ratio 1/256 gives an empty vector.
    if (input.empty() || outLength == 0) return output;

    const SoxrLibrary* soxr = SoxrLibrary::shared();
    if (soxr == nullptr) return {};
    const soxr_io_spec_t io = soxr->soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr->soxr_quality_spec(SOXR_HQ, 0);
    size_t produced = 0;
    // One channel of 32-bit float at high quality; only the produced count is asked back.
    const soxr_error_t error = soxr->soxr_oneshot(fromRate, toRate, 1, input.data(), input.size(), nullptr,
                                                  output.data(), output.size(), &produced, &io, &quality, nullptr);
    // A non-null soxr error means failure, returned as empty, the same as an unloadable library.
    if (error) return {};
    // The converter may hand back a sample less than the rounded length; the rest is silence.
    std::fill(output.begin() + static_cast<std::ptrdiff_t>(std::min(produced, outLength)), output.end(), 0.0f);
    return output;
}

} // namespace kep::platform
