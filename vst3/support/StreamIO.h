#pragma once
// Reading and writing whole byte runs through an IBStream. Streams may move fewer bytes than asked
// in one call; these helpers loop, and report a stream that stops taking bytes as a failure.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "vst3/support/IBStream.h"

namespace kep::vst3 {

// Writes all size bytes. kResultOk only when every byte was taken; a failing call returns its
// result, a call that takes nothing returns kResultFalse.
tresult writeAll(IBStream* stream, const void* data, size_t size);
// Reads exactly size bytes; kResultFalse when the stream ends first. bytesRead, when given, tells
// how many arrived. A read's bytes count whatever its result says.
tresult readExactly(IBStream* stream, void* data, size_t size, size_t* bytesRead = nullptr);

// What reading a stream to its end gave. result: kResultOk; kResultFalse when more than maxBytes
// came; kInternalError when the stream, asked for its length, could not seek back to where it was;
// kInvalidArgument without a stream.
struct StreamReading {
    tresult result = kResultOk;
    uint64 received = 0;
    // The bytes the stream said it held from where it stood, asked before reading; none when it
    // cannot tell.
    std::optional<uint64> told;
    // Fewer bytes came than the stream told: it broke off, or holds less than it told. Of a whole
    // reading only (kResultOk): one that stopped past maxBytes ended early too.
    bool endedEarly() const { return told && received < *told; }
};

// Reading a host's stream to its end: every byte a read hands over counts, whatever result the
// read returns (streams that follow COM's rules say kResultFalse with the last bytes), and reading
// ends at the first read that hands over nothing. Both ask the stream alike, a piece of
// kStreamPiece bytes a read, so that a stream answers them alike.
inline constexpr size_t kStreamPiece = size_t{64} << 10;
// Keeps the bytes in out; out is emptied when more than maxBytes came.
StreamReading readToEnd(IBStream* stream, std::vector<uint8>& out, size_t maxBytes);
// Hands the bytes to take a piece at a time instead of keeping them; take never sees more than
// maxBytes.
StreamReading readInPieces(IBStream* stream, size_t maxBytes, const std::function<void(std::span<const uint8>)>& take);

} // namespace kep::vst3
