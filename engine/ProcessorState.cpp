#include "engine/ProcessorState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/LittleEndian.h"
#include "engine/PresetBlobLayout.h"
#include "engine/SequencerDocument.h"
#include "platform/Json.h"

namespace kep {

namespace {

using json = nlohmann::json;

// A restored editor larger than this in either direction is not a size a screen can show.
constexpr uint32_t kMaxEditorSide = 16384;

// Not JSON (or nested beyond what a document needs) reads as null, which is no document.
json parseObject(const uint8_t* bytes, int64_t length) {
    if (bytes == nullptr || length <= 0) return json();
    std::optional<json> document =
        platform::json::parse(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
    return document ? std::move(*document) : json();
}

uint32_t roundedSide(double side) {
    if (!(side > 0.0)) return 0;
    return static_cast<uint32_t>(std::lround(std::min(side, 4294967295.0)));
}

// Room kept after a blob for what a save writes behind it (the sequencer block and editor size).
constexpr size_t kTailRoom = 256 * 1024;

void putUint32Le(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The header this version writes, over the first 12 bytes.
void putHeader(std::vector<uint8_t>& bytes, size_t blobSize) {
    putUint32Le(bytes.data(), kProcessorStateMagic);
    putUint32Le(bytes.data() + 4, 2);
    putUint32Le(bytes.data() + 8, static_cast<uint32_t>(blobSize));
}

} // namespace

void appendUint32Le(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

int32_t classifyPresetBlobDocument(const json& root) {
    if (!root.is_object()) return 2;
    if (root.contains("kep_sample") || root.contains("kep_steps")) return 0;
    if (root.contains("slots")) return 1;
    return 2;
}

int32_t classifyPresetBlob(const uint8_t* bytes, int64_t length) { return classifyPresetBlobDocument(parseObject(bytes, length)); }

std::optional<std::string> extractStepsDocument(const uint8_t* bytes, int64_t length) {
    return extractParsedStepsDocument(parseObject(bytes, length));
}

std::optional<std::string> extractParsedStepsDocument(const json& root) {
    if (classifyPresetBlobDocument(root) != 0) return std::nullopt;
    const auto it = root.find("kep_steps");
    if (it == root.end()) return std::nullopt;
    // Strings were valid UTF-8 when parsed, so writing them back cannot fail.
    return it->dump(-1, ' ', false, json::error_handler_t::replace);
}

ProcessorState::ProcessorState(Sequencer& sequencer) : sequencer_(sequencer), state_(makeBuffer(nullptr, 0)) {}

ProcessorState::~ProcessorState() = default;

void ProcessorState::setPlayingSettingsSource(PlayingSettingsSource source) {
    std::lock_guard<std::mutex> writing(writeMutex_);
    std::lock_guard<std::mutex> lock(blobMutex_);
    playingSource_ = std::move(source);
    stamp(*state_);
}

void ProcessorState::stamp(StateBuffer& buffer) const {
    PlayingSettings playing;
    bool settled = false;
    // Unread, the stamp stays 0: a save then compares the blob with what plays.
    if (!playingSource_ || !playingSource_(playing, settled)) return;
    buffer.engineChangesAtStore = playing.engineChanges;
    buffer.sceneLaunchesAtStore = playing.sceneLaunches;
}

std::shared_ptr<ProcessorState::StateBuffer> ProcessorState::makeBuffer(const uint8_t* blob, size_t size) {
    auto buffer = std::make_shared<StateBuffer>();
    buffer->bytes.reserve(12 + size + kTailRoom);
    buffer->bytes.resize(12);
    putHeader(buffer->bytes, size);
    if (size > 0) buffer->bytes.insert(buffer->bytes.end(), blob, blob + size);
    buffer->blobSize = size;
    return buffer;
}

void ProcessorState::writeTo(const std::function<void(std::span<const uint8_t>)>& consume) {
    std::lock_guard<std::mutex> writing(writeMutex_);
    std::shared_ptr<StateBuffer> buffer;
    std::shared_ptr<const std::vector<uint8_t>> refused;
    {
        std::lock_guard<std::mutex> lock(blobMutex_);
        refused = refused_;
    }
    if (refused) {
        // The project keeps the bytes it gave; the editor is not even asked for its document.
        consume(std::span<const uint8_t>(*refused));
        return;
    }
    bool foldable = false;
    {
        std::lock_guard<std::mutex> lock(blobMutex_);
        // A kept blob is saved as it came, and an editor that has not read the latest restore
        // holds a document from before it.
        const bool editorCurrent = editorRead_ == statesTaken_;
        if (!blobKept_ && editorCurrent && providerData_ != nullptr && providerSize_ != nullptr &&
            providerCopy_ != nullptr) {
            const int32_t size = providerSize_(providerData_);
            if (size >= 1) {
                // The editor's document is copied straight to where a save hands it out.
                auto fresh = std::make_shared<StateBuffer>();
                fresh->bytes.reserve(12 + static_cast<size_t>(size) + kTailRoom);
                fresh->bytes.resize(12 + static_cast<size_t>(size), 0);
                const int32_t copied = providerCopy_(providerData_, fresh->bytes.data() + 12, size);
                fresh->blobSize = static_cast<size_t>(std::clamp(copied, 0, size));
                putHeader(fresh->bytes, fresh->blobSize);
                stamp(*fresh);
                state_ = std::move(fresh);
            }
        }
        buffer = state_;
        // With no editor open, what the engine changed since the blob was stored plays but is not
        // in it: such a save folds it in. An open editor's document holds it already.
        foldable = !blobKept_ && providerData_ == nullptr && buffer->blobSize > 0;
        if (!foldable) writeTail(*buffer);
    }
    // The blob's layout is read outside the blob mutex: only saves (one at a time) touch a buffer.
    if (foldable) {
        if (writeFolded(buffer, consume)) return;
        std::lock_guard<std::mutex> lock(blobMutex_);
        writeTail(*buffer);
    }
    // Handed out without the blob mutex: the editor may push a new blob meanwhile, into a new buffer.
    consume(std::span<const uint8_t>(buffer->bytes));
}

void ProcessorState::writeTail(StateBuffer& buffer) {
    // Only what follows the blob is written again; the sequencer mutex is taken inside.
    std::vector<uint8_t>& bytes = buffer.bytes;
    bytes.resize(12 + buffer.blobSize);
    if (blobKept_) {
        // The whole state as restored: the sequencer may play the editor's edits meanwhile.
        putUint32Le(bytes.data() + 4, restoredVersion_);
        bytes.insert(bytes.end(), restoredTail_.begin(), restoredTail_.end());
    } else {
        putUint32Le(bytes.data() + 4, 2);
        std::vector<uint8_t> block;
        sequencer_.writeState(block);
        appendUint32Le(bytes, static_cast<uint32_t>(block.size()));
        bytes.insert(bytes.end(), block.begin(), block.end());
        appendUint32Le(bytes, roundedSide(editorWidth_));
        appendUint32Le(bytes, roundedSide(editorHeight_));
    }
}

bool ProcessorState::writeFolded(const std::shared_ptr<StateBuffer>& buffer,
                                 const std::function<void(std::span<const uint8_t>)>& consume) {
    PlayingSettings playing;
    bool settled = false;
    // While a configuration is on its way, what plays next is the document it came from.
    if (!playingSource_ || !playingSource_(playing, settled) || !settled) return false;
    const bool slotsChanged = playing.engineChanges != buffer->engineChangesAtStore;
    const bool sceneLaunched = playing.sceneLaunches != buffer->sceneLaunchesAtStore && playing.launchedScene >= 0;
    if (!slotsChanged && !sceneLaunched) return false;
    // A document an editor handed over at a save is read only when a save first folds into it.
    readLayout(*buffer);
    const PresetBlobLayout* layout = buffer->layout.get();
    if (layout == nullptr) {
        // A document of a newer version, or damaged, is kept as it came: the changes that play
        // are not in the save, which is said rather than left unsaid.
        if (!buffer->unfoldedTold && buffer->blobSize > 0) {
            buffer->unfoldedTold = true;
            std::fprintf(stderr,
                         "KepSampleVST3: the project's preset is not one this version writes into; it is saved as it "
                         "came, without the host's changes since it was restored\n");
        }
        return false;
    }

    const int32_t scene = sceneLaunched ? playing.launchedScene : -1;
    const std::string_view blob(reinterpret_cast<const char*>(buffer->bytes.data() + 12), buffer->blobSize);
    std::vector<TextEdit> edits = layout->edits(slotsChanged ? playing.slotValues : layout->slotValues(), scene);
    // Changes set back to what the document says leave nothing to fold: the stored bytes stand.
    if (edits.empty()) return false;

    // A scene launched since is what the sequencer plays: reopened, the project plays it again.
    const std::vector<int32_t>* keptInstead = nullptr;
    if (const SceneLaunchSet* scenes = layout->scenes(); scenes != nullptr && scene >= 0 && scene != scenes->currentScene) {
        const std::vector<int32_t>& launched = scenes->buffers[static_cast<size_t>(scene)];
        if (!launched.empty()) keptInstead = &launched;
    }
    std::vector<uint8_t> block;
    sequencer_.writeState(block, keptInstead);

    // One buffer, handed out whole: a host's stream then takes it in one write, sized once.
    std::vector<uint8_t> out;
    const size_t blobSize = editedSize(blob, edits);
    out.reserve(12 + blobSize + 4 + block.size() + 8);
    out.resize(12);
    putHeader(out, blobSize);
    visitEditedText(blob, std::move(edits), [&out](std::string_view piece) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(piece.data());
        out.insert(out.end(), bytes, bytes + piece.size());
    });
    appendUint32Le(out, static_cast<uint32_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    {
        std::lock_guard<std::mutex> lock(blobMutex_);
        appendUint32Le(out, roundedSide(editorWidth_));
        appendUint32Le(out, roundedSide(editorHeight_));
    }
    consume(std::span<const uint8_t>(out));
    return true;
}

void ProcessorState::readLayout(StateBuffer& buffer) {
    if (buffer.layoutRead) return;
    const std::string_view blob(reinterpret_cast<const char*>(buffer.bytes.data() + 12), buffer.blobSize);
    if (std::optional<PresetBlobLayout> read = PresetBlobLayout::read(blob))
        buffer.layout = std::make_shared<const PresetBlobLayout>(std::move(*read));
    buffer.layoutRead = true;
}

void ProcessorState::write(std::vector<uint8_t>& out) {
    writeTo([&out](std::span<const uint8_t> bytes) { out.assign(bytes.begin(), bytes.end()); });
}

ProcessorState::Reading::Reading() = default;
ProcessorState::Reading::~Reading() = default;
ProcessorState::Reading::Reading(Reading&&) noexcept = default;
ProcessorState::Reading& ProcessorState::Reading::operator=(Reading&&) noexcept = default;

std::optional<uint32_t> ProcessorState::blobSizeInHeader(const uint8_t* header) {
    if (readLe32(header) != kProcessorStateMagic) return std::nullopt;
    return readLe32(header + 8);
}

bool ProcessorState::readAfterBlob(const uint8_t* bytes, uint64_t count, Reading& reading) {
    // Lengths are checked in 64 bits against the bytes that remain, so none can wrap.
    uint64_t end = 0;
    if (count >= 4) {
        // A sequencer block the state announces must be there whole and read; a host that cut the
        // state short would otherwise restore half of a project.
        const uint64_t m = readLe32(bytes);
        if (m > count - 4) return false;
        if (m > 0) {
            reading.sequencer = Sequencer::parseState(bytes + 4, static_cast<int64_t>(m));
            if (!reading.sequencer) return false;
        }
        end = 4 + m;
    }
    if (count - end >= 8) {
        const uint32_t width = readLe32(bytes + end);
        const uint32_t height = readLe32(bytes + end + 4);
        if (width != 0 && height != 0 && width <= kMaxEditorSide && height <= kMaxEditorSide) {
            reading.editorWidth = width;
            reading.editorHeight = height;
        }
    }
    return true;
}

bool ProcessorState::endsInsideItsParts(std::span<const uint8_t> header, uint64_t blobBytes,
                                        std::span<const uint8_t> afterBlob) {
    if (header.size() < kHeaderSize) return true;
    const std::optional<uint32_t> n = blobSizeInHeader(header.data());
    if (!n) return false;
    if (blobBytes < *n) return true;
    if (afterBlob.size() < 4) return true;
    // The editor size after the block has no length of its own to fall short of.
    return afterBlob.size() - 4 < readLe32(afterBlob.data());
}

bool ProcessorState::endsInsideItsParts(std::span<const uint8_t> bytes) {
    const std::span<const uint8_t> header = bytes.first(std::min(bytes.size(), kHeaderSize));
    const std::optional<uint32_t> n = header.size() == kHeaderSize ? blobSizeInHeader(header.data()) : std::nullopt;
    const uint64_t blobBytes = n ? std::min<uint64_t>(bytes.size() - kHeaderSize, *n) : 0;
    const std::span<const uint8_t> afterBlob = n ? bytes.subspan(kHeaderSize + blobBytes) : std::span<const uint8_t>();
    return endsInsideItsParts(header, blobBytes, afterBlob);
}

bool ProcessorState::readBlobDocument(json&& document, Reading& reading) {
    const int32_t kind = classifyPresetBlobDocument(document);
    if (kind == 2) return false;
    if (kind == 0) {
        if (const auto steps = document.find("kep_steps"); steps != document.end()) {
            auto scenes = std::make_unique<SceneLaunchSet>();
            if (parseSceneLaunchDocument(*steps, *scenes)) reading.scenes = std::move(scenes);
        }
    }
    reading.document = std::make_unique<json>(std::move(document));
    return true;
}

std::optional<ProcessorState::Reading> ProcessorState::inspect(std::vector<uint8_t>&& state) {
    if (state.size() < kHeaderSize) return std::nullopt;
    const uint8_t* bytes = state.data();
    const uint64_t c = state.size();
    const std::optional<uint32_t> n = blobSizeInHeader(bytes);
    if (!n || *n > c - kHeaderSize) return std::nullopt;

    Reading reading;
    const uint64_t end = kHeaderSize + *n;
    if (!readAfterBlob(bytes + end, c - end, reading)) return std::nullopt;
    if (*n > 0) {
        // The one parse of the blob: the scenes and the editor's reader both work on it. The
        // samples' Base64 (most of a large state) stays in the state's bytes, read from there.
        std::optional<json> parsed = platform::json::parseLeavingLongStringsInText(
            std::string_view(reinterpret_cast<const char*>(bytes + kHeaderSize), *n), "sample_data");
        if (!readBlobDocument(parsed ? std::move(*parsed) : json(), reading)) return std::nullopt;
    }
    // The state's own buffer becomes the blob when taken: a large state is not copied again.
    reading.blobSize = *n;
    reading.bytes = std::move(state);
    return reading;
}

void ProcessorState::take(Reading reading) {
    // The state's own buffer keeps the blob where it stands: its header becomes the one this
    // version writes, and what followed the blob is written anew at the next save, unless the
    // editor cannot load the blob and the state is kept as it came.
    auto buffer = std::make_shared<StateBuffer>();
    buffer->bytes = std::move(reading.bytes);
    buffer->blobSize = reading.blobSize;
    const auto tailAt = buffer->bytes.begin() + static_cast<std::ptrdiff_t>(12 + buffer->blobSize);
    std::vector<uint8_t> tail(tailAt, buffer->bytes.end());
    const uint32_t version = readLe32(buffer->bytes.data() + 4);
    buffer->bytes.resize(12 + buffer->blobSize);
    putHeader(buffer->bytes, buffer->blobSize);
    // Read now, once: the first save that folds what plays into the project then costs no more.
    readLayout(*buffer);
    std::shared_ptr<const std::vector<uint8_t>> refused;
    {
        std::lock_guard<std::mutex> lock(blobMutex_);
        stamp(*buffer);
        state_.swap(buffer);
        restoredTail_.swap(tail);
        restoredVersion_ = version;
        // A state taken ends the keeping of one refused before, or of a blob the editor could not load.
        refused.swap(refused_);
        blobKept_ = false;
        ++statesTaken_;
        kept_.store(0, std::memory_order_release);
    }
    if (reading.sequencer) sequencer_.applyState(*reading.sequencer);
    if (reading.editorWidth != 0 && reading.editorHeight != 0) setEditorSize(reading.editorWidth, reading.editorHeight);
    if (reading.scenes) sequencer_.applySceneLaunchSet(*reading.scenes);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    // The replaced buffers are freed here, outside the lock.
}

void ProcessorState::keepRefusedState(std::vector<uint8_t> bytes) {
    // Held until the user replaces it, maybe for a whole session: no room left over from reading a
    // stream that could not tell its length.
    if (bytes.capacity() - bytes.size() > bytes.size() / 8) bytes.shrink_to_fit();
    auto kept = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    std::lock_guard<std::mutex> lock(blobMutex_);
    refused_.swap(kept);
    kept_.store(++keptCount_ << 1 | 1u, std::memory_order_release);
}

void ProcessorState::editorReadPresetBlob(uint64_t generation, bool loaded) {
    std::lock_guard<std::mutex> lock(blobMutex_);
    // Only the first report on the latest restore counts: the blob is then still the one the host
    // gave. Before any restore the host gave nothing to keep, and once a restore was read the blob
    // may be a document an editor pushed since, never to be saved under the restored header.
    if (statesTaken_ == 0 || generation != statesTaken_ || editorRead_ == generation) return;
    editorRead_ = generation;
    if (loaded) return;
    blobKept_ = true;
    // A refused state kept since stays what saves write, under its own number.
    if (!refused_) kept_.store(++keptCount_ << 1, std::memory_order_release);
}

ProcessorState::KeptState ProcessorState::keptState() const {
    const uint64_t kept = kept_.load(std::memory_order_acquire);
    return KeptState{kept >> 1, (kept & 1u) != 0};
}

bool ProcessorState::replaceKeptState(uint64_t number) {
    std::shared_ptr<const std::vector<uint8_t>> refused;
    std::lock_guard<std::mutex> lock(blobMutex_);
    if (number == 0 || kept_.load(std::memory_order_relaxed) >> 1 != number) return false;
    refused.swap(refused_);
    blobKept_ = false;
    kept_.store(0, std::memory_order_release);
    return true;
}

bool ProcessorState::read(const uint8_t* bytes, int64_t count) {
    if (bytes == nullptr || count < 12) return false;
    std::optional<Reading> reading = inspect(std::vector<uint8_t>(bytes, bytes + count));
    if (!reading) return false;
    take(std::move(*reading));
    return true;
}

bool ProcessorState::applyPresetBlob(const uint8_t* bytes, int64_t length) {
    const json document = parseObject(bytes, length);
    if (classifyPresetBlobDocument(document) != 0) return false;
    const auto steps = document.find("kep_steps");
    if (steps == document.end()) return false;
    auto set = std::make_unique<SceneLaunchSet>();
    if (!parseSceneLaunchDocument(*steps, *set)) return false;
    sequencer_.applySceneLaunchSet(*set);
    return true;
}

void ProcessorState::pushPresetBlob(const uint8_t* bytes, int32_t length) {
    std::shared_ptr<StateBuffer> buffer =
        makeBuffer(bytes, bytes != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
    readLayout(*buffer);
    std::lock_guard<std::mutex> lock(blobMutex_);
    // The new buffer is then freed outside the lock, as a replaced one is. A kept blob stays, and
    // an editor that has not read the latest restore would push a document from before it.
    if (blobKept_ || editorRead_ != statesTaken_) return;
    stamp(*buffer);
    state_.swap(buffer);
}

int32_t ProcessorState::presetBlobSize() const {
    std::lock_guard<std::mutex> lock(blobMutex_);
    return static_cast<int32_t>(std::min<size_t>(state_->blobSize, INT32_MAX));
}

int32_t ProcessorState::copyPresetBlob(uint8_t* destination, int32_t capacity) const {
    std::lock_guard<std::mutex> lock(blobMutex_);
    if (destination == nullptr || capacity <= 0 || state_->blobSize == 0) return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(capacity), state_->blobSize);
    std::memcpy(destination, state_->bytes.data() + 12, n);
    return static_cast<int32_t>(n);
}

std::vector<uint8_t> ProcessorState::presetBlob() const {
    std::lock_guard<std::mutex> lock(blobMutex_);
    const auto blob = state_->bytes.begin() + 12;
    return std::vector<uint8_t>(blob, blob + static_cast<std::ptrdiff_t>(state_->blobSize));
}

void ProcessorState::setBlobProvider(void* userData, BlobSizeFunction size, BlobCopyFunction copy) {
    std::lock_guard<std::mutex> lock(blobMutex_);
    providerData_ = userData;
    providerSize_ = size;
    providerCopy_ = copy;
    editorProvides_.store(userData != nullptr && size != nullptr && copy != nullptr, std::memory_order_release);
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
