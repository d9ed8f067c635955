/*
 * Implements the in-memory stream. findInterface hands out the IBStream slot, and read, write,
 * seek and tell share one position over a byte vector. Optional limits set through the header
 * shape each call: a cap on bytes per call, a cap on stored size, an early end for reads, the
 * result of a short read, and a refusal of seek and tell.
 */
#include "vst3/support/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace kep::vst3 {

FUnknown* MemoryStream::findInterface(const FUID& iid) {
    if (iid == IBStream::iid) return &slot_;
    return FObject::findInterface(iid);
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    // Zeroed first so the count reads 0 on every early return.
    if (numBytesRead) *numBytesRead = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
    // Reads stop at readableEnd_ when it is set and below the data size. For example, with 10
    // bytes held, a readable end of 6 and position 4, the end is 6 and 2 bytes are available.
    const auto end = static_cast<int64>(readableEnd_ ? std::min(*readableEnd_, data_.size()) : data_.size());
    // A position past the end, which seek allows, gives 0 available instead of a negative count.
    const int64 available = std::max<int64>(0, end - position_);
    int64 n = std::min<int64>(numBytes, available);
    if (chunkLimit_) n = std::min<int64>(n, *chunkLimit_);
    if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    if (numBytesRead) *numBytesRead = static_cast<int32>(n);
    // A short read, including one at the end of the data, returns shortReadResult_ along with the
    // bytes it moved. A request for 0 bytes returns kResultOk.
    return n < numBytes ? shortReadResult_ : kResultOk;
}

tresult MemoryStream::write(const void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytesWritten) *numBytesWritten = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
    int64 n = numBytes;
    if (chunkLimit_) n = std::min<int64>(n, *chunkLimit_);
    // Only what fits below the size limit is stored. For example, with limit 8 at position 6, a
    // 5-byte write stores 2 and returns kResultOk.
    if (sizeLimit_) n = std::min<int64>(n, std::max<int64>(0, static_cast<int64>(*sizeLimit_) - position_));
    // When nothing fits at all, the write reports kResultFalse with 0 written.
    if (n == 0 && numBytes > 0) return kResultFalse;
    // Writing after a seek past the end grows the vector, and resize zero-fills the gap.
    const size_t end = static_cast<size_t>(position_ + n);
    if (end > data_.size()) {
        try {
            data_.resize(end);
        } catch (const std::exception&) {
            return kOutOfMemory;
        }
    }
    if (n > 0) std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(n));
    position_ += n;
    if (numBytesWritten) *numBytesWritten = static_cast<int32>(n);
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    if (seekRefusal_) return *seekRefusal_;
    int64 target = 0;
    switch (mode) {
    case IBStream::kIBSeekSet: target = pos; break;
    case IBStream::kIBSeekCur: target = position_ + pos; break;
    case IBStream::kIBSeekEnd: target = static_cast<int64>(data_.size()) + pos; break;
    default: return kInvalidArgument;
    }
    // Negative targets are refused. Targets past the end are kept.
    if (target < 0) return kResultFalse;
    position_ = target;
    if (result) *result = position_;
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos) const {
    if (seekRefusal_) return *seekRefusal_;
    if (pos == nullptr) return kInvalidArgument;
    *pos = position_;
    return kResultOk;
}

} // namespace kep::vst3
