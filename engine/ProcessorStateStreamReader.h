#pragma once
// A processor state read as it streams in, piece by piece, the way ProcessorState::inspect reads
// it whole, without keeping the samples: the blob's "sample_data" strings are checked on the way
// and only whether they are Base64 stays. The rest of the blob is small and parsed by the same
// parser, and what follows the blob is read by inspect's own steps, so a reading's values and its
// refusals are inspect's.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/ProcessorState.h"
#include "platform/JsonStringSkipper.h"

namespace kep {

class ProcessorStateStreamReader {
public:
    ProcessorStateStreamReader();

    // The state's next bytes.
    void feed(std::span<const uint8_t> piece);
    // What inspect gives for all the bytes fed, except that the reading keeps none of them (its
    // `bytes` are empty) and its document's "sample_data" strings are skipped strings.
    std::optional<ProcessorState::Reading> finish();
    // ProcessorState::endsInsideItsParts for all the bytes fed.
    bool endsInsideItsParts() const;

private:
    void feedTail(std::span<const uint8_t> piece);

    uint64_t size_ = 0;
    uint8_t header_[ProcessorState::kHeaderSize] = {};
    std::optional<uint32_t> blobSize_;  // once the header is in and names the state
    bool refused_ = false;
    uint64_t blobLeft_ = 0;
    platform::JsonStringSkipper blob_;
    // What follows the blob as far as inspect looks: the sequencer block with its length, then
    // the editor size; the rest is only counted.
    std::vector<uint8_t> tail_;
};

} // namespace kep
