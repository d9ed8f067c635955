// Reads arbitrary bytes through the stream helpers with every chunk size a host stream may use:
// the helpers must read exactly the bytes offered, whatever the stream hands out per call, and
// reading in pieces must hand over what reading to the end keeps, with the same result.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "vst3/support/MemoryStream.h"
#include "vst3/support/StreamIO.h"

using namespace kep::vst3;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int32 chunk = 1 + data[0] * 37;
    const size_t limit = data[1] * 97u;
    std::vector<uint8> bytes(data + 2, data + size);
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(bytes));
    stream->setChunkLimit(chunk);
    std::vector<uint8> back;
    const tresult result = readToEnd(stream->stream(), back, limit).result;
    if (bytes.size() <= limit) {
        if (result != kResultOk || back != bytes) std::abort();
    } else if (result != kResultFalse || !back.empty()) {
        std::abort();
    }
    auto again = IPtr<MemoryStream>::adopt(new MemoryStream(bytes));
    again->setChunkLimit(chunk);
    std::vector<uint8> pieces;
    const auto take = [&](std::span<const uint8> piece) { pieces.insert(pieces.end(), piece.begin(), piece.end()); };
    const tresult piecesResult = readInPieces(again->stream(), limit, take).result;
    if (piecesResult != result || (result == kResultOk && pieces != back)) std::abort();
    auto sink = IPtr<MemoryStream>::adopt(new MemoryStream);
    sink->setChunkLimit(chunk);
    sink->setSizeLimit(limit);
    const tresult written = writeAll(sink->stream(), bytes.data(), bytes.size());
    if ((written == kResultOk) != (bytes.size() <= limit)) std::abort();
    if (written == kResultOk && sink->bytes() != bytes) std::abort();
    return 0;
}
