/*
 * Owns the editor's sampler document, its sequencer document, the play options and the undo
 * history, and is where they are changed and passed to the engine through optional hooks. An edit
 * usually sends the affected configuration, reports parameter edits through the delegate and then
 * commits an undo snapshot. Committing also replaces a shared copy of everything the saved preset
 * needs, held behind a mutex for the host-facing blob callbacks. PresetBlobSize must run before
 * CopyPresetBlob, because the copy hands out only the text the size call cached. Loading validates
 * the whole preset before it changes anything, and an undo restore replays every engine push and
 * panel sync while recording is suppressed.
 */
#include "vst3/winui/Document/EditorModel.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/ProcessorState.h"
#include "platform/Json.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/Sequencer/PresetParser.h"
#include "vst3/winui/Document/EditorEngineConfig.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Document/SequencerDocumentJson.h"
#include "vst3/winui/Document/WavFiles.h"

namespace kep::vst3::winui {

namespace {

using json = nlohmann::json;

// The number of sequencer tracks built, and the upper bound when copying stored pattern indices
// into the play options.
constexpr int kTrackLimit = 6;
// A slot of 30 s at 32000 Hz is under 3 MB of text; a clipboard file beyond this is not one.
constexpr uint64_t kMaxClipboardBytes = 64ull << 20;

// Milliseconds from the steady clock, which never jumps back when the wall clock is changed. It
// timestamps recorded undo steps.
double steadyNowMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 1e6;
}

// Fresh play options with unsetSlotsPlayPattern0 set. Resets and loads start from these before
// copying in any stored pattern indices.
SequencerConfigOptions clearedPlayOptions() {
    SequencerConfigOptions options;
    options.unsetSlotsPlayPattern0 = true;
    return options;
}

// Prefers the display name, then the source name, then the file-name part of sample_path, e.g.
// "C:/a/kick.wav" gives "kick.wav".
std::string slotTitleName(const EditorSlot& slot) {
    if (!slot.display_file_name.empty()) return slot.display_file_name;
    if (!slot.source_file_name.empty()) return slot.source_file_name;
    return std::filesystem::path(slot.sample_path).filename().string();
}

// Calls a std::function only when one is assigned, so delegate entries left empty are skipped
// without error.
template <class F, class... Args>
void callIfSet(const std::function<F>& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

} // namespace

// A copy of what the saved preset needs, so the blob callbacks serialize from it and never from
// the live document.
struct EditorModel::BlobSnapshot {
    EditorDocument document;  // theme_id is the one to save
    std::optional<SequencerDocument> sequencer;
    std::optional<std::string> rawSequencerJson;
    bool useSequencer = false;
};

// The clock defaults to steadyNowMs, and a null hook table leaves every hook empty. The snapshot
// is built at once, so a size request before any edit still yields a preset.
EditorModel::EditorModel(const KepVst3EngineHooks* table) : nowMs(steadyNowMs) {
    if (table != nullptr) hooks = *table;
    RefreshBlobSnapshot();
}

// Unregistering here withdraws the engine's pointer to this object before the object goes away.
EditorModel::~EditorModel() { UnregisterBlobProvider(); }

// ---- Document and engine ---------------------------------------------------------------------

void EditorModel::ResetDocument() {
    // Runs the document reader over a document with an empty slot list on top of the defaults. Its
    // result and version text are ignored.
    std::string ignored;
    document = EditorDocument{};
    readEditorDocument("{\"slots\": []}", document, ignored);
    sequencerConfig = defaultSequencerConfig();
    sequencer = makeDefaultSequencerDocument(kTrackLimit);
    playOptions = clearedPlayOptions();
    // After a reset the default sequencer counts as present, no raw sequencer JSON is kept, and
    // the sequencer is switched off.
    sequencerPresent = true;
    rawSequencerJson.reset();
    useSequencer = false;
    ApplySharedTrackColour();
    RefreshBlobSnapshot();
}

void EditorModel::LoadSequencerDocument() {
    // Cleared first, so raw JSON that fails to read leaves the sequencer absent. The config,
    // colour and send paths all check this flag and then skip it.
    sequencerPresent = false;
    if (rawSequencerJson) {
        SequencerDocument read;
        const auto* bytes = reinterpret_cast<const uint8_t*>(rawSequencerJson->data());
        if (readSequencerDocument(bytes, rawSequencerJson->size(), read) == kDocumentRead) {
            sequencer = std::move(read);
            playOptions = clearedPlayOptions();
            if (sequencer.hasCurrentTrackPatternIndices) {
                // Copies at most six stored indices. A shorter list leaves the remaining play
                // indices at their cleared values.
                const size_t n = std::min<size_t>(sequencer.currentTrackPatternIndices.size(), kTrackLimit);
                for (size_t i = 0; i < n; ++i) playOptions.patternIndices[i] = sequencer.currentTrackPatternIndices[i];
            }
            sequencerPresent = true;
            ApplySharedTrackColour();
        }
    } else {
        sequencer = makeDefaultSequencerDocument(kTrackLimit);
        playOptions = clearedPlayOptions();
        sequencerPresent = true;
        ApplySharedTrackColour();
    }
    RefreshBlobSnapshot();
}

PresetLoadOutcome EditorModel::LoadRestoredDocument(std::string_view blob, std::vector<int>* unreadSlots) {
    // One parse of what may be megabytes of sample text; every check comes before the first change.
    const std::optional<json> root = platform::json::parse(blob);
    // Unparseable text or an unrecognised document kind ends here as corrupt data, before anything
    // has changed.
    const PresetDocumentKind kind = root ? classifyParsedPresetDocument(*root) : PresetDocumentKind::other;
    if (kind == PresetDocumentKind::other) return PresetLoadOutcome::corruptData();
    const bool combined = kind == PresetDocumentKind::combined;
    if (combined) {
        // A combined document without a version counts as the supported one. Only a larger number
        // is refused, e.g. a stored 7 above the supported version reports "format 7".
        const int64_t version = readParsedFormatVersion(*root).value_or(kCombinedDocumentFormatVersion);
        if (version > kCombinedDocumentFormatVersion)
            return PresetLoadOutcome::unsupportedVersion("format " + std::to_string(version));
    }
    // A plain sampler document is its own sampler half. In a combined one it is the "kep_sample"
    // member, and when that member is missing the current sampler document is kept rather than the
    // load failing.
    const json* samplerHalf = &*root;
    if (combined) {
        const auto member = root->find("kep_sample");
        samplerHalf = member != root->end() ? &*member : nullptr;
    }
    std::optional<EditorDocument> read;
    if (samplerHalf != nullptr) {
        EditorDocument half;
        std::string version;
        const int result = readEditorDocumentObject(*samplerHalf, half, version);
        if (result == kEditorDocumentUnsupportedVersion) return PresetLoadOutcome::unsupportedVersion(version);
        if (result != kEditorDocumentRead) return PresetLoadOutcome::corruptData();
        read = std::move(half);
    }
    // The sequencer half by the sequencer store's own reader, as the sampler window judges it: a
    // newer version is kept as it came rather than rewritten.
    std::optional<std::string> steps = extractParsedStepsDocument(*root);
    if (steps) {
        // A sequencer half that the sequencer's own parser rejects fails the whole load with that
        // parser's outcome, still before any change.
        const PresetLoadOutcome outcome =
            PresetParser::check(std::span(reinterpret_cast<const uint8_t*>(steps->data()), steps->size()));
        if (!outcome.isSuccess()) return outcome;
    }

    // Unreadable slot positions are gathered only when a sampler half was read; otherwise the
    // caller's list is emptied.
    if (unreadSlots != nullptr) *unreadSlots = read ? unreadableSlotPositions(*samplerHalf) : std::vector<int>{};
    if (read) document = std::move(*read);
    // With no sequencer half, rawSequencerJson keeps its old value, so LoadSequencerDocument reads
    // the previous raw JSON again or falls back to the default.
    if (steps) rawSequencerJson = std::move(*steps);
    LoadSequencerDocument();
    return PresetLoadOutcome::success();
}

void EditorModel::PushEngineConfig() {
    // Refreshing the save snapshot first keeps what the host saves in line with what the engine is
    // sent.
    RefreshBlobSnapshot();
    sendEngineConfig();
}

void EditorModel::sendEngineConfig() {
    // With no config hook, the sampler configuration is never sent.
    if (hooks.applyConfig == nullptr) return;
    const EngineConfigWords words = buildEngineConfigBuffer(document);
    hooks.applyConfig(hooks.engine, words.data(), kEngineConfigWordCount);
}

void EditorModel::SamplerParamsChanged() {
    sendEngineConfig();
    // The engine gets the new words before the parameter report and the undo step.
    callIfSet(delegate.reportParameterEdits, false);
    CommitUndoSnapshot();
}

void EditorModel::RebuildSequencerConfig() {
    // Without a sequencer the last built config is kept unchanged.
    if (!sequencerPresent) return;
    sequencerConfig = buildSequencerConfig(sequencer, playOptions, kTrackLimit);
}

void EditorModel::SequencerDocumentChanged() {
    if (!sequencerPresent) return;
    RebuildSequencerConfig();
    sendSequencerConfig();
    CommitUndoSnapshot();
}

void EditorModel::PushSequencerConfig() {
    RefreshBlobSnapshot();
    sendSequencerConfig();
}

void EditorModel::sendSequencerConfig() {
    // The scenes go to the engine as the document itself, through the hook that hands it to the
    // sequencer's own intake: the editor never writes into the engine's sequencer from its thread.
    if (hooks.engine != nullptr && sequencerPresent && hooks.setSceneLaunchDocument != nullptr) {
        const std::string text = writeJsonCompact(writeSequencerDocumentJson(sequencer));
        // A text whose length does not fit the hook's int32 size is not sent, while the config
        // buffer below is still pushed.
        if (text.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            hooks.setSceneLaunchDocument(hooks.engine, reinterpret_cast<const uint8_t*>(text.data()),
                                         static_cast<int32_t>(text.size()));
    }
    if (hooks.pushConfigBuffer != nullptr) {
        const SequencerConfigBuffer buffer = encodeConfigBuffer(sequencerConfig);
        hooks.pushConfigBuffer(hooks.engine, buffer.data(), static_cast<int32_t>(buffer.size()));
    }
}

void EditorModel::PushSlotAudio(int slot) {
    // An out-of-range slot, a missing hook, empty data, a WAV that does not decode, no samples, or
    // more samples than an int32 count all return without touching the engine.
    if (slot < 0 || slot >= kEditorSlotCount || hooks.loadSlotSample == nullptr) return;
    const EditorSlot& s = document.slots[slot];
    if (s.sample_data.empty()) return;
    const auto wav = decodeWavPcm16(s.sample_data.span());
    if (!wav || wav->samples.empty() ||
        wav->samples.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return;
    // The hook's elements carry the bit patterns of float samples.
    std::vector<int32_t> bits(wav->samples.size());
    // Scales 16-bit PCM by 1/32768, e.g. -32768 becomes -1.0 and 16384 becomes 0.5. bit_cast
    // carries the float's bits unchanged in an int32.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = std::bit_cast<int32_t>(static_cast<float>(wav->samples[i]) * (1.0f / 32768.0f));
    hooks.loadSlotSample(hooks.engine, slot, bits.data(), static_cast<int32_t>(bits.size()),
                         static_cast<double>(wav->sampleRate));
}

void EditorModel::PushAllSlotAudio() {
    for (int k = 0; k < kEditorSlotCount; ++k) PushSlotAudio(k);
}

void EditorModel::PushInputCaptureConfig() {
    RefreshBlobSnapshot();
    sendInputCaptureConfig();
}

void EditorModel::sendInputCaptureConfig() {
    if (hooks.setInputCaptureConfig == nullptr) return;
    hooks.setInputCaptureConfig(hooks.engine, document.rec_input_mode, document.rec_input_gain,
                                document.rec_monitor_level);
}

void EditorModel::SetSequencerEnabled(bool enabled) {
    if (hooks.setEnabled != nullptr) hooks.setEnabled(hooks.engine, enabled ? 1 : 0);
    RefreshBlobSnapshot();
}

// An out-of-range index picks the nearest slot, e.g. 9 gives slot 5 and -1 gives slot 0.
int EditorModel::CurrentSlotIndexClamped() const { return std::clamp(currentSlotIndex, 0, kEditorSlotCount - 1); }

EditorSlot& EditorModel::CurrentSlot() { return document.slots[CurrentSlotIndexClamped()]; }

const EditorSlot& EditorModel::CurrentSlot() const { return document.slots[CurrentSlotIndexClamped()]; }

int32_t EditorModel::CurrentTrackPatternIndex() const {
    // Tracks outside 0..5 have no play index and report pattern 0.
    if (currentTrackIndex < 0 || currentTrackIndex > 5) return 0;
    return playOptions.patternIndices[currentTrackIndex];
}

// Gives the lane of the current track's playing pattern, ready for editing. Returns nullptr when
// there is no sequencer, the kind or track is out of range, or the track has no patterns.
SequencerLane* EditorModel::EditableLane(int32_t kind) {
    if (!sequencerPresent || kind < 0 || kind >= kSequencerLaneKinds) return nullptr;
    if (currentTrackIndex < 0 || static_cast<size_t>(currentTrackIndex) >= sequencer.tracks.size()) return nullptr;
    SequencerTrack& track = sequencer.tracks[currentTrackIndex];
    if (track.patterns.empty()) return nullptr;
    const int32_t wanted = currentTrackIndex > 5 ? 0 : playOptions.patternIndices[currentTrackIndex];
    // The play index is clamped into the pattern list, e.g. index 7 on a track with three patterns
    // edits pattern 2.
    const auto p = static_cast<size_t>(std::clamp<int64_t>(wanted, 0, static_cast<int64_t>(track.patterns.size()) - 1));
    SequencerLane& lane = track.patterns[p].lanes[kind];
    const int32_t value = laneDefaultValue(kind);
    // Short lanes are padded to 64 steps with the kind's default value, and chord lanes get a
    // one-note chord of that value for each missing step. Longer lanes are left as they are.
    if (lane.steps.size() < 64) lane.steps.resize(64, value);
    if (lane.holdsChords && lane.stepNotes.size() < lane.steps.size())
        lane.stepNotes.resize(lane.steps.size(), std::vector<int32_t>{value});
    return &lane;
}

// Gives every track the shared accent colour and returns true only if at least one track changed.
bool EditorModel::ApplySharedTrackColour() {
    if (!sequencerPresent) return false;
    bool changed = false;
    for (SequencerTrack& track : sequencer.tracks) {
        if (track.accentColor != sharedSequencerColour) {
            track.accentColor = sharedSequencerColour;
            changed = true;
        }
    }
    return changed;
}

// Empty when the delegate gives no way to ask for the current theme.
std::string EditorModel::themeIdForSaving() const {
    return delegate.currentThemeLibraryId ? delegate.currentThemeLibraryId() : std::string();
}

// A parsed sequencer document takes precedence. Raw sequencer JSON is used only when there is
// none, which keeps a newer sequencer half as it came.
std::string EditorModel::serializePreset(const EditorDocument& doc, const SequencerDocument* sequencerDocument,
                                         const std::optional<std::string>& raw, bool useSequencerFlag) {
    // The combined document holds the two halves as objects; building them in place gives the
    // same text as writing each half and parsing it back, without parsing megabytes of samples.
    json combined = json::object();
    combined["kep_sample"] = writeEditorDocumentJson(doc);
    if (sequencerDocument != nullptr) {
        combined["kep_steps"] = writeSequencerDocumentJson(*sequencerDocument);
    } else if (raw) {
        // Raw JSON that does not parse is dropped, leaving the combined document without
        // "kep_steps".
        if (auto steps = platform::json::parse(*raw)) combined["kep_steps"] = std::move(*steps);
    }
    combined["use_sequencer"] = useSequencerFlag;
    combined["format_version"] = 1;
    return writeJsonIndented(combined);
}

std::string EditorModel::SerializePresetJson(bool includeThemeId) const {
    EditorDocument copy = document;
    // The theme id is written only when asked for; otherwise it is saved empty.
    copy.theme_id = includeThemeId ? themeIdForSaving() : std::string();
    return serializePreset(copy, sequencerPresent ? &sequencer : nullptr, rawSequencerJson, useSequencer);
}

// ---- Save path ---------------------------------------------------------------------------------

void EditorModel::RefreshBlobSnapshot() {
    // The snapshot is built outside the lock and only the pointer swap is guarded, so a reader
    // holding the old snapshot keeps a complete copy.
    auto snapshot = std::make_shared<BlobSnapshot>();
    snapshot->document = document;
    snapshot->document.theme_id = themeIdForSaving();
    if (sequencerPresent) snapshot->sequencer = sequencer;
    snapshot->rawSequencerJson = rawSequencerJson;
    snapshot->useSequencer = useSequencer;
    std::lock_guard<std::mutex> lock(blobMutex_);
    blobSnapshot_ = std::move(snapshot);
}

// Serializes the latest snapshot and caches the text for CopyPresetBlob, then returns its byte
// count. A null user, a text over the int32 range, or any exception gives 0.
int32_t EditorModel::PresetBlobSize(void* user) {
    try {
        auto* model = static_cast<EditorModel*>(user);
        if (model == nullptr) return 0;
        // Copying the shared pointer under the lock keeps the snapshot alive while it is
        // serialized without the lock.
        std::shared_ptr<const BlobSnapshot> snapshot;
        {
            std::lock_guard<std::mutex> lock(model->blobMutex_);
            snapshot = model->blobSnapshot_;
        }
        std::string text;
        if (snapshot) {
            text = serializePreset(snapshot->document, snapshot->sequencer ? &*snapshot->sequencer : nullptr,
                                   snapshot->rawSequencerJson, snapshot->useSequencer);
        }
        // A preset the host's state cannot carry is not offered at all.
        if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) text.clear();
        std::lock_guard<std::mutex> lock(model->blobMutex_);
        model->cachedPresetText_ = std::move(text);
        return static_cast<int32_t>(model->cachedPresetText_.size());
    } catch (...) {
        return 0;
    }
}

// Copies at most capacity bytes of the cached text, so a smaller buffer receives only a prefix.
// Returns the number of bytes copied, and 0 for a null user, a null destination, a capacity of
// zero or less, or an empty cache.
int32_t EditorModel::CopyPresetBlob(void* user, uint8_t* destination, int32_t capacity) {
    try {
        auto* model = static_cast<EditorModel*>(user);
        if (model == nullptr || destination == nullptr || capacity <= 0) return 0;
        std::lock_guard<std::mutex> lock(model->blobMutex_);
        const size_t count = std::min(static_cast<size_t>(capacity), model->cachedPresetText_.size());
        if (count == 0) return 0;
        std::memcpy(destination, model->cachedPresetText_.data(), count);
        return static_cast<int32_t>(count);
    } catch (...) {
        return 0;
    }
}

// The snapshot is refreshed before the engine can call back, so the first size request sees the
// current document.
void EditorModel::RegisterBlobProvider() {
    if (hooks.setBlobProvider == nullptr) return;
    RefreshBlobSnapshot();
    hooks.setBlobProvider(hooks.engine, this, &EditorModel::PresetBlobSize, &EditorModel::CopyPresetBlob);
    providerRegistered_ = true;
}

// The flag is cleared first, so a later call, including the destructor's, does nothing.
void EditorModel::UnregisterBlobProvider() {
    if (!providerRegistered_) return;
    providerRegistered_ = false;
    if (hooks.setBlobProvider != nullptr) hooks.setBlobProvider(hooks.engine, nullptr, nullptr, nullptr);
}

void EditorModel::PushPresetBlobToEngine() {
    if (hooks.pushPresetBlob == nullptr) return;
    // The engine gets the preset with the theme id; a text over the int32 range is not sent.
    const std::string text = SerializePresetJson(true);
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return;
    hooks.pushPresetBlob(hooks.engine, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
}

// ---- Undo ---------------------------------------------------------------------------------------

UndoSnapshot EditorModel::takeSnapshot() {
    // An undo step holds the document, the sequencer, the raw JSON, the play options, the
    // sequencer's presence and the shared audio cache.
    return UndoSnapshot(document, sequencer, rawSequencerJson, playOptions, sequencerPresent, undo.audioCache());
}

void EditorModel::CommitUndoSnapshot() {
    RefreshBlobSnapshot();
    // While suppression is above zero, as during a restore, the save snapshot still refreshes but
    // no undo step is recorded.
    if (undo.suppression > 0) return;
    undo.record(takeSnapshot(), nowMs());
    UpdateUndoRedoButtons();
}

void EditorModel::ResetUndoHistory() {
    RefreshBlobSnapshot();
    undo.reset(takeSnapshot());
    UpdateUndoRedoButtons();
}

void EditorModel::Undo() {
    if (const UndoSnapshot* snapshot = undo.stepBack()) RestoreUndoSnapshot(*snapshot);
}

void EditorModel::Redo() {
    if (const UndoSnapshot* snapshot = undo.stepForward()) RestoreUndoSnapshot(*snapshot);
}

void EditorModel::UpdateUndoRedoButtons() {
    // The delegate is told only when a dimmed state actually changes, tracked in undoDimmed_ and
    // redoDimmed_.
    const bool undoDim = !undo.canUndo();
    const bool redoDim = !undo.canRedo();
    if (undoDimmed_ != undoDim) {
        undoDimmed_ = undoDim;
        callIfSet(delegate.setUndoButtonDimmed, undoDim);
    }
    if (redoDimmed_ != redoDim) {
        redoDimmed_ = redoDim;
        callIfSet(delegate.setRedoButtonDimmed, redoDim);
    }
}

void EditorModel::RestoreUndoSnapshot(const UndoSnapshot& snapshot) {
    // Held for the whole restore, so the pushes and syncs below cannot record steps of their own.
    // The decrement at the end balances it.
    ++undo.suppression;
    UndoAudioCache& cache = undo.audioCache();
    bool audioChanged = false;
    // All slot audio is sent again only if at least one cached buffer differs from the snapshot's.
    for (int k = 0; k < kEditorSlotCount; ++k)
        if (!sameAudioBuffer(cache.buffers[k], snapshot.audio[k])) audioChanged = true;

    // Undo never changes the recording input.
    const int32_t inputMode = document.rec_input_mode;
    const int32_t inputGain = document.rec_input_gain;
    const int32_t monitorLevel = document.rec_monitor_level;
    document = snapshot.document;
    document.rec_input_mode = inputMode;
    document.rec_input_gain = inputGain;
    document.rec_monitor_level = monitorLevel;
    for (int k = 0; k < kEditorSlotCount; ++k) {
        EditorSlot& slot = document.slots[k];
        // A slot whose snapshot holds no audio buffer keeps the sample_data that came with the
        // snapshot's document. The cache takes the snapshot's entry either way, keyed by the
        // restored sample_id.
        if (snapshot.audio[k]) slot.sample_data = *snapshot.audio[k];
        cache.buffers[k] = snapshot.audio[k];
        cache.keys[k] = slot.sample_id;
    }
    sequencer = snapshot.sequencer;
    rawSequencerJson = snapshot.rawSequencerJson;
    playOptions = snapshot.playOptions;
    sequencerPresent = snapshot.sequencerPresent;
    callIfSet(delegate.invalidatePresetSizeText);

    if (audioChanged) PushAllSlotAudio();
    sendEngineConfig();
    callIfSet(delegate.reportParameterEdits, false);
    sendInputCaptureConfig();
    if (sequencerPresent) {
        RebuildSequencerConfig();
        sendSequencerConfig();
    }
    callIfSet(delegate.syncTopBar);
    callIfSet(delegate.syncSamplerPanel);
    callIfSet(delegate.syncSequencerPanel);
    callIfSet(delegate.syncPlayhead);
    UpdateUndoRedoButtons();
    // The dialog is reloaded only while shown, and the reload itself skips decoding when its audio
    // key is unchanged.
    if (delegate.waveformDialogShown && delegate.waveformDialogShown()) {
        ReloadWaveformDialogAudio();
        RefreshWaveformDialog();
    }
    RefreshBlobSnapshot();
    --undo.suppression;
}

// ---- Slot clipboard -----------------------------------------------------------------------------

void EditorModel::CopySlotToClipboard() {
    // The clipboard text carries the sequencer track and its scene patterns only when a sequencer
    // exists with a track at this index.
    const int k = CurrentSlotIndexClamped();
    const SequencerTrack* track = nullptr;
    std::vector<ScenePatternEntry> scenes;
    if (sequencerPresent && static_cast<size_t>(k) < sequencer.tracks.size()) {
        track = &sequencer.tracks[k];
        scenes = ScenePatternsForTrack(k);
    }
    const std::string text = writeSlotClipboardText(document.slots[k], track, scenes);
    const std::filesystem::path path = slotClipboardPath();
    // An empty clipboard path or a failed write shows an alert instead of the confirmation.
    if (!path.empty() && writeFileAtomically(path, text)) {
        callIfSet(delegate.showLastChanged, "COPY SLOT", std::to_string(k + 1));
    } else {
        callIfSet(delegate.showAlert, "Copy slot", "Could not write the slot to the clipboard.");
    }
}

void EditorModel::PasteSlotFromClipboard() {
    // Reads at most kMaxClipboardBytes. A missing, unreadable or oversized file leaves the content
    // default-constructed.
    const std::optional<std::string> text = ReadFileToString(slotClipboardPath(), kMaxClipboardBytes);
    SlotClipboardContent content;
    if (text) content = parseSlotClipboardText(*text);
    if (content.status == SlotClipboardContent::Status::empty) {
        callIfSet(delegate.showAlert, "Paste slot", "The slot clipboard is empty.");
        return;
    }
    if (content.status == SlotClipboardContent::Status::newerVersion) {
        callIfSet(delegate.showAlert, "Paste slot", "This slot was copied by a newer version of Kep Sample.");
        return;
    }
    const int k = CurrentSlotIndexClamped();
    EditorSlot& target = document.slots[k];
    EditorSlot pasted = std::move(content.slot);
    // The pasted slot keeps the target's channel, key, mute and solo, and gets a fresh sample id,
    // so anything keyed by sample id treats its audio as new.
    pasted.channel = target.channel;
    pasted.key = target.key;
    pasted.mute = target.mute;
    pasted.solo = target.solo;
    pasted.sample_id = makeRandomSampleId();
    target = std::move(pasted);

    callIfSet(delegate.invalidatePresetSizeText);
    // Clearing the key makes the next waveform reload decode the pasted audio.
    waveformAudioKey.clear();
    PushSlotAudio(k);
    sendEngineConfig();
    callIfSet(delegate.reportParameterEdits, false);
    CommitUndoSnapshot();
    // The track is applied after the slot's undo step, and ApplyPastedTrack commits a second step
    // of its own.
    if (content.track) ApplyPastedTrack(content.track->track, content.track->scenePatterns, k);
    callIfSet(delegate.syncSamplerPanel);
    RefreshWaveformDialog();
    callIfSet(delegate.showLastChanged, "PASTE SLOT", std::to_string(k + 1));
}

std::vector<ScenePatternEntry> EditorModel::ScenePatternsForTrack(int track) const {
    std::vector<ScenePatternEntry> entries;
    // One entry per scene. A track above 5 gets an unset entry in each.
    if (track < 0 || !sequencerPresent) return entries;
    for (const SequencerChordPreset& scene : sequencer.chordPresets) {
        if (track > 5) entries.push_back({0, false});
        else entries.push_back({scene.patternSlots[track], scene.slotSet[track]});
    }
    return entries;
}

void EditorModel::ApplyPastedTrack(const SequencerTrack& pastedTrack, const std::vector<ScenePatternEntry>& scenePatterns,
                                   int index) {
    if (index < 0 || !sequencerPresent || static_cast<size_t>(index) >= sequencer.tracks.size()) return;
    SequencerTrack& track = sequencer.tracks[index];
    // Only the patterns, the chord output and the two control targets are copied; every other
    // field of the track is kept.
    track.patterns = pastedTrack.patterns;
    track.outputChord = pastedTrack.outputChord;
    track.controlTargetA = pastedTrack.controlTargetA;
    track.controlTargetB = pastedTrack.controlTargetB;

    const size_t scenes = sequencer.chordPresets.size();
    if (index <= 5) {
        for (size_t i = 0; i < scenes && i < scenePatterns.size(); ++i) {
            // Pattern numbers come from a file: only 1..8 name a pattern, as the document reader says.
            const ScenePatternEntry& entry = scenePatterns[i];
            // An unset entry or a number outside 1..8, such as 9, is stored as 0 and unset.
            const bool valid = entry.set && entry.number >= 1 && entry.number <= 8;
            sequencer.chordPresets[i].patternSlots[index] = valid ? entry.number : 0;
            sequencer.chordPresets[i].slotSet[index] = valid;
        }
    }
    if (index < 6) {
        if (scenes == 0) {
            playOptions.patternIndices[index] = 0;
        } else {
            // The play index follows the current scene, clamped into range: pattern number n
            // becomes index n - 1 clamped to 0..7, e.g. 3 gives 2. An unset slot or no scenes at
            // all gives 0.
            const int32_t wanted = sequencer.hasCurrentSceneIndex ? sequencer.currentSceneIndex : 0;
            const auto current = static_cast<size_t>(std::clamp<int64_t>(wanted, 0, static_cast<int64_t>(scenes) - 1));
            const SequencerChordPreset& scene = sequencer.chordPresets[current];
            playOptions.patternIndices[index] = scene.slotSet[index] ? std::clamp(scene.patternSlots[index] - 1, 0, 7) : 0;
        }
    }
    RebuildSequencerConfig();
    sendSequencerConfig();
    CommitUndoSnapshot();
    callIfSet(delegate.syncSequencerPanel);
}

// ---- Waveform dialog ---------------------------------------------------------------------------

WaveformDialogState EditorModel::WaveformState() const {
    const int k = CurrentSlotIndexClamped();
    const EditorSlot& slot = document.slots[k];
    WaveformDialogState state;
    const int32_t length = slot.sample_length_smpl;
    state.length = length;
    if (length >= 1) {
        // Start lies in 0..length-1 and end lies after it, within length. For example, length 100
        // with start 150 and end 40 gives start 99 and end 100.
        const int32_t start = std::min(std::clamp(slot.sample_start_smpl, 0, length), length - 1);
        int32_t end = std::clamp(slot.sample_end_smpl, 0, length);
        if (end <= start) end = std::min(start + 1, length);
        state.selectionStart = start;
        state.selectionEnd = end;
    } else {
        // A length below 1 is reported as 0, with the selection left at its defaults.
        state.length = 0;
    }
    state.title = "SAMPLE " + std::to_string(k + 1);
    // For example "SAMPLE 3 : kick.wav"; when the slot has no name, only "SAMPLE 3".
    if (const std::string name = slotTitleName(slot); !name.empty()) state.title += " : " + name;
    state.gainDb = slot.sample_gain_db;
    state.dataSize = slot.sample_data.size();
    state.canUndo = undo.canUndo();
    state.canRedo = undo.canRedo();
    const uint64_t bytes = undo.memoryBytes();
    state.memoryText = formatUndoMemory(bytes);
    state.memoryLevel = undoMemoryLevel(bytes);
    return state;
}

void EditorModel::ReloadWaveformDialogAudio() {
    if (!delegate.waveformDialogExists || !delegate.waveformDialogExists()) return;
    const int k = CurrentSlotIndexClamped();
    const EditorSlot& slot = document.slots[k];
    // The key combines slot index, sample id and length. An unchanged key means the dialog already
    // holds this audio, so decoding is skipped.
    std::string key = std::to_string(k) + "|" + slot.sample_id + "|" + std::to_string(slot.sample_length_smpl);
    if (key == waveformAudioKey) return;
    waveformAudioKey = std::move(key);
    std::vector<float> samples;
    double rate = 0.0;
    // Data that does not decode sends empty samples with rate 0.
    if (const auto wav = decodeWavPcm16(slot.sample_data.span())) {
        samples = wavSamplesToFloat(wav->samples);
        rate = wav->sampleRate;
    }
    callIfSet(delegate.setWaveformAudio, std::move(samples), rate);
}

void EditorModel::RefreshWaveformDialog() {
    // Does nothing unless the dialog reports itself shown.
    if (!delegate.waveformDialogShown || !delegate.waveformDialogShown()) return;
    callIfSet(delegate.refreshWaveformDialog, WaveformState());
    callIfSet(delegate.layoutWaveformNameField);
}

} // namespace kep::vst3::winui
