#pragma once
// The sampler editor's one model object: the preset being edited, the slot selection, everything
// the editor shows besides the preset, the undo history, and the closures through which it reaches
// the engine, the sample library, the theme library and the sequencer half of the instrument.
//
// Main thread only, apart from hostStateSnapshot(). Observed properties are platform observables:
// a write notifies only when it changes the value; dialog, dropdown and dropdownSubmenu notify on
// every write. Closures are installed by their owners after construction; an absent closure is
// skipped, and one with a result counts as its neutral answer (nothing, false, empty).
//
// The operations are spread over several source files by concern (SampleStore*.cpp).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Observable.h"
#include "platform/RunLoop.h"
#include "Shared/SampleFileIO.h"
#include "Shared/SamplePreset.h"
#include "Shared/SampleStore/DialogRequest.h"
#include "Shared/SampleStore/DocumentSnapshot.h"
#include "Shared/SampleStore/DropdownRequest.h"
#include "Shared/SampleStore/FilePickerResult.h"
#include "Shared/SampleStore/LastChangedControlInfo.h"
#include "Shared/SampleStore/LoadDialogEntries.h"
#include "Shared/SampleStore/MIDILearnElement.h"
#include "Shared/SampleStore/MIDIMappings.h"
#include "Shared/SampleStore/PresetDialogEntries.h"
#include "Shared/SampleStore/PresetExport.h"
#include "Shared/SampleStore/PresetImport.h"
#include "Shared/SampleStore/SlotClipboard.h"
#include "Shared/SampleStore/StoreTheme.h"
#include "Shared/PresetLoadOutcome.h"
#include "Shared/SampleStore/SlotSampleInfo.h"
#include "Shared/SampleUndoHistory.h"
#include "Shared/Sequencer/ControlTarget.h"

namespace kep::platform {
class UserDefaults;
}

namespace kep {

struct WavPcm16;

class SampleStore {
public:
    template <class T>
    using Observed = platform::Observable<T>;
    using Bytes = std::vector<uint8_t>;
    // An integer field of a slot, as the panels' controls name it (&SampleSlot::filterLpf).
    using SlotIntField = int64_t SampleSlot::*;

    static constexpr double kReadoutSeconds = 3.0;
    static constexpr double kDistantPast = SampleUndoHistory::kDistantPast;
    static constexpr int kPreviewNote = 60;
    static constexpr int kModulationTargets = 11;
    static constexpr float kSilentMeterDb = -96.0f;
    static constexpr std::string_view kTipsDismissedKey = "kep.tipsDismissed";

    // Whether the store keeps a snapshot of its document for the host's saves. A store whose
    // document no host saves from (one made only to hand the engine a document) never encodes one.
    enum class HostSnapshots { kept, none };

    // Times (audition start, taps, edits) are seconds of the loop's clock. `defaults` holds the
    // plug-in's settings; null means the shared defaults file.
    explicit SampleStore(platform::RunLoop& runLoop, platform::UserDefaults* defaults = nullptr,
                         HostSnapshots hostSnapshots = HostSnapshots::kept);
    ~SampleStore();
    SampleStore(const SampleStore&) = delete;
    SampleStore& operator=(const SampleStore&) = delete;

    // ---------------------------------------------------------------- document and selection
    Observed<SamplePreset> preset{makeDefaultSamplePreset()};
    Observed<int> selectedSlotIndex{0};
    Observed<std::optional<int>> copySourceSlotIndex;
    Observed<std::string> currentPresetName;
    Observed<std::optional<std::string>> currentPresetFolderName;
    Observed<std::optional<std::vector<std::string>>> currentPresetFactoryPath;

    struct PresetSizeCache {
        std::string signature;
        std::string text;
    };
    struct PresetTreeCache {
        std::string key;
        SamplePreset preset;
    };
    std::optional<PresetSizeCache> presetSizeCache;  // plain
    std::optional<PresetTreeCache> presetTreeCache;  // plain

    // ---------------------------------------------------------------- dialogs and readouts
    Observed<std::optional<DialogRequest>> dialog{std::nullopt, platform::Notify::onEveryWrite};
    Observed<std::optional<DropdownRequest>> dropdown{std::nullopt, platform::Notify::onEveryWrite};
    Observed<std::optional<DropdownSubmenuRequest>> dropdownSubmenu{std::nullopt, platform::Notify::onEveryWrite};
    Observed<bool> isAboutPresented{false};
    Observed<bool> isTipsPresented{false};
    Observed<std::optional<LastChangedControlInfo>> lastChangedControlInfo;
    uint64_t lastChangedControlToken = 0;  // plain

    // ---------------------------------------------------------------- file pickers, import destination
    Observed<bool> isExportFolderPickerPresented{false};
    Observed<bool> isPresetExportPickerPresented{false};
    Observed<std::optional<std::filesystem::path>> presetExportTempURL;
    Observed<bool> isSlotSampleSavePickerPresented{false};
    Observed<std::optional<std::filesystem::path>> slotSampleSaveTempURL;
    Observed<bool> isImportAllFolderPickerPresented{false};
    Observed<bool> isImportOnePresetPickerPresented{false};
    Observed<bool> isImportAllDestinationPresented{false};
    Observed<bool> importAllDestinationIsNewFolder{false};
    Observed<std::string> importAllNewFolderName;
    std::optional<std::string> importAllDestinationFolderName;  // plain
    Observed<bool> isThemeFilePickerPresented{false};

    // ---------------------------------------------------------------- sample load dialog
    Observed<bool> isLoadDialogPresented{false};
    Observed<std::vector<LoadDialogFolder>> loadDialogFolders{initialLoadDialogFolders()};
    Observed<RecordingsPurgeCount> recordingsPurgeCandidates;
    Observed<std::vector<LoadDialogFileEntry>> loadDialogFiles;
    Observed<std::string> loadDialogFolderID{"factory"};
    Observed<std::vector<std::string>> loadDialogPathComponents;
    Observed<std::optional<std::string>> loadDialogSelectedFile;
    Observed<bool> loadDialogAudition{false};
    Observed<SampleImportChannel> loadDialogImportChannel{SampleImportChannel::left};
    Observed<int64_t> loadDialogKeyboardRevealTick{0};
    std::optional<std::string> lastLoadDialogTapName;  // plain
    double lastLoadDialogTapDate = kDistantPast;       // plain
    Observed<int> auditionMonitorLevel{71};

    // ---------------------------------------------------------------- preset dialog
    Observed<bool> isPresetDialogPresented{false};
    Observed<PresetDialogMode> presetDialogMode{PresetDialogMode::load};
    Observed<std::vector<PresetDialogFolder>> presetDialogFolders{initialPresetDialogFolders()};
    Observed<std::vector<PresetDialogFileEntry>> presetDialogFiles;
    Observed<std::string> presetDialogFolderID{"__preset_home__"};
    Observed<std::vector<std::string>> presetDialogPathComponents;
    Observed<std::optional<std::string>> presetDialogSelectedFile;
    Observed<std::string> presetDialogSaveName;
    Observed<int64_t> presetDialogKeyboardRevealTick{0};
    std::optional<std::string> lastPresetDialogTapName;  // plain
    double lastPresetDialogTapDate = kDistantPast;       // plain

    // ---------------------------------------------------------------- waveform editor
    Observed<bool> isWaveformDialogPresented{false};
    Observed<bool> waveformAuditionPlaying{false};
    Observed<std::optional<double>> waveformAuditionStartedAt;

    // ---------------------------------------------------------------- recording, engine feedback, playing state
    Observed<float> recInputMeterDb{kSilentMeterDb};
    // Every write notifies: a finished capture tells observers even when the pad was already off.
    Observed<std::array<bool, kSampleSlotCount>> slotRecordActivity{{}, platform::Notify::onEveryWrite};
    std::set<int> activeSlotCaptureIndexes;  // plain
    Observed<std::array<bool, kSampleSlotCount>> slotMIDIActivity;
    using ModulationRows = std::array<std::array<int, kModulationTargets>, kSampleSlotCount>;
    Observed<ModulationRows> slotControlModulation;
    std::map<int, int> activeSlotPreviewNotes;  // plain: slot to the note of its preview
    std::optional<bool> slotMutePaintTarget;    // plain
    std::set<int> slotMutePaintTouched;         // plain
    Observed<bool> hostedIsInstrument{false};
    Observed<bool> midiInCaptureEnabled{false};
    Observed<bool> bypassIndividualOutputs{false};

    // ---------------------------------------------------------------- MIDI learn
    Observed<MIDIMappings> midiMappings;
    Observed<bool> isMIDILearnActive{false};
    Observed<std::optional<MIDILearnElement>> midiLearnSelection;

    // ---------------------------------------------------------------- theme
    // The theme every view draws with; empty until a theme library is attached.
    struct ActiveTheme {
        StoreThemeRef theme;
        StoreThemeImage image;
        // Modification date of the theme file the theme was last read from or written to.
        std::optional<std::filesystem::file_time_type> fileDate;
    };
    Observed<ActiveTheme> activeTheme{ActiveTheme{}, platform::Notify::onEveryWrite};
    Observed<bool> knobThemeFollowsFile{true};
    Observed<std::optional<std::string>> settingsThemeErrorText;

    // ---------------------------------------------------------------- sequencer half
    Observed<bool> drumsSequencerEnabled{true};
    Observed<bool> drumsLiveStepRecordEnabled{false};

    // ---------------------------------------------------------------- preserved host state
    // For the notice and "Replace" only: what a save holds is the engine's to keep.
    Observed<std::optional<Bytes>> hostedPreservedStateBlob;
    Observed<PresetLoadOutcome> hostedPreservedStateOutcome{PresetLoadOutcome::corruptData()};
    // A whole host state the plug-in refused, kept by the processor (not here) until replaced.
    Observed<bool> hostedRefusedStateKept{false};

    // ---------------------------------------------------------------- closures: engine and window (bridge)
    std::function<void(const SamplePreset&)> hostedAdoptPreset;
    std::function<void(int slot, int note)> hostedBeginSlotPreview;
    std::function<void(int slot, int note)> hostedEndSlotPreview;
    std::function<void(int mode, int64_t inputGain, int64_t monitorLevel)> hostedSetInputCaptureConfig;
    std::function<void(int slot)> hostedBeginSlotCapture;
    std::function<void(int slot)> hostedEndSlotCapture;
    std::function<void(int slot)> hostedBeginAudition;
    std::function<void()> hostedEndAudition;
    std::function<void(int slot, int64_t start, int64_t end, int64_t gainDb)> hostedBeginWaveformAudition;
    std::function<void()> hostedEndWaveformAudition;
    std::function<void(int level)> hostedSetAuditionMonitorLevel;
    std::function<void(bool)> hostedSetBypassIndividualOutputs;
    std::function<void()> hostedResetPitchBend;
    std::function<void(double size)> hostedRequestEditorZoom;
    std::function<void(const std::array<int32_t, kMIDILearnElementCount>&)> hostedApplyMIDIMappings;
    std::function<void()> hostedPreservedStateOverwriteConfirmed;

    // ---------------------------------------------------------------- closures: sample library (bridge)
    std::function<std::map<std::string, int64_t>()> hostedListPrivateFolderSizes;
    std::function<std::vector<LoadDialogFolder>()> hostedListBookmarkedFolders;
    std::function<std::optional<std::vector<LoadDialogFileEntry>>(const std::string& folderID,
                                                                  const std::vector<std::string>& pathComponents)>
        hostedListFolderFiles;
    std::function<bool(const std::string& folderID, const std::string& relativePath)> hostedDeleteLoadDialogFile;
    std::function<RecordingsPurgeCount()> hostedRecordingsPurgePreview;
    std::function<RecordingsPurgeCount()> hostedPurgeRecordings;
    std::function<std::optional<LoadDialogFolder>(const std::filesystem::path& folder)> hostedAddBookmarkedFolder;
    std::function<void(const std::string& folderID)> hostedRemoveBookmarkedFolder;
    std::function<std::optional<ImportedSample>(const std::string& folderID, const std::string& relativePath,
                                                SampleImportChannel channel)>
        hostedImportSample;

    // ---------------------------------------------------------------- closures: theme library (bridge)
    // Makes the library theme with this id active for a loaded preset (nothing for an unknown id).
    std::function<void(const std::optional<std::string>& themeID)> hostedApplyPresetTheme;
    // Id of the library theme that matches the active theme, nothing when none matches.
    std::function<std::optional<std::string>()> hostedActiveThemeLibraryID;

    // ---------------------------------------------------------------- closures: sequencer half (joint store)
    std::function<void()> drumsUndo;
    std::function<void()> drumsRedo;
    std::function<bool()> drumsCanUndo;
    std::function<bool()> drumsCanRedo;
    std::function<void()> drumsDidPushUndoStep;
    std::function<void()> drumsDidClearHistory;
    std::function<std::optional<Bytes>()> drumsEncodeStepsHalf;
    std::function<PresetLoadOutcome(const Bytes&)> drumsValidateStepsHalf;
    std::function<void(const Bytes&)> drumsLoadStepsHalf;
    std::function<void()> drumsDidReplaceDocument;
    std::function<void(bool)> drumsSetSequencerEnabled;
    std::function<void()> drumsOpenSettingsDialog;
    std::function<void(int fromSlot, int toSlot)> drumsCopySlotTrack;
    std::function<void(int slot)> drumsClearSlotTrack;
    std::function<std::optional<Bytes>(int slot)> drumsSlotTrackClipboardPayload;
    std::function<void(int slot, const Bytes&)> drumsApplySlotTrackClipboardPayload;
    std::function<void()> drumsExitLiveStepRecord;
    std::function<void()> drumsToggleLiveStepRecord;
    std::function<void(int slot, int note, int channel)> drumsDidBeginSlotPreview;
    std::function<void()> drumsInitializeDocument;
    std::function<void()> drumsInitializeSequencerDocument;

    // ================================================================ lifecycle (SampleStore.cpp)
    void presentTipsIfNeeded();
    void dismissTips(bool dontShowAgain);
    void dismissImportAllDestination();
    void showLastChangedControl(std::string name, std::string value);
    void initializePreset(bool asUndoStep);
    void initializeDocument();
    void initializeSequencerDocument();
    bool slotClipboardHasContent() const;
    bool usesIndividualOutputs() const;
    void toggleBypassIndividualOutputs();
    void pushInputCaptureConfig();
    int64_t defaultSlotValue(SlotIntField field) const;
    void setHostedIsInstrument(bool value) { hostedIsInstrument.set(value); }
    void setDrumsSequencerEnabled(bool value) { drumsSequencerEnabled.set(value); }
    void setDrumsLiveStepRecordEnabled(bool value) { drumsLiveStepRecordEnabled.set(value); }
    // Shows Tips again in this process (tests).
    static void resetTipsShownForTesting();

    // ================================================================ undo history (SampleStoreUndo.cpp)
    void recordUndoStep();
    void undo();
    void redo();
    void clearHistory();
    int64_t historySampleBytes() const;
    void trimHistory();
    bool canUndo() const;
    bool canRedo() const;
    const std::vector<SamplePreset>& undoStack() const;
    const std::vector<SamplePreset>& redoStack() const;
    void setUndoStack(std::vector<SamplePreset> stack);
    void setRedoStack(std::vector<SamplePreset> stack);
    [[nodiscard]] platform::Subscription observeUndoStacks(std::function<void()> callback);
    // Whether undo or redo is possible may have changed: either stack moved, or the joint history
    // that drumsCanUndo and drumsCanRedo answer for (which tells through drumsHistoryDidChange).
    // The views that show the undo and redo arrows follow this.
    [[nodiscard]] platform::Subscription observeUndoAvailability(std::function<void()> callback);
    void drumsHistoryDidChange() { undoAvailabilityChanged_.emit(); }
    double lastEditDate() const;
    void setLastEditDate(double date);

    // ================================================================ host document and engine feedback
    // (SampleStoreDocument.cpp)
    PresetLoadOutcome loadDocument(std::span<const uint8_t> data, bool keepsOpenDialogs, bool keepsInputSettings);
    PresetLoadOutcome loadDocument(std::string_view data, bool keepsOpenDialogs, bool keepsInputSettings);
    void adoptLoadedPreset(SamplePreset loaded, bool keepsOpenDialogs, bool keepsInputSettings, bool resetsHistory);
    std::optional<Bytes> encodeDocument() const;
    std::optional<Bytes> encodeDocumentData(const SamplePreset& preset) const;
    void updateSlotMIDIActivity(int32_t mask);
    void updateSlotControlModulation(std::span<const int> values);
    void updateRecInputMeter(float levelDb);
    void importFinishedCapture(int slot, Bytes sampleData, std::string sampleID, const std::string& fileName,
                               int64_t frameCount, bool truncated);
    void setRecInputMode(int mode);
    void endAllSlotCaptures();
    void endAllSlotPreviews();
    void clearSlotMIDIActivity();
    void clearSlotControlModulation();
    void endMIDILearn();

    // What the host stores with its project: the encoded current document (a project the editor
    // could not load is the engine's to keep); null when there is nothing to store. Safe from any
    // thread: it only copies a pointer under the snapshot's own lock and never waits for the main
    // thread. Always null for a store made with HostSnapshots::none.
    std::shared_ptr<const DocumentSnapshot> hostStateSnapshot() const;
    // Main thread: the document changed outside the preset (the sequencer half, the theme, a newly
    // installed encoder); the snapshot is renewed once the current work returns.
    void documentDidChange();
    // Main thread: renews the snapshot now.
    void refreshHostStateSnapshot();

    // ================================================================ waveform editor (SampleStoreWaveform.cpp)
    void startWaveformAudition();
    void stopWaveformAudition();
    void setSelectedSlotSampleStart(int64_t start);
    void setSelectedSlotSampleEnd(int64_t end);
    void setSelectedSlotSampleGain(int64_t gainDb);
    void renameSelectedSlotSample(std::string_view text);
    void trimSelectedSlotSample();
    void resampleSelectedSlotSample(int64_t rate);
    void reduceSelectedSlotSampleRate();
    void saveSelectionAsWAV();
    void confirmClearHistory();
    // Slot writers: each ends copy mode, records an undo step, changes the selected slot and
    // passes the preset on.
    void setSelectedSlotField(SlotIntField field, int64_t value);
    void setSelectedSlotDisplayName(std::string name);
    void setSelectedSlotStartKeepingEnd(int64_t start, int64_t length);
    void replaceSelectedSlotSampleTrimmed(Bytes wav, int64_t frameCount);
    void replaceSelectedSlotSampleScaled(Bytes wav, int64_t frameCount, double ratio);

    // ================================================================ preserved host state
    // (SampleStorePreservedState.cpp)
    void setHostedPreservedStateBlob(std::optional<Bytes> blob) { hostedPreservedStateBlob.set(std::move(blob)); }
    void setHostedPreservedStateOutcome(PresetLoadOutcome outcome) {
        hostedPreservedStateOutcome.set(std::move(outcome));
    }
    void setHostedRefusedStateKept(bool kept) { hostedRefusedStateKept.set(kept); }
    // A host document or state is kept for the host instead of the current document.
    bool holdsPreservedState() const;
    void presentPreservedStateNotice();
    void replacePreservedState();
    // "Replace" could not hand the current document over; the project stays kept.
    void presentPreservedStateNotReplaced();

    // ================================================================ notices about the document
    // (SampleStoreNotices.cpp)
    // A message the user must see: the dialog request at once when none is up, else once it is
    // closed; one that another request puts aside comes back after that one. A newer notice
    // takes the place of an earlier one, waiting or shown.
    void presentNotice(DialogRequest notice);
    // The document the notice tells of was replaced: it is neither shown nor waiting any more.
    void withdrawNotice();

    // ================================================================ slot actions (SampleStoreSlotActions.cpp)
    void selectSlot(int slot);
    void selectSlotOrPasteCopy(int target);
    void toggleCopySource();
    bool selectedSlotHasSample() const;
    int controlModulation(ControlTarget target) const;
    std::optional<SlotLoopMode> modulatedLoopMode() const;
    bool isRecInputEnabled() const;
    bool isRecMonitorAvailable() const;
    bool isRecordingBlockedAsInstrument() const;
    void resetSelectedSlotValue(SlotIntField field);
    void editSelectedSlot(const std::function<void(SampleSlot&)>& mutation);
    void cycleSelectedSlotLoopMode();
    void toggleSelectedSlotMute();
    void toggleSelectedSlotSolo();
    void setSelectedSlotLfoTarget(LfoTarget target);
    void setSelectedSlotLfoPhaseMode(LfoPhaseMode mode);
    void setSelectedSlotVoiceMode(SynthVoiceMode mode);
    void setSelectedSlotOutput(SlotOutput output);
    void setSelectedSlotKey(int64_t key);
    void setSelectedSlotGainDb(int64_t gainDb);
    void setSelectedSlotEndSample(int64_t end);
    void beginMutePaint(int slot);
    void paintMute(int slot);
    void endMutePaint();
    void beginSlotPreview(int slot);
    void endSlotPreview(int slot);
    void beginSlotCapture(int slot);
    void endSlotCapture(int slot);
    void openWaveformEditor();
    void confirmClearSlot();
    void clearSelectedSlot();
    void saveSelectedSlotSample();
    void setMasterOutputDb(int64_t db);
    void setRecInputGain(int64_t value);
    void setRecMonitorLevel(int64_t value);

    // ================================================================ main menu and MIDI learn (SampleStoreMainMenu.cpp)
    void openMainMenu();
    void toggleMIDILearn();
    void setMidiLearnSelection(std::optional<MIDILearnElement> element);
    void setMidiMappings(MIDIMappings mappings);
    // Called with each controller number the engine newly saw.
    void learnMIDICC(int cc);
    void clearMIDILearnMapping(MIDILearnElement element);
    void soloAllOff();
    std::string presetSizeText();
    void changeMIDIInCaptureEnabled(bool on);
    void showTipsFromAbout();
    // The Save button: the preset dialog in save mode with the preset's name (SampleStoreSavePreset.cpp).
    void openSavePresetDialog();

    // ================================================================ slot clipboard (SampleStoreSlotClipboard.cpp)
    void copySlotToClipboard();
    bool encodeSlotClipboard(const SampleSlot& slot, const std::optional<Bytes>& track);
    std::optional<SlotClipboard::Payload> decodeSlotClipboard() const;
    void pasteSlotFromClipboard();

    // ================================================================ preset export (SampleStoreExport.cpp)
    void showExportImportSubmenu(const std::string& label);
    void beginPresetExport();
    void requestExportAll();
    void finishPresetExport(const FilePickerResult& result);
    void finishExportAll(const FilePickerResult& result);
    void discardPresetExportTemp();
    // The save panels' copy to the user's chosen place: written beside it and renamed over it, so an
    // existing file there survives any failure. Success closes the panel and discards the temporary
    // file; a failure goes to finishPresetExport / finishSlotSampleSave.
    void placePresetExport(const std::filesystem::path& destination);
    void placeSlotSampleSave(const std::filesystem::path& destination);
    // Throws platform::PlatformError.
    ExportAllSummary exportAllPresets(const std::filesystem::path& folder);

    // ================================================================ preset import (SampleStoreImport.cpp)
    void requestImportOne();
    void finishImportOne(const FilePickerResult& result);
    // Throws platform::PlatformError.
    ImportedPreset importOnePresetFile(const std::filesystem::path& file);
    bool loadImportedPreset(const std::string& name);
    void requestImportAll();
    std::string resolvedImportAllFolderName() const;
    std::optional<std::string> importAllDestinationNote() const;
    bool canConfirmImportAllDestination() const;
    bool isImportAllNewFolderNameReserved() const;
    bool importAllNewFolderExists() const;
    void confirmImportAllDestination();
    void finishImportAll(const FilePickerResult& result);
    // Throws platform::PlatformError.
    ImportAllSummary importAllPresets(const std::filesystem::path& folder, const std::optional<std::string>& destination);
    // Nothing for a file that is not ".json", or, unless strict, one that cannot be imported. Throws
    // platform::PlatformError (read and write errors; in strict mode also refused documents).
    std::optional<ImportedPreset> importPresetFile(const std::filesystem::path& file, const PresetFolderName& folderName,
                                                   std::vector<std::string>& existingNames, bool strict);
    PresetLoadOutcome diagnoseUnimportableDocument(std::string_view bytes) const;

    // ================================================================ themes (SampleStoreThemes.cpp)
    // Connects the theme engine: reads the theme file into activeTheme and answers the document
    // code's theme closures (hostedApplyPresetTheme, hostedActiveThemeLibraryID) from here on.
    void attachThemeLibrary(std::shared_ptr<StoreThemeLibrary> library);
    static std::optional<std::filesystem::path> themeFileURL();
    static std::optional<std::filesystem::file_time_type> themeFileDate();
    // The new modification date, nothing when the file could not be written (logged).
    static std::optional<std::filesystem::file_time_type> writeThemeFile(std::string_view text);
    // The theme in the file, else the fallback theme.
    std::pair<StoreThemeRef, std::optional<std::filesystem::file_time_type>> readThemeFile();
    void applyTheme(StoreThemeRef theme, std::optional<std::filesystem::file_time_type> fileDate);
    void reloadThemeIfFileChanged();
    void useTheme(StoreThemeRef theme);
    void confirmDeleteActiveTheme();
    void importThemeFile(const FilePickerResult& result);
    // Throws ThemeFileError, or the library's parse error.
    std::pair<std::string, StoreThemeRef> readThemeImportFile(const std::filesystem::path& file);
    void applyPresetTheme(const std::optional<std::string>& id);

    // ================================================================ sample files for save panels, factory tone
    // (SampleStoreSampleSave.cpp)
    enum class ExportTempFile { presetExport, slotSampleSave };
    void beginSaveSlotSample(std::span<const uint8_t> bytes, std::string_view fileName);
    void finishSlotSampleSave(const FilePickerResult& result);
    void discardSlotSampleSaveTemp();
    // Removes the folder holding the temporary file, only when this store made it, and clears the property.
    void cleanupExportTempFile(ExportTempFile which);
    void importFactoryToneSample();

    // ================================================================ sample load dialog (SampleStoreLoadDialog.cpp)
    // Opens the dialog at the folder, sub-folder and file the selected slot's sample came from.
    void openLoadDialog();
    void refreshLoadDialogFolders();
    void refreshLoadDialogFiles();
    void selectLoadDialogFolder(const std::string& folderID);
    void loadDialogGoUp();
    // A tap on a row: enters a folder, or loads a file into the selected slot (a second tap on
    // the same file within 0.35 s closes the dialog).
    void activateLoadDialogEntry(const LoadDialogFileEntry& entry);
    // Arrow keys: +1 down, -1 up. False when there is no file to step to (the key is not used).
    bool stepLoadDialogSelection(int step);
    void toggleLoadDialogAudition();
    void toggleLoadDialogImportChannel();
    void changeAuditionMonitorLevel(int level);
    void closeLoadDialog();
    void deleteLoadDialogFile(const LoadDialogFileEntry& entry);
    void promptCleanUpRecordings();
    void purgeRecordings();
    void removeLoadDialogFolder(const std::string& folderID);
    // The folder picker's choice: bookmarked, then shown. A choice that is no folder (a chooser may
    // hand back a typed path that does not exist) is refused with an alert.
    void addLoadDialogFolder(const std::filesystem::path& folder);
    // "From My Presets": Home and the user folders, a folder's presets, or a preset's slot samples.
    std::vector<LoadDialogFileEntry> presetsFolderEntries(const std::vector<std::string>& components);
    // A library preset by (folder, name), "Home" standing for the Home folder; the one decoded last
    // is kept in presetTreeCache.
    std::optional<SamplePreset> cachedLibraryPreset(const std::vector<std::string>& components);
    struct PresetSlotSample {
        SampleBytes data;
        int64_t frameCount = 0;
        std::string displayName;
    };
    // The sample of a library preset's slot addressed by a "From My Presets" relative path.
    std::optional<PresetSlotSample> presetSlotSample(std::string_view relativePath);
    // One undo step: the selected slot takes the sample, with its source noted for the next opening.
    void loadSelectedFileIntoSlot(SampleBytes data, int64_t frameCount, const std::string& relativePath,
                                  const std::optional<std::string>& name);

    // ================================================================ preset dialog (SampleStorePresetDialog.cpp)
    void openPresetDialog(PresetDialogMode mode);
    void refreshPresetDialogFolders();
    void refreshPresetDialogFiles();
    void selectPresetDialogFolder(const std::string& folderID);
    void presetDialogGoUp();
    // A tap on a row: enters a factory sub-folder; in save mode takes the preset's name; in load
    // mode loads the preset (a second tap within 0.35 s also closes the dialog).
    // tapTime: when the user tapped, on the run loop's clock (a double tap is told by the taps'
    // own times, so a slow load or a window resize between them does not break it); none: now.
    void openPresetDialogEntry(const PresetDialogFileEntry& entry, std::optional<double> tapTime = std::nullopt);
    // Arrow keys: negative up. False when the folder shows no preset.
    bool stepPresetDialogSelection(int delta);
    void setPresetDialogSaveName(std::string text) { presetDialogSaveName.set(std::move(text)); }
    void commitPresetDialogSave();
    // Saves the current preset under that name in the library folder (none for Home).
    bool savePresetFromDialog(const std::string& name, const std::optional<std::string>& folderName);
    void promptNewPresetFolder();
    void createPresetFolderFromPrompt(const std::string& text);
    void confirmDeletePresetFolder(const std::string& folderID);
    void deletePresetFolderConfirmed(const std::string& folderName);
    void confirmDeletePreset(const std::string& name);
    void deletePresetConfirmed(const std::string& name, const std::optional<std::string>& folderName);

private:
    static std::vector<LoadDialogFolder> initialLoadDialogFolders();
    static std::vector<PresetDialogFolder> initialPresetDialogFolders();
    // The bundle's initial slot, read once per process.
    static const SampleSlot& initialSlot();
    // The preset dialog's selected folder row, nothing when no row has the selected id.
    const PresetDialogFolder* selectedPresetDialogRow() const;

    // The selected slot, kept within the preset's slots whatever the observed index holds.
    int selectedSlot() const;
    static bool isSlotIndex(int slot) { return slot >= 0 && slot < kSampleSlotCount; }
    // Nothing when the preset has no such slot.
    const SampleSlot* slotAt(int slot) const;
    // One observed write of the preset with `change` applied to a copy; false without such a slot.
    bool writeSlot(int slot, const std::function<void(SampleSlot&)>& change);
    void writePreset(const std::function<void(SamplePreset&)>& change);
    void adoptCurrentPreset();
    // Copy mode off, one undo step, the change, the preset passed on.
    void editStep(int slot, const std::function<void(SampleSlot&)>& change);
    // The selected slot's sample resampled by `step` and stored at `rate`, its positions scaled.
    void replaceSelectedSlotSampleResampled(const WavPcm16& decoded, double step, int64_t rate);
    void showAlert(std::string title, std::string message);
    // A closure that runs `action` while this store exists and does nothing afterwards.
    std::function<void()> weakly(std::function<void(SampleStore&)> action) const;
    std::optional<DocumentSnapshot> encodeDocumentSnapshot(const SamplePreset& preset) const;
    std::optional<std::string> activeThemeLibraryID(const std::optional<std::string>& fallback) const;
    // Writes bytes to `fileName` in a new temporary folder named prefix + UUID that this store
    // remembers as its own; on failure sets errorText and leaves nothing behind.
    std::optional<std::filesystem::path> writeTemporaryFile(std::string_view prefix, const std::string& fileName,
                                                            std::span<const uint8_t> bytes, std::string& errorText);
    void scheduleSnapshotRefresh();
    void presentWaitingNotice();
    void dialogDidChange();

    platform::RunLoop& runLoop_;
    platform::UserDefaults* defaults_;
    SampleUndoHistory history_;
    platform::Signal<> undoAvailabilityChanged_;
    std::shared_ptr<SampleStore*> lifetime_;
    platform::RunLoopHandle readoutTimer_;

    // Base64 texts of the slots' samples by buffer (the bytes kept alive with them), plain and with
    // "/" escaped: edits that keep the samples never encode or copy them again.
    struct SampleText {
        SampleBytes bytes;
        DocumentSnapshot::Piece plain;
        DocumentSnapshot::Piece slashEscaped;
    };
    mutable std::map<const void*, SampleText> sampleTextCache_;
    // Stands in the JSON for a sample's text until it is spliced in; unique to this store.
    std::string sampleTokenPrefix_;

    const bool keepsHostSnapshots_;
    mutable std::mutex snapshotMutex_;
    std::shared_ptr<const DocumentSnapshot> snapshot_;  // guarded by snapshotMutex_
    bool snapshotStale_ = false;
    bool snapshotRefreshPosted_ = false;

    // The notice waiting for the dialog to be free, and a copy of the one that is the dialog request.
    std::optional<DialogRequest> waitingNotice_;
    std::optional<DialogRequest> shownNotice_;
    bool noticePresentationPosted_ = false;

    // Temporary folders this store made for the save panels, so that clean-up removes nothing else.
    std::set<std::filesystem::path> temporaryFolders_;

    // Export, import, menu and theme helpers.
    platform::UserDefaults& userDefaults() const;
    void showResultAlert(std::string title, std::string message);
    void publishMIDIMappings();
    void placeExportTempFile(ExportTempFile which, const std::filesystem::path& destination);
    std::shared_ptr<StoreThemeLibrary> themeLibrary_;

    std::vector<platform::Subscription> subscriptions_;
};

} // namespace kep
