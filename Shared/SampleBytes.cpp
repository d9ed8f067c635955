/*
 * Wraps sample bytes in one shared, immutable buffer; default-constructed values all point at one
 * static empty buffer, so equality can succeed on pointer identity before comparing bytes.
 */
#include "Shared/SampleBytes.h"

#include <algorithm>

namespace kep {

namespace {
const std::shared_ptr<const std::vector<uint8_t>>& emptyBuffer() {
    static const auto empty = std::make_shared<const std::vector<uint8_t>>();
    return empty;
}
} // namespace

SampleBytes::SampleBytes() : bytes_(emptyBuffer()) {}

SampleBytes::SampleBytes(std::vector<uint8_t> bytes)
    : bytes_(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}

SampleBytes::SampleBytes(std::span<const uint8_t> bytes)
    : bytes_(std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end())) {}

bool operator==(const SampleBytes& a, const SampleBytes& b) {
    // One buffer means equal bytes, with no need to read them.
    if (a.bytes_ == b.bytes_) return true;
    return std::ranges::equal(*a.bytes_, *b.bytes_);
}

} // namespace kep
