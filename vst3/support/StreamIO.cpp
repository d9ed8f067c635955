#include "vst3/support/StreamIO.h"

#include <algorithm>
#include <limits>

#include "platform/HugePages.h"

namespace kep::vst3 {

namespace {
constexpr size_t kMaxCall = static_cast<size_t>(std::numeric_limits<int32>::max());

// The bytes a read handed over, within what it was asked: a stream's count is all that tells,
// its result may be kResultFalse beside bytes that came.
size_t handedOver(int32 got, int32 asked) { return got <= 0 ? 0 : static_cast<size_t>(std::min(got, asked)); }

// The bytes left in a stream that can tell its length (none when it cannot); kInternalError when
// asking moved it and it cannot seek back.
tresult lengthLeft(IBStream* stream, std::optional<uint64>& told) {
    told.reset();
    int64 start = 0;
    int64 end = 0;
    if (stream->tell(&start) != kResultOk || start < 0) return kResultOk;
    if (stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk) return kResultOk;
    int64 back = -1;
    if (stream->seek(start, IBStream::kIBSeekSet, &back) != kResultOk || back != start) return kInternalError;
    if (end >= start) told = static_cast<uint64>(end - start);
    return kResultOk;
}

// The one reading of a stream to its end, for readToEnd and readInPieces. The sink is told the
// length the stream told, gives room for each read of kStreamPiece bytes, takes the count that
// came (0 at the end), and drops what it has when more than maxBytes came.
template <class Sink> StreamReading readThrough(IBStream* stream, size_t maxBytes, Sink& sink) {
    StreamReading reading;
    if (stream == nullptr) {
        reading.result = kInvalidArgument;
        return reading;
    }
    reading.result = lengthLeft(stream, reading.told);
    if (reading.result != kResultOk) return reading;
    sink.expect(reading.told);
    constexpr auto ask = static_cast<int32>(kStreamPiece);
    for (;;) {
        int32 got = 0;
        stream->read(sink.room(), ask, &got);
        const size_t n = handedOver(got, ask);
        reading.received += n;
        if (reading.received > maxBytes) {
            sink.drop();
            reading.result = kResultFalse;
            return reading;
        }
        sink.took(n);
        if (n == 0) return reading;
    }
}

// readToEnd's sink: the bytes read straight into out.
struct VectorSink {
    std::vector<uint8>& out;
    size_t maxBytes;
    size_t filled = 0;

    void expect(std::optional<uint64> told) {
        // One buffer of the told size, with room for the read that finds the end: a state of
        // megabytes is neither copied again nor grown.
        if (!told || *told > maxBytes) return;
        out.reserve(static_cast<size_t>(*told) + kStreamPiece);
        platform::adviseHugePages(out.data(), static_cast<size_t>(*told));
    }
    uint8* room() {
        // Grown (and zeroed) only past what earlier reads were given: a stream that hands over a
        // byte a read costs a byte a read.
        if (out.size() < filled + kStreamPiece) out.resize(filled + kStreamPiece);
        return out.data() + filled;
    }
    void took(size_t n) {
        filled += n;
        if (n == 0) out.resize(filled);
    }
    void drop() { out.clear(); }
};

// readInPieces' sink: one piece's room, handed to take after each read.
struct PieceSink {
    const std::function<void(std::span<const uint8>)>& take;
    std::vector<uint8> piece = std::vector<uint8>(kStreamPiece);

    void expect(std::optional<uint64>) {}
    uint8* room() { return piece.data(); }
    void took(size_t n) {
        if (n > 0) take(std::span<const uint8>(piece.data(), n));
    }
    void drop() {}
};
} // namespace

tresult writeAll(IBStream* stream, const void* data, size_t size) {
    if (stream == nullptr || (data == nullptr && size > 0)) return kInvalidArgument;
    const auto* bytes = static_cast<const uint8*>(data);
    size_t done = 0;
    while (done < size) {
        const auto ask = static_cast<int32>(std::min(size - done, kMaxCall));
        int32 written = 0;
        const tresult result = stream->write(const_cast<uint8*>(bytes + done), ask, &written);
        if (result != kResultOk) return result;
        if (written <= 0) return kResultFalse;
        done += static_cast<size_t>(std::min(written, ask));
    }
    return kResultOk;
}

tresult readExactly(IBStream* stream, void* data, size_t size, size_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (stream == nullptr || (data == nullptr && size > 0)) return kInvalidArgument;
    auto* bytes = static_cast<uint8*>(data);
    size_t done = 0;
    while (done < size) {
        const auto ask = static_cast<int32>(std::min(size - done, kMaxCall));
        int32 got = 0;
        stream->read(bytes + done, ask, &got);
        const size_t n = handedOver(got, ask);
        if (n == 0) break;
        done += n;
    }
    if (bytesRead) *bytesRead = done;
    return done == size ? kResultOk : kResultFalse;
}

StreamReading readToEnd(IBStream* stream, std::vector<uint8>& out, size_t maxBytes) {
    out.clear();
    VectorSink sink{out, maxBytes};
    return readThrough(stream, maxBytes, sink);
}

StreamReading readInPieces(IBStream* stream, size_t maxBytes, const std::function<void(std::span<const uint8>)>& take) {
    PieceSink sink{take};
    return readThrough(stream, maxBytes, sink);
}

} // namespace kep::vst3
