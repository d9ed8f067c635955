#pragma once
// A slot's sample bytes (a complete WAV file). Immutable and shared between copies, so that the
// undo history can hold fifty presets without fifty copies of every sample.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kep {

class SampleBytes {
public:
    SampleBytes();
    explicit SampleBytes(std::vector<uint8_t> bytes);
    explicit SampleBytes(std::span<const uint8_t> bytes);

    const std::vector<uint8_t>& bytes() const { return *bytes_; }
    std::span<const uint8_t> span() const { return {bytes_->data(), bytes_->size()}; }
    const uint8_t* data() const { return bytes_->data(); }
    size_t size() const { return bytes_->size(); }
    bool empty() const { return bytes_->empty(); }

    // True when both values share one buffer: the bytes are then equal without comparing them.
    bool sharesBufferWith(const SampleBytes& other) const { return bytes_ == other.bytes_; }

    // Byte-by-byte equality.
    friend bool operator==(const SampleBytes& a, const SampleBytes& b);

private:
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
};

} // namespace kep
