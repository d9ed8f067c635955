#pragma once
// The host's state block (magic "KESP"): the editor's preset blob, the sequencer's own block
// and the editor size; and the blob store the editor keeps current by pushing or by a
// provider asked at save time.

#include <atomic>
#include <cstdint>
#include <memory>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/PlayingSettings.h"
#include "engine/Sequencer.h"

namespace kep {

class PresetBlobLayout;
struct SceneLaunchSet;

inline constexpr uint32_t kProcessorStateMagic = 0x4B455350; // "KESP"

// 0 combined document ("kep_sample" or "kep_steps"), 1 plain sampler preset ("slots"), 2 else.
int32_t classifyPresetBlob(const uint8_t* bytes, int64_t length);
// The same for a blob already parsed.
int32_t classifyPresetBlobDocument(const nlohmann::json& document);

// The "kep_steps" member of a combined document as compact JSON text.
std::optional<std::string> extractStepsDocument(const uint8_t* bytes, int64_t length);
// The same for a document already parsed.
std::optional<std::string> extractParsedStepsDocument(const nlohmann::json& document);

void appendUint32Le(std::vector<uint8_t>& out, uint32_t value);

class ProcessorState {
public:
    using BlobSizeFunction = int32_t (*)(void* userData);
    using BlobCopyFunction = int32_t (*)(void* userData, uint8_t* destination, int32_t capacity);

    // Reads what plays of the settings a host sees: false when no whole copy could be read;
    // settled false while a configuration handed over has not been taken.
    using PlayingSettingsSource = std::function<bool(PlayingSettings& settings, bool& settled)>;

    explicit ProcessorState(Sequencer& sequencer);
    ~ProcessorState();
    ProcessorState(const ProcessorState&) = delete;
    ProcessorState& operator=(const ProcessorState&) = delete;

    // With a source, a save made while no editor provides the document holds what plays: the
    // settings the engine changed itself since the blob was stored (the host's parameters,
    // learned controllers, the host's scene) are written into it where they differ.
    void setPlayingSettingsSource(PlayingSettingsSource source);

    // A state read whole and checked, none of it applied yet: the preset blob with its JSON
    // document (parsed once, for every reader of the blob), the sequencer block, the editor size
    // and the scenes of the blob's sequencer half.
    struct Reading {
        std::vector<uint8_t> bytes;             // the whole state; the blob at offset 12
        size_t blobSize = 0;
        // Null for an empty blob. Its long "sample_data" texts stay in `bytes` (platform::json::
        // stringText reads them): read them before the reading is taken. A reading made from a
        // stream (ProcessorStateStreamReader) keeps no bytes, and its "sample_data" strings only
        // tell whether they are Base64 (platform::json::stringIsBase64).
        std::unique_ptr<nlohmann::json> document;
        std::optional<Sequencer::StateBlock> sequencer;
        uint32_t editorWidth = 0;               // 0 x 0: no size to restore
        uint32_t editorHeight = 0;
        std::unique_ptr<SceneLaunchSet> scenes; // null when the sequencer half gives none
        Reading();
        ~Reading();
        Reading(Reading&&) noexcept;
        Reading& operator=(Reading&&) noexcept;
    };

    // Host's state thread. The state is handed to `consume` whole, in one piece; no copy of the
    // stored blob is made for it unless the save folds what plays into it.
    void writeTo(const std::function<void(std::span<const uint8_t>)>& consume);
    void write(std::vector<uint8_t>& out);
    // Nothing when the state is refused: too short, another magic, a blob past the end, a
    // sequencer block that runs past the end or does not read, or a non-empty blob that is not a
    // preset document. The bytes are taken only into a reading: a refused state stays with the caller.
    static std::optional<Reading> inspect(std::vector<uint8_t>&& bytes);
    // The steps of inspect, for a reader that gets the state in pieces. The blob's length from the
    // 12-byte header; nothing for another magic.
    static constexpr size_t kHeaderSize = 12;
    static std::optional<uint32_t> blobSizeInHeader(const uint8_t* header);
    // What follows the blob (count bytes): false for a sequencer block that runs past the end or
    // does not read. Only the sequencer block and the 8 bytes after it are looked at.
    static bool readAfterBlob(const uint8_t* bytes, uint64_t count, Reading& reading);
    // Whether bytes that stopped early, as a stream that broke off leaves them, end inside the
    // parts whose lengths the state gives: the header, the blob, the sequencer block with its
    // length. Such bytes are no project at all. Bytes of another magic have no parts to measure
    // (false). afterBlob holds what came after the blob, at least as far as the sequencer block's end.
    static bool endsInsideItsParts(std::span<const uint8_t> header, uint64_t blobBytes,
                                   std::span<const uint8_t> afterBlob);
    // The same for bytes read whole.
    static bool endsInsideItsParts(std::span<const uint8_t> bytes);
    // The blob's parsed document, null when it is no JSON: false when it is no preset document.
    static bool readBlobDocument(nlohmann::json&& document, Reading& reading);
    // Applies a reading whole and counts a restore.
    void take(Reading reading);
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
    // Any thread, the audio thread too: whether an editor is open and provides the document.
    bool editorProvidesDocument() const { return editorProvides_.load(std::memory_order_acquire); }

    // A state the processor refused, kept whole: every save writes exactly these bytes, whatever
    // the editor holds, until the user replaces them or a later state is taken.
    void keepRefusedState(std::vector<uint8_t> bytes);
    // An editor read the preset blob of restore `generation` (restoredBlobGeneration, read before
    // the blob) and could load it or not. Until an editor has read the latest restore's blob, saves
    // do not ask the provider and pushes are ignored: a document from before that restore never
    // replaces it. A blob the editor could not load keeps the state whole, as it was restored, until
    // the user replaces it or another state is taken. Only the first report on the latest restore
    // counts: one on an older restore, on a restore already read, or with nothing restored at all
    // changes nothing.
    void editorReadPresetBlob(uint64_t generation, bool loaded);
    struct KeptState {
        uint64_t number = 0;   // 0 while nothing is kept; new for each state kept
        bool refused = false;  // the processor itself could not read the kept state
    };
    KeptState keptState() const;
    // The user's "Replace" of the state kept as `number`: saves take the editor's document again.
    // False when that keeping had already ended.
    bool replaceKeptState(uint64_t number);

    double editorWidth() const;
    double editorHeight() const;
    void setEditorSize(double width, double height);

private:
    // The state as last read or written: the header and the blob, which never change in a
    // buffer, then the rest, which each save writes again in place. A save keeps the buffer alive
    // while it hands it out; a new blob comes in a new buffer.
    struct StateBuffer {
        std::vector<uint8_t> bytes;
        size_t blobSize = 0;
        // What the engine had changed itself when the blob was stored: later changes are not in it.
        uint64_t engineChangesAtStore = 0;
        uint64_t sceneLaunchesAtStore = 0;
        // Where the blob states the settings a host sees (null: a blob no editor reads), read once.
        std::shared_ptr<const PresetBlobLayout> layout;
        bool layoutRead = false;
        // A save could not hold what the engine changed in it, and said so (once per blob).
        bool unfoldedTold = false;
    };
    static std::shared_ptr<StateBuffer> makeBuffer(const uint8_t* blob, size_t size);
    void stamp(StateBuffer& buffer) const;
    // What follows the blob, written again in place (under the blob mutex).
    void writeTail(StateBuffer& buffer);
    // A save of the stored blob with what plays folded in; false when there is nothing to fold
    // (the bytes stored are then what plays) or the blob cannot take it.
    bool writeFolded(const std::shared_ptr<StateBuffer>& buffer,
                     const std::function<void(std::span<const uint8_t>)>& consume);
    // Reads the blob's layout unless it was read; only the buffer's maker or a save calls it.
    static void readLayout(StateBuffer& buffer);

    Sequencer& sequencer_;
    std::mutex writeMutex_; // one save at a time; taken before the blob mutex
    mutable std::mutex blobMutex_;
    std::shared_ptr<StateBuffer> state_;
    void* providerData_ = nullptr;
    BlobSizeFunction providerSize_ = nullptr;
    BlobCopyFunction providerCopy_ = nullptr;
    std::atomic<uint64_t> generation_{0};
    std::shared_ptr<const std::vector<uint8_t>> refused_; // under the blob mutex
    bool blobKept_ = false;                               // under the blob mutex
    // What followed the blob in the state last taken, and its header's version, as the host gave
    // them: a kept state is saved with these, not with what the sequencer holds since.
    uint32_t restoredVersion_ = 2;                        // under the blob mutex
    std::vector<uint8_t> restoredTail_;                   // under the blob mutex
    // States taken, counted where the blob is replaced (generation_ follows once the rest is
    // applied), and the count whose blob an editor last read.
    uint64_t statesTaken_ = 0;                            // under the blob mutex
    uint64_t editorRead_ = 0;                             // under the blob mutex
    uint64_t keptCount_ = 0;                              // under the blob mutex
    // The kept state's number shifted left by one, its refused flag in bit 0: read whole by editors.
    std::atomic<uint64_t> kept_{0};
    double editorWidth_ = 0.0;
    double editorHeight_ = 0.0;
    PlayingSettingsSource playingSource_;
    std::atomic<bool> editorProvides_{false};
};

} // namespace kep
