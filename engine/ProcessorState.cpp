#include "engine/ProcessorState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/Sequencer.h"
#include "engine/SequencerDocument.h"
#include "engine/LittleEndian.h"

namespace kep {

namespace {

using json = nlohmann::json;

// A restored editor larger than this in either direction is not a size a screen can show.
constexpr uint32_t kMaxEditorSide = 16384;

json parseObject(const uint8_t* bytes, int64_t length) {
    if (bytes == nullptr || length <= 0) return json();
    return json::parse(bytes, bytes + length, nullptr, false);
}

int32_t classify(const json& root) {
    if (!root.is_object()) return 2;
    if (root.contains("kep_sample") || root.contains("kep_steps")) return 0;
    if (root.contains("slots")) return 1;
    return 2;
}

uint32_t roundedSide(double side) {
    if (!(side > 0.0)) return 0;
    return static_cast<uint32_t>(std::lround(std::min(side, 4294967295.0)));
}

} // namespace

void appendUint32Le(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

int32_t classifyPresetBlob(const uint8_t* bytes, int64_t length) { return classify(parseObject(bytes, length)); }

std::optional<std::string> extractStepsDocument(const uint8_t* bytes, int64_t length) {
    const json root = parseObject(bytes, length);
    if (classify(root) != 0) return std::nullopt;
    const auto it = root.find("kep_steps");
    if (it == root.end()) return std::nullopt;
    // Strings were valid UTF-8 when parsed, so writing them back cannot fail.
    return it->dump(-1, ' ', false, json::error_handler_t::replace);
}

ProcessorState::ProcessorState(Sequencer& sequencer) : sequencer_(sequencer) {}

void ProcessorState::write(std::vector<uint8_t>& out) {
    out.clear();
    std::lock_guard<std::mutex> lock(blobMutex_);
    if (providerData_ != nullptr && providerSize_ != nullptr && providerCopy_ != nullptr) {
        const int32_t size = providerSize_(providerData_);
        if (size >= 1) {
            blob_.assign(static_cast<size_t>(size), 0);
            const int32_t copied = providerCopy_(providerData_, blob_.data(), size);
            blob_.resize(static_cast<size_t>(std::clamp(copied, 0, size)));
        }
    }
    appendUint32Le(out, kProcessorStateMagic);
    appendUint32Le(out, 2);
    appendUint32Le(out, static_cast<uint32_t>(blob_.size()));
    out.insert(out.end(), blob_.begin(), blob_.end());
    sequencer_.writeState(scratch_);
    appendUint32Le(out, static_cast<uint32_t>(scratch_.size()));
    out.insert(out.end(), scratch_.begin(), scratch_.end());
    appendUint32Le(out, roundedSide(editorWidth_));
    appendUint32Le(out, roundedSide(editorHeight_));
}

bool ProcessorState::read(const uint8_t* bytes, int64_t count) {
    if (bytes == nullptr || count < 12) return false;
    const uint64_t c = static_cast<uint64_t>(count);
    if (readLe32(bytes) != kProcessorStateMagic) return false;
    // Lengths are checked in 64 bits against the bytes that remain, so none can wrap.
    const uint64_t n = readLe32(bytes + 8);
    if (n > c - 12) return false;
    const uint8_t* blob = bytes + 12;
    {
        std::lock_guard<std::mutex> lock(blobMutex_);
        blob_.assign(blob, blob + n);
    }
    uint64_t end = 12 + n;
    if (c - end >= 4) {
        const uint64_t m = readLe32(bytes + end);
        if (m > c - end - 4) {
            end = c;
        } else {
            if (m > 0) sequencer_.readState(bytes + end + 4, static_cast<int64_t>(m));
            end += 4 + m;
        }
    }
    if (c - end >= 8) {
        const uint32_t width = readLe32(bytes + end);
        const uint32_t height = readLe32(bytes + end + 4);
        if (width != 0 && height != 0 && width <= kMaxEditorSide && height <= kMaxEditorSide)
            setEditorSize(width, height);
    }
    applyPresetBlob(blob, static_cast<int64_t>(n));
    generation_.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

bool ProcessorState::applyPresetBlob(const uint8_t* bytes, int64_t length) {
    const std::optional<std::string> steps = extractStepsDocument(bytes, length);
    if (!steps || steps->empty()) return false;
    SceneLaunchSet set;
    if (!parseSceneLaunchDocument(reinterpret_cast<const uint8_t*>(steps->data()), steps->size(), set)) return false;
    sequencer_.applySceneLaunchSet(set);
    return true;
}

void ProcessorState::pushPresetBlob(const uint8_t* bytes, int32_t length) {
    std::lock_guard<std::mutex> lock(blobMutex_);
    if (bytes != nullptr && length > 0) blob_.assign(bytes, bytes + length);
    else blob_.clear();
}

int32_t ProcessorState::presetBlobSize() const {
    std::lock_guard<std::mutex> lock(blobMutex_);
    return static_cast<int32_t>(std::min<size_t>(blob_.size(), INT32_MAX));
}

int32_t ProcessorState::copyPresetBlob(uint8_t* destination, int32_t capacity) const {
    std::lock_guard<std::mutex> lock(blobMutex_);
    if (destination == nullptr || capacity <= 0 || blob_.empty()) return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(capacity), blob_.size());
    std::memcpy(destination, blob_.data(), n);
    return static_cast<int32_t>(n);
}

std::vector<uint8_t> ProcessorState::presetBlob() const {
    std::lock_guard<std::mutex> lock(blobMutex_);
    return blob_;
}

void ProcessorState::setBlobProvider(void* userData, BlobSizeFunction size, BlobCopyFunction copy) {
    std::lock_guard<std::mutex> lock(blobMutex_);
    providerData_ = userData;
    providerSize_ = size;
    providerCopy_ = copy;
}

double ProcessorState::editorWidth() const {
    std::lock_guard<std::mutex> lock(blobMutex_);
    return editorWidth_;
}

double ProcessorState::editorHeight() const {
    std::lock_guard<std::mutex> lock(blobMutex_);
    return editorHeight_;
}

void ProcessorState::setEditorSize(double width, double height) {
    std::lock_guard<std::mutex> lock(blobMutex_);
    editorWidth_ = width;
    editorHeight_ = height;
}

} // namespace kep
