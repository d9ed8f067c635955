#pragma once
// A growable in-memory IBStream for state round trips. Tests can make it hand out at most a few
// bytes per call (to exercise read and write loops), refuse to store more than a limit (a stream
// that accepts only part of a write), and answer as other hosts' streams do: a short read saying
// kResultFalse, no seek or tell, reads that stop handing over bytes before the end it tells.

#include <cstddef>
#include <optional>
#include <vector>

#include "vst3/support/FObject.h"
#include "vst3/support/IBStream.h"

namespace kep::vst3 {

class MemoryStream final : public FObject {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8> bytes) : data_(std::move(bytes)) {}

    IBStream* stream() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override;

    const std::vector<uint8>& bytes() const { return data_; }
    void setBytes(std::vector<uint8> bytes) {
        data_ = std::move(bytes);
        position_ = 0;
    }
    void rewind() { position_ = 0; }
    // At most this many bytes move per read or write call.
    void setChunkLimit(std::optional<int32> bytesPerCall) { chunkLimit_ = bytesPerCall; }
    // The stream never holds more than this many bytes; a write beyond it stores what fits.
    void setSizeLimit(std::optional<size_t> bytes) { sizeLimit_ = bytes; }
    // What a read that hands over fewer bytes than asked returns, with the bytes it did hand over:
    // kResultOk by default; kResultFalse as streams that follow COM's rules answer.
    void setShortReadResult(tresult result) { shortReadResult_ = result; }
    // Seek and tell return this and do nothing (kNotImplemented, kResultFalse): a stream that
    // cannot tell its length. Nothing: they work.
    void setSeekRefusal(std::optional<tresult> result) { seekRefusal_ = result; }
    // Reads hand over nothing from this position on, while tell and seek still count every byte
    // held: a stream over a larger file, or one that breaks off.
    void setReadableEnd(std::optional<size_t> position) { readableEnd_ = position; }

    // IBStream
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead);
    tresult write(const void* buffer, int32 numBytes, int32* numBytesWritten);
    tresult seek(int64 pos, int32 mode, int64* result);
    tresult tell(int64* pos) const;

private:
    std::vector<uint8> data_;
    int64 position_ = 0;
    std::optional<int32> chunkLimit_;
    std::optional<size_t> sizeLimit_;
    tresult shortReadResult_ = kResultOk;
    std::optional<tresult> seekRefusal_;
    std::optional<size_t> readableEnd_;
    Slot<IBStream, MemoryStream> slot_{this};
};

} // namespace kep::vst3
