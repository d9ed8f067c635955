#pragma once
// The drawn editor's document and how it reaches the engine: the sampler half (EditorDocument),
// the sequencer half (the engine's SequencerDocument with the editor's play options and the
// configuration built from them), the undo history, the slot clipboard and the preset blob that
// the host's save takes. Owned by the editor and used on its thread; the engine is reached only
// through the editor's copy of the hook table, each call skipped when its hook is absent.
//
// The host saves on its own thread through the blob provider. It never reads the live document:
// every edit refreshes a snapshot (a copy sharing the slots' audio buffers) under the model's own
// mutex, and the provider writes the preset text from that snapshot. Every push to the engine, every
// undo commit and history reset refreshes it; a change that does none of these (a new theme) calls
// RefreshBlobSnapshot itself.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SequencerConfig.h"
#include "engine/SequencerDocument.h"
#include "Shared/PresetLoadOutcome.h"
#include "vst3/winui/Document/EditorDocument.h"
#include "vst3/winui/Document/EditorModelDelegate.h"
#include "vst3/KepVst3EngineHooks.h"
#include "vst3/winui/Document/SlotClipboard.h"
#include "vst3/winui/Document/UndoHistory.h"

namespace kep::vst3::winui {

class EditorModel {
public:
    // hooks may be null (an editor without an engine): nothing is sent then.
    explicit EditorModel(const KepVst3EngineHooks* hooks = nullptr);
    ~EditorModel();
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    // ---- Document state --------------------------------------------------------------------
    EditorDocument document;
    SequencerDocument sequencer;
    SequencerConfigOptions playOptions;
    SequencerConfig sequencerConfig = defaultSequencerConfig();
    bool sequencerPresent = false;
    // The sequencer half of the loaded preset as text, carried unchanged while it cannot be read.
    std::optional<std::string> rawSequencerJson;
    bool useSequencer = false;
    int currentSlotIndex = 0;
    int currentTrackIndex = 0;
    int32_t sharedSequencerColour = 0x5394A7;
    uint64_t restoredBlobGeneration = 0;
    // The key of the audio last given to the waveform dialog; emptied to force a reload.
    std::string waveformAudioKey;

    KepVst3EngineHooks hooks{};
    EditorModelDelegate delegate;
    // Monotonic milliseconds; replaceable for tests.
    std::function<double()> nowMs;

    // ---- Document and engine ------------------------------------------------------------------
    void ResetDocument();
    // Rebuilds the sequencer half from the held raw sequencer JSON (the default document without
    // one); a text that does not read leaves the sequencer absent.
    void LoadSequencerDocument();
    // Reads the preset blob of a restored project by the rules both editors apply to it: a document
    // of a newer format, sampler or sequencer version, or one whose sampler or sequencer half does
    // not read, is refused with nothing changed, to be kept as it came. Otherwise the sampler half
    // (when present) replaces the document, with its theme id in document.theme_id, the sequencer
    // half becomes the held raw JSON, then LoadSequencerDocument. unreadSlots, when given, gets
    // the positions of the sampler half's slot entries that were no slots (read as empty slots).
    PresetLoadOutcome LoadRestoredDocument(std::string_view blob, std::vector<int>* unreadSlots = nullptr);

    void SamplerParamsChanged();
    void SequencerDocumentChanged();
    void RebuildSequencerConfig();
    void PushSequencerConfig();
    void PushEngineConfig();
    void PushSlotAudio(int slot);
    void PushAllSlotAudio();
    void PushInputCaptureConfig();
    // Switches the engine's sequencer; set useSequencer first, the save snapshot follows it.
    void SetSequencerEnabled(bool enabled);

    EditorSlot& CurrentSlot();
    const EditorSlot& CurrentSlot() const;
    int CurrentSlotIndexClamped() const;
    int32_t CurrentTrackPatternIndex() const;
    // The lane of that kind in the current track's current pattern, padded to 64 steps with the
    // kind's default; null when there is none.
    SequencerLane* EditableLane(int32_t kind);
    bool ApplySharedTrackColour();

    // The combined preset text: the sampler half indented by 4, the sequencer half compact (or the
    // held raw text), use_sequencer, all indented by 4 with sorted keys.
    std::string SerializePresetJson(bool includeThemeId) const;

    // ---- Save path -------------------------------------------------------------------------------
    void RegisterBlobProvider();
    void UnregisterBlobProvider();
    // Pushes the current preset into the engine (the editor is closing).
    void PushPresetBlobToEngine();
    // Takes a new save snapshot of the current state; every edit operation here does it.
    void RefreshBlobSnapshot();
    // The provider's callbacks, run on the host's state thread. They never throw.
    static int32_t PresetBlobSize(void* model);
    static int32_t CopyPresetBlob(void* model, uint8_t* destination, int32_t capacity);

    // ---- Undo ---------------------------------------------------------------------------------------
    UndoHistory undo;
    void CommitUndoSnapshot();
    void RestoreUndoSnapshot(const UndoSnapshot& snapshot);
    void ResetUndoHistory();
    void Undo();
    void Redo();
    uint64_t UndoMemoryBytes() const { return undo.memoryBytes(); }
    std::string FormatUndoMemory() const { return formatUndoMemory(undo.memoryBytes()); }
    int UndoMemoryLevel() const { return undoMemoryLevel(undo.memoryBytes()); }
    void UpdateUndoRedoButtons();
    bool undoButtonDimmed() const { return undoDimmed_.value_or(true); }
    bool redoButtonDimmed() const { return redoDimmed_.value_or(true); }

    // ---- Slot clipboard --------------------------------------------------------------------------
    void CopySlotToClipboard();
    void PasteSlotFromClipboard();
    std::vector<ScenePatternEntry> ScenePatternsForTrack(int track) const;
    void ApplyPastedTrack(const SequencerTrack& track, const std::vector<ScenePatternEntry>& scenePatterns, int index);

    // ---- Waveform dialog ---------------------------------------------------------------------
    void ReloadWaveformDialogAudio();
    void RefreshWaveformDialog();
    WaveformDialogState WaveformState() const;

private:
    struct BlobSnapshot;
    static std::string serializePreset(const EditorDocument& document, const SequencerDocument* sequencer,
                                       const std::optional<std::string>& rawSequencerJson, bool useSequencer);
    std::string themeIdForSaving() const;
    UndoSnapshot takeSnapshot();
    // The pushes without the snapshot refresh, for operations that refresh once at their end.
    void sendEngineConfig();
    void sendSequencerConfig();
    void sendInputCaptureConfig();

    mutable std::mutex blobMutex_;
    std::shared_ptr<const BlobSnapshot> blobSnapshot_;
    std::string cachedPresetText_;
    bool providerRegistered_ = false;

    std::optional<bool> undoDimmed_;
    std::optional<bool> redoDimmed_;
};

} // namespace kep::vst3::winui
