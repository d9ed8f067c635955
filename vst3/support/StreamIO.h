#pragma once
// Reading and writing whole byte runs through an IBStream. Streams may move fewer bytes than asked
// in one call; these helpers loop, and report a stream that stops taking bytes as a failure.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "vst3/support/IBStream.h"

namespace kep::vst3 {

// Writes all size bytes. kResultOk only when every byte was taken; a failing call returns its
// result, a call that takes nothing returns kResultFalse.
tresult writeAll(IBStream* stream, const void* data, size_t size);
// Reads exactly size bytes; kResultFalse when the stream ends first. bytesRead, when given, tells
// how many arrived.
tresult readExactly(IBStream* stream, void* data, size_t size, size_t* bytesRead = nullptr);
// Reads until the stream ends (a call that fails or returns nothing). kResultFalse, with out
// emptied, when the stream holds more than maxBytes; kInternalError when the stream, asked for its
// length, cannot seek back to where it was.
tresult readToEnd(IBStream* stream, std::vector<uint8>& out, size_t maxBytes);
// The same reading, handed to take a piece at a time instead of kept: the same bytes and the same
// result. On kResultFalse take has seen more than maxBytes.
tresult readInPieces(IBStream* stream, size_t maxBytes, const std::function<void(std::span<const uint8>)>& take);

} // namespace kep::vst3
