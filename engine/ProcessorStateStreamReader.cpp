/*
 * Collects a processor state handed over in pieces of any size. The first 12 bytes fill a fixed
 * header buffer. Once it names the state, the blob's length counts down while its bytes pass
 * through the JSON string skipper. What follows the blob is kept only as far as the sequencer
 * block and the editor size. finish and endsInsideItsParts then run ProcessorState's own steps on
 * these parts, so every piece must be fed in order before either is asked.
 */
#include "engine/ProcessorStateStreamReader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/LittleEndian.h"

namespace kep {

ProcessorStateStreamReader::ProcessorStateStreamReader() : blob_("sample_data") {}

void ProcessorStateStreamReader::feed(std::span<const uint8_t> piece) {
    const uint64_t before = size_;
    // Every byte is counted, even after a refusal, so endsInsideItsParts measures the whole
    // stream.
    size_ += piece.size();
    if (refused_ || piece.empty()) return;
    // The header may span several pieces: with pieces of 5 and 10 bytes, the first copies 5 and
    // returns, and the second copies 7 and leaves 3 for the blob.
    if (before < ProcessorState::kHeaderSize) {
        const size_t take = std::min<size_t>(piece.size(), ProcessorState::kHeaderSize - before);
        std::memcpy(header_ + before, piece.data(), take);
        piece = piece.subspan(take);
        if (before + take < ProcessorState::kHeaderSize) return;
        blobSize_ = ProcessorState::blobSizeInHeader(header_);
        // For another magic, later feeds only count bytes.
        if (!blobSize_) {
            refused_ = true;
            return;
        }
        blobLeft_ = *blobSize_;
    }
    if (blobLeft_ > 0) {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(piece.size(), blobLeft_));
        blob_.feed(std::string_view(reinterpret_cast<const char*>(piece.data()), take));
        blobLeft_ -= take;
        piece = piece.subspan(take);
    }
    if (!piece.empty()) feedTail(piece);
}

void ProcessorStateStreamReader::feedTail(std::span<const uint8_t> piece) {
    // The sequencer block's length first, then that block and the 8 bytes of the editor size.
    while (!piece.empty()) {
        uint64_t wanted = 4;
        // Once the 4-byte length is in, the wanted size grows by the block and 8 bytes: a length
        // of 100 wants 112 bytes in all.
        if (tail_.size() >= 4) wanted = 4 + uint64_t{readLe32(tail_.data())} + 8;
        // Bytes past the editor size are dropped.
        if (tail_.size() >= wanted) return;
        const size_t take = static_cast<size_t>(std::min<uint64_t>(piece.size(), wanted - tail_.size()));
        tail_.insert(tail_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(take));
        piece = piece.subspan(take);
    }
}

std::optional<ProcessorState::Reading> ProcessorStateStreamReader::finish() {
    // There is no reading while the header or the blob is incomplete.
    if (refused_ || !blobSize_ || blobLeft_ > 0) return std::nullopt;
    ProcessorState::Reading reading;
    if (!ProcessorState::readAfterBlob(tail_.data(), tail_.size(), reading)) return std::nullopt;
    // An empty blob parses no document, so the reading's document stays null.
    if (*blobSize_ > 0) {
        std::optional<nlohmann::json> document = blob_.finish();
        // When the skipper yields no JSON, a null value goes in, which readBlobDocument takes as
        // no JSON.
        if (!ProcessorState::readBlobDocument(document ? std::move(*document) : nlohmann::json(), reading)) {
            return std::nullopt;
        }
    }
    reading.blobSize = *blobSize_;
    return reading;
}

bool ProcessorStateStreamReader::endsInsideItsParts() const {
    // The tail is kept as far as the sequencer block's end, all the judgement looks at.
    const uint64_t blobBytes = blobSize_ ? *blobSize_ - blobLeft_ : 0;
    return ProcessorState::endsInsideItsParts(
        std::span<const uint8_t>(header_, static_cast<size_t>(std::min<uint64_t>(size_, ProcessorState::kHeaderSize))),
        blobBytes, tail_);
}

} // namespace kep
