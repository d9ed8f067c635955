#pragma once
// The host's state block (magic "KESP"): the editor's preset blob, the sequencer's own block
// and the editor size; and the blob store the editor keeps current by pushing or by a
// provider asked at save time.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kep {

class Sequencer;

inline constexpr uint32_t kProcessorStateMagic = 0x4B455350; // "KESP"

// 0 combined document ("kep_sample" or "kep_steps"), 1 plain sampler preset ("slots"), 2 else.
int32_t classifyPresetBlob(const uint8_t* bytes, int64_t length);

// The "kep_steps" member of a combined document as compact JSON text.
std::optional<std::string> extractStepsDocument(const uint8_t* bytes, int64_t length);

void appendUint32Le(std::vector<uint8_t>& out, uint32_t value);

class ProcessorState {
public:
    using BlobSizeFunction = int32_t (*)(void* userData);
    using BlobCopyFunction = int32_t (*)(void* userData, uint8_t* destination, int32_t capacity);

    explicit ProcessorState(Sequencer& sequencer);
    ProcessorState(const ProcessorState&) = delete;
    ProcessorState& operator=(const ProcessorState&) = delete;

    // Host's state thread.
    void write(std::vector<uint8_t>& out);
    bool read(const uint8_t* bytes, int64_t count);

    // Fills the scene slots from the blob's sequencer half; true when it did.
    bool applyPresetBlob(const uint8_t* bytes, int64_t length);

    // Blob store, behind the editor's hooks.
    void pushPresetBlob(const uint8_t* bytes, int32_t length);
    int32_t presetBlobSize() const;
    int32_t copyPresetBlob(uint8_t* destination, int32_t capacity) const;
    std::vector<uint8_t> presetBlob() const;
    uint64_t restoredBlobGeneration() const { return generation_.load(std::memory_order_acquire); }
    void setBlobProvider(void* userData, BlobSizeFunction size, BlobCopyFunction copy);

    double editorWidth() const;
    double editorHeight() const;
    void setEditorSize(double width, double height);

private:
    Sequencer& sequencer_;
    mutable std::mutex blobMutex_;
    std::vector<uint8_t> blob_;
    void* providerData_ = nullptr;
    BlobSizeFunction providerSize_ = nullptr;
    BlobCopyFunction providerCopy_ = nullptr;
    std::atomic<uint64_t> generation_{0};
    double editorWidth_ = 0.0;
    double editorHeight_ = 0.0;
    std::vector<uint8_t> scratch_;
};

} // namespace kep
