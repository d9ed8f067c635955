#include "vst3/support/StreamIO.h"

#include <algorithm>
#include <limits>

#include "platform/HugePages.h"

namespace kep::vst3 {

namespace {
constexpr size_t kMaxCall = static_cast<size_t>(std::numeric_limits<int32>::max());
constexpr size_t kChunk = 4096;
constexpr size_t kPiece = size_t{1} << 20;
// Pieces handed over by readInPieces: large enough to cost few calls, small enough to stay in cache.
constexpr size_t kPieceInPieces = size_t{64} << 10;

// The bytes left in a stream that can tell its length (0 when it cannot, or tells more than
// maxBytes); kInternalError when asking moved it and it cannot seek back.
tresult lengthLeft(IBStream* stream, size_t maxBytes, size_t& told) {
    told = 0;
    int64 start = 0;
    int64 end = 0;
    if (stream->tell(&start) == kResultOk && start >= 0 && stream->seek(0, IBStream::kIBSeekEnd, &end) == kResultOk) {
        int64 back = -1;
        if (stream->seek(start, IBStream::kIBSeekSet, &back) != kResultOk || back != start) return kInternalError;
        if (end > start && static_cast<uint64_t>(end - start) <= maxBytes) told = static_cast<size_t>(end - start);
    }
    return kResultOk;
}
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
        const tresult result = stream->read(bytes + done, ask, &got);
        if (result != kResultOk || got <= 0) break;
        done += static_cast<size_t>(std::min(got, ask));
    }
    if (bytesRead) *bytesRead = done;
    return done == size ? kResultOk : kResultFalse;
}

tresult readToEnd(IBStream* stream, std::vector<uint8>& out, size_t maxBytes) {
    out.clear();
    if (stream == nullptr) return kInvalidArgument;
    // A stream that can tell its length has its bytes read straight into one buffer of that size,
    // in as few calls as it allows: a state of megabytes is neither copied again nor grown.
    size_t told = 0;
    if (const tresult result = lengthLeft(stream, maxBytes, told); result != kResultOk) return result;
    if (told > 0) {
        out.reserve(told);
        platform::adviseHugePages(out.data(), told);
        // A megabyte at a time: a stream that told more than it holds costs no more than it holds.
        while (out.size() < told) {
            const size_t at = out.size();
            const size_t piece = std::min(told - at, kPiece);
            out.resize(at + piece);
            size_t got = 0;
            readExactly(stream, out.data() + at, piece, &got);
            if (got < piece) {
                out.resize(at + got);
                return kResultOk;
            }
        }
    }
    // The rest in chunks: all of a stream that cannot tell its length, and whatever one holds
    // beyond what it told.
    uint8 chunk[kChunk];
    for (;;) {
        int32 got = 0;
        const tresult result = stream->read(chunk, static_cast<int32>(kChunk), &got);
        if (result != kResultOk || got <= 0) break;
        const auto n = static_cast<size_t>(std::min<int32>(got, static_cast<int32>(kChunk)));
        if (out.size() + n > maxBytes) {
            out.clear();
            return kResultFalse;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    return kResultOk;
}

tresult readInPieces(IBStream* stream, size_t maxBytes, const std::function<void(std::span<const uint8>)>& take) {
    if (stream == nullptr) return kInvalidArgument;
    // Asked the same way as readToEnd asks, so that a stream answers both alike.
    size_t told = 0;
    if (const tresult result = lengthLeft(stream, maxBytes, told); result != kResultOk) return result;
    std::vector<uint8> piece(kPieceInPieces);
    size_t total = 0;
    for (;;) {
        int32 got = 0;
        const auto ask = static_cast<int32>(piece.size());
        const tresult result = stream->read(piece.data(), ask, &got);
        if (result != kResultOk || got <= 0) break;
        const auto n = static_cast<size_t>(std::min(got, ask));
        total += n;
        if (total > maxBytes) return kResultFalse;
        take(std::span<const uint8>(piece.data(), n));
    }
    return kResultOk;
}

} // namespace kep::vst3
