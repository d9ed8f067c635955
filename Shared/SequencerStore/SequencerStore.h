#pragma once
// The sequencer editor's model object: the document being edited, the editing selection, the open
// dialogs and menus, the undo history, the mirror of the engine's playback and the closures through
// which the editor bridge connects it to the engine.
//
// Main thread only; nothing here locks. Published properties are platform observables that notify
// on change (request-like ones on every write). Closures are installed by their owners after
// construction; an absent closure is skipped and one with a result counts as its neutral answer.
// Timers run on the given run loop and hold the store weakly.
//
// The operations are spread over several source files by concern (SequencerStore*.cpp): state and
// undo, requests, preferences, play configuration, hosted transport and playhead, launch
// scheduling, and the editing commands beside them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Shared/PresetLoadOutcome.h"
#include "Shared/Sequencer/Preset.h"
#include "Shared/Sequencer/SequencerPresetFiles.h"
#include "Shared/SequencerStore/AppPlayTrackConfig.h"
#include "Shared/SequencerStore/HostedAppPlayPayload.h"
#include "Shared/SequencerStore/PatternGenerator303State.h"
#include "Shared/SequencerStore/PendingStepRecordCommit.h"
#include "Shared/SequencerStore/SequencerStoreEnums.h"
#include "Shared/SequencerStore/SequencerUndoHistory.h"
#include "Shared/SequencerStore/StepsDialogRequest.h"
#include "Shared/SequencerStore/StepsDropdownRequest.h"
#include "Shared/SequencerStore/TrackClipboardPayload.h"
#include "Shared/SequencerStore/UserPreferences.h"
#include "platform/Observable.h"
#include "platform/RunLoop.h"

namespace kep::platform {
class UserDefaults;
}

namespace kep {

class SequencerStore {
public:
    template <class T>
    using Observed = platform::Observable<T>;
    using Bytes = std::vector<uint8_t>;
    using UndoHistory = SequencerUndoHistory;
    using TrackID = std::string;

    // What the engine reports of one track: its global step (-1 when none) and whether the host
    // transport moves.
    struct TrackPlayState {
        int64_t step = -1;
        bool moving = false;
    };
    // The notes sounding on a track: bit i of low is note i, bit i of high note 64 + i.
    struct NoteMask {
        uint64_t low = 0;
        uint64_t high = 0;
    };
    // buildAppPlayTrackConfigs' result.
    struct AppPlayBuild {
        std::vector<AppPlayTrackConfig> configs;
        std::vector<int64_t> notePool;
        int64_t swingPercent = 50;
    };

    static constexpr int64_t kTrackLimit = 6;
    static constexpr int64_t kSceneCount = 8;
    static constexpr double kArmTimeoutSeconds = 10.0;
    static constexpr double kHostedPlayheadIntervalSeconds = 0.033;
    static constexpr int64_t hostedTransportStopDebouncePollCount = 2;
    static constexpr double hostedTransportMovingGraceSeconds = 0.2;
    static constexpr std::string_view kUserPreferencesKey = "kep.user_preferences";
    // Beyond this a sixteenth index no longer fits exactly in a double: no usable position.
    static constexpr double kMaxSixteenthPosition = 9007199254740992.0; // 2^53

    // Builds the store around a start document (the bridge passes Preset::makeDefault()); the stored
    // sequencer preset "Default" replaces it when it can be read. `defaults` holds the preferences
    // (null: the shared defaults file); `files` is where sequencer presets live (none: the standard
    // storage folder).
    explicit SequencerStore(platform::RunLoop& runLoop, Preset startDocument = Preset::makeDefault(),
                            platform::UserDefaults* defaults = nullptr,
                            std::optional<SequencerPresetFiles> files = std::nullopt);
    ~SequencerStore();
    SequencerStore(const SequencerStore&) = delete;
    SequencerStore& operator=(const SequencerStore&) = delete;

    // ---------------------------------------------------------------- document and selection
    Observed<Preset> preset;
    Observed<int64_t> activeTrackIndex{0};
    Observed<LaneKind> activeLane{LaneKind::notes};
    Observed<std::optional<LastStepMode>> lastStepMode;
    Observed<std::string> currentPresetName;
    Observed<int64_t> activeSceneIndex{0};
    Observed<std::map<TrackID, TrackSelection>> selections;
    std::optional<Pattern> patternClipboard;     // plain
    std::optional<ChordPreset> chordClipboard;   // plain
    Observed<bool> useSequencer{true};
    Observed<bool> isHostedUI{false};

    // ---------------------------------------------------------------- modals, dialogs and pickers
    // Every write runs activeModalDidSet with the value it replaced.
    Observed<std::optional<KepModal>> activeModal{std::nullopt, platform::Notify::onEveryWrite};
    Observed<bool> pinPerformanceDialog{false};
    Observed<std::optional<StepsDialogRequest>> dialog{std::nullopt, platform::Notify::onEveryWrite};
    Observed<std::optional<StepsDropdownRequest>> dropdown{std::nullopt, platform::Notify::onEveryWrite};
    Observed<bool> drumsSettingsDialogPresented{false};
    Observed<std::optional<int64_t>> drumsSceneEditorIndex;
    Observed<std::string> drumsSceneEditorName;
    Observed<std::optional<int64_t>> drumsSceneEditorPattern;
    Observed<int64_t> drumsUIMaxContentWidth{UserPreferences::kMaxUIMaxWidth};
    bool forcePinnedPerformanceDialog = false;  // plain
    Observed<bool> isBackupFolderPickerPresented{false};
    Observed<bool> isImportAllFolderPickerPresented{false};
    Observed<bool> isImportOnePresetPickerPresented{false};
    Observed<bool> isMIDIExportFolderPickerPresented{false};

    // ---------------------------------------------------------------- copy and swap arming
    // Every write restarts the 10 s timeout of its pair.
    Observed<bool> patternCopyToActive{false, platform::Notify::onEveryWrite};
    Observed<bool> patternSwapWithActive{false, platform::Notify::onEveryWrite};
    Observed<bool> sceneCopyToActive{false, platform::Notify::onEveryWrite};
    Observed<bool> sceneSwapWithActive{false, platform::Notify::onEveryWrite};

    // ---------------------------------------------------------------- incoming MIDI and step recording
    // (the 303 generator's state joins here with its commands)
    Observed<bool> notesPoolMIDILatchEnabled{false};
    Observed<bool> liveStepRecordEnabled{false};
    std::map<int64_t, int64_t> incomingMIDINoteCountByNote;        // plain
    std::set<int64_t> incomingMIDILatchedNotes;                    // plain
    std::vector<PendingStepRecordCommit> pendingStepRecordCommits; // plain
    double lastStepRecordFlushBeat = 0;                            // plain

    // ---------------------------------------------------------------- playback mirror and launches
    Observed<bool> appPlayRunning{false};
    Observed<bool> resyncModeActive{false};
    Observed<double> resyncMeasureProgress{0.0};
    Observed<std::optional<int64_t>> appPlayGlobalStep;
    Observed<std::optional<int64_t>> probabilityBarNumber;
    Observed<std::set<int64_t>> appPlayActiveTrackNotes;
    Observed<std::set<TrackID>> appPlayNoteActiveTrackIDs;
    std::map<TrackID, int64_t> appPlayGlobalStepByTrackID;  // plain
    int64_t hostedTransportConsecutiveStoppedPollCount = 0;
    double hostedTransportLastMovingUptime = 0;  // 0: not seen moving since the last stop
    std::optional<double> hostedLastSixteenthPosition;
    std::optional<int64_t> pendingSceneSelectionIndex;
    std::optional<int64_t> pendingSceneSelectionTargetSixteenthStep;
    bool pendingSceneSelectionScheduledInHostedEngine = false;
    int64_t sceneLaunchDocumentRevision = 0;
    std::optional<TrackID> pendingPatternSelectionTrackID;
    std::optional<int64_t> pendingPatternSelectionPatternIndex;
    std::optional<int64_t> pendingPatternSelectionTargetSixteenthStep;
    bool pendingPatternSelectionScheduledInHostedEngine = false;
    Observed<double> pendingSceneSelectionProgressValue{0.0};
    Observed<double> pendingPatternSelectionProgressValue{0.0};
    bool pendingAppPlayGlobalNoteRelease = false;
    std::set<int64_t> pendingAppPlayTrackNoteReleaseIndices;
    bool skipNextAppPlayConfigurationRefresh = false;

    // ---------------------------------------------------------------- MIDI recording and export
    bool hostedMIDIRecordAvailable = true;
    Observed<HostedMIDIRecordMode> hostedMIDIRecordMode{HostedMIDIRecordMode::idle};
    Observed<double> hostedMIDIRecordMeasureProgress{0.0};
    Observed<int64_t> hostedMIDIRecordBarCount{0};
    std::optional<Bytes> pendingMIDIExportData;
    std::string pendingMIDIExportFileName;
    int64_t pendingMIDIExportBarCount = 0;

    // ---------------------------------------------------------------- closures towards the engine
    std::function<void(const HostedAppPlayPayload&)> hostedAppPlayConfigure;
    std::function<void(const HostedAppPlayPayload&, double targetBeat)> hostedAppPlayScheduleSceneLaunch;
    // The track index comes last, after the beat, as the engine's schedulePatternLaunch takes them.
    std::function<void(const HostedAppPlayPayload&, double targetBeat, int64_t trackIndex)>
        hostedAppPlaySchedulePatternLaunch;
    std::function<void(int64_t)> hostedAppPlaySetTrackLimit;
    std::function<void(const std::vector<int64_t>&)> hostedAppPlaySetTrackMIDIOutOffsets;
    std::function<void(bool)> hostedAppPlaySetEnabled;
    std::function<void()> hostedAppPlayForceNotesOff;
    std::function<void(const std::vector<int64_t>&)> hostedAppPlayForceNotesOffForTracks;
    std::function<void()> hostedAppPlayCancelPatternLaunch;
    std::function<void(bool)> hostedAppPlaySetResyncArmed;
    std::function<bool()> hostedAppPlayIsResyncArmed;
    std::function<double()> hostedAppPlayMeasureProgress;
    std::function<double()> hostedAppPlayMeasureLengthBeats;
    std::function<double()> hostedAppPlayBeatPosition;
    std::function<double()> hostedAppPlayGridAnchorBeat;
    std::function<void(uint8_t status, uint8_t data1, uint8_t data2)> hostedSendImmediateMIDI;
    std::function<void(bool)> hostedAppPlaySetMIDIRecordArmStart;
    std::function<void(bool)> hostedAppPlaySetMIDIRecordArmStop;
    std::function<int64_t()> hostedAppPlayMIDIRecordState;
    std::function<int64_t()> hostedAppPlayMIDIRecordBarCount;
    std::function<std::optional<Bytes>()> hostedAppPlayConsumeMIDIRecordData;
    std::function<void(int64_t note, bool on)> incomingMIDINoteEventHandler;
    std::function<void(const std::string& name, const std::string& value)> drumsShowTopBarInfo;
    std::function<NoteMask(int64_t trackIndex)> hostedAppPlayActiveNotesMask;
    // Installed and cleared through setHostedAppPlayState, which starts or stops the playhead timer.
    const std::function<TrackPlayState(int64_t trackIndex)>& hostedAppPlayState() const { return hostedAppPlayState_; }

    // ---------------------------------------------------------------- undo
    const UndoHistory& history() const { return history_; }
    int64_t txnDepth() const { return txnDepth_; }
    const std::string& pendingLabel() const { return pendingLabel_; }
    Observed<bool> canUndo{false};
    Observed<bool> canRedo{false};
    std::function<void()> drumsDidPushUndoStep;

    // ---------------------------------------------------------------- preserved document, start
    std::optional<Bytes> hostedPreservedStateBlob;
    std::function<void()> hostedPreservedStateOverwriteConfirmed;
    PresetLoadOutcome hostedPreservedStateOutcome = PresetLoadOutcome::corruptData();
    bool hostedStartupConfigDeferred = false;

    // ================================================================ state, lifecycle and undo
    // Adopts a whole document (normalised first). recordUndo wins over resetHistory.
    void replaceDocument(Preset document, bool resetHistory, bool recordUndo, const std::string& label);
    // The current document in its saved form; none when it cannot be encoded.
    std::optional<Bytes> encodeDocument() const;
    void beginUndoTransaction(const std::string& label);
    void endUndoTransaction();
    void undo();
    void redo();
    void restoreHistorySnapshot(const Preset& document);
    // The current document becomes the only snapshot: nothing to undo or redo.
    void resetHistory();
    // For the joint store, which redoes through the history and then shows the snapshot.
    UndoHistory& mutableHistory() { return history_; }
    void restartPatternArmTimeout();
    void restartSceneArmTimeout();
    int64_t effectiveTrackCount() const;
    void clampActiveTrackIndex();
    void applyTrackPatternIndices(const std::optional<std::vector<int64_t>>& indices);
    std::vector<int64_t> trackPatternIndicesForSave() const;
    void setSwingPercent(int64_t value);

    // ================================================================ requests
    using DropdownItemsBuilder = std::function<std::vector<StepsDropdownItem>(const std::string& anchorID)>;
    void showStepsDropdown(const std::string& anchorID, const DropdownItemsBuilder& items, bool verticalAlignLeading);
    void promptSavePreset();
    void promptSaveChordProgression();
    void presentPreservedStateNotice();
    void confirmPreservedStateOverwrite();

    // ================================================================ preferences
    void loadUserPreferences();
    // Without a record, the one built from the store's current state.
    void saveUserPreferences(std::optional<UserPreferences> record = std::nullopt);
    void setPerformanceDialogPinned(bool pinned);
    UserPreferences currentUserPreferences() const;

    // ================================================================ shared track settings
    // Every track gets the three values as given; no undo step, no refresh.
    void applySharedTrackSettings(int64_t colorHex, int64_t ccA, int64_t ccB);
    int64_t sharedAccentColorHex() const;
    int64_t sharedCCANumber() const;
    int64_t sharedCCBNumber() const;

    // ================================================================ play configuration
    void refreshAppPlayConfiguration(bool releaseAllNotes, const std::set<int64_t>& releaseTrackIndices);
    void configureHostedAppPlay();
    void startAppPlay();
    void pushAppPlayConfiguration(const std::vector<AppPlayTrackConfig>& configs, const std::vector<int64_t>& notePool,
                                  int64_t swingPercent);
    AppPlayBuild buildAppPlayTrackConfigs(std::optional<int64_t> sceneIndex,
                                          const std::map<TrackID, int64_t>& patternOverrides) const;
    AppPlayTrackConfig makeAppPlayTrackConfig(int64_t trackIndex, const Track& track,
                                              const std::map<TrackID, int64_t>& patternOverrides,
                                              const ScenePatternSlots* scenePatterns, bool anySolo) const;
    static HostedAppPlayPayload makeHostedAppPlayPayload(const std::vector<AppPlayTrackConfig>& configs,
                                                         const std::vector<int64_t>& notePool, int64_t swingPercent);
    void rescheduleHostedPendingLaunches();
    void sendTrackLiveControlValues();
    void sendImmediateNoteOn(int64_t note, int64_t velocity, int64_t channel);
    void sendImmediateNoteOff(int64_t note, int64_t channel);
    void sendImmediateControlChange(int64_t controller, int64_t value, int64_t channel);
    void setHostedAppPlayState(std::function<TrackPlayState(int64_t trackIndex)> closure);

    // ================================================================ hosted mode, transport, playhead
    void setHostedUI(bool hosted);
    void setUseSequencer(bool on);
    void toggleLiveStepRecord();
    void stopLiveStepRecord();
    void stopAppPlay();
    void hostedPlayheadTimerStart();
    void hostedPlayheadTimerStop();
    bool hostedPlayheadTimerRunning() const { return hostedPlayheadTimer_.active(); }
    void pollHostedPlayhead();
    bool hostedTransportIsMoving();
    // The lane step that sounds at a global step in the active track's selected pattern. The step
    // count is clamped to 1..64 as the engine clamps lane lengths.
    int64_t laneStepForGlobalStep(int64_t globalStep, int64_t stepCount) const;
    static int64_t laneStepForDirection(int64_t globalStep, int64_t stepCount, PatternDirection direction,
                                        int64_t trackIndex);
    static int64_t smartRandomStep(int64_t globalStep, int64_t stepCount, int64_t trackIndex);
    std::optional<int64_t> probabilityBarNumberForGlobalStep(std::optional<int64_t> globalStep) const;
    void clearAppPlayPlayhead();
    void clearAppPlayNoteActivity();
    // The engine's beat position when hosted, its closure present, the beat finite and its
    // sixteenth index exactly representable; none otherwise.
    std::optional<double> usableHostedBeatPosition() const;

    // ================================================================ scene and pattern launches
    void selectSceneOrScheduleLaunch(int64_t sceneIndex);
    void selectPatternOrScheduleLaunch(int64_t patternIndex);
    void applyEngineSceneLaunchNotice(int64_t sceneIndex, std::optional<double> beat);
    void armResync();
    bool isCoarseSceneLaunchResolution() const;
    void selectSceneNow(int64_t sceneIndex, bool releaseSilentTracks, bool refresh);
    void selectPatternNow(const TrackID& trackID, int64_t patternIndex, bool refresh);
    bool schedulePendingSceneLaunch(int64_t sceneIndex);
    bool schedulePendingPatternLaunch(const TrackID& trackID, int64_t patternIndex);
    bool hostedScheduleSceneLaunch(int64_t sceneIndex, int64_t targetSixteenth);
    bool hostedSchedulePatternLaunch(const TrackID& trackID, int64_t patternIndex, int64_t targetSixteenth);
    void applyDuePendingSceneSelection(std::optional<double> position, std::optional<double> previous);
    void applyDuePendingPatternSelection(std::optional<double> position, std::optional<double> previous);
    void updatePendingSceneProgress(std::optional<double> position);
    void updatePendingPatternProgress(std::optional<double> position);
    void clearPendingPatternSelection(bool cancelInEngine);
    void storeActiveScenePatternSlot(const TrackID& trackID, int64_t patternIndex);
    void refreshAfterPatternSelection(int64_t trackIndex);
    std::optional<int64_t> currentSixteenthStep() const;
    int64_t sceneLaunchIntervalSixteenths() const;
    int64_t nextSceneLaunchSixteenth(int64_t sixteenth) const;

    // ================================================================ selection (shared by the commands)
    int64_t effectiveActiveTrackIndex() const;
    int64_t selectedPatternIndex() const;
    int64_t selectedPageIndex() const;
    PatternDirection selectedPatternDirection() const;
    int64_t selectedPatternResolution() const;
    // A track's selected pattern, 0 without an entry in `selections`.
    int64_t selectedPatternIndexOfTrack(const TrackID& trackID) const;
    bool patternProducesNotes(int64_t trackIndex, int64_t patternIndex) const;
    bool selectTrackPattern(int64_t patternNumber, int64_t trackIndex);
    void requestNoteRelease(int64_t trackIndex, bool allTracks);
    // The index of the track with this id, or none.
    std::optional<int64_t> trackIndexForID(const TrackID& trackID) const;

    // ================================================================ scene pattern slots
    void applyScenePatternSlots(const ScenePatternSlots& slots, bool releaseSilentTracks, bool refresh);
    void fillActiveSceneEmptySlots();

    // ================================================================ incoming MIDI, step record commits
    std::vector<int64_t> midiInputNotes() const;
    void syncNotesPoolFromMIDIInput();
    // Records a played note into the active track's selected pattern at the step that sounds at
    // its beat; waits for the transport (and says so) while it stands or the position is unknown.
    void handleLiveStepRecordNote(int64_t note, int64_t velocity, int64_t channel);
    void commitStepRecord(const PendingStepRecordCommit& commit);
    void flushStepRecordCommits(bool force);

    // ================================================================ pattern and lane editing
    // The selected pattern of the effective active track; null when the track or pattern is missing.
    const Pattern* selectedPattern() const;
    // The lane of a kind in the selected pattern, or the kind's default lane.
    Lane selectedPatternLane(LaneKind kind) const;
    bool isStepGatedOff(LaneKind kind, int64_t column) const;
    bool isPageInUse(int64_t page) const;
    bool chordStepContainsNote(int64_t column, int64_t note) const;
    std::optional<int64_t> playheadColumn(LaneKind kind) const;
    std::optional<int64_t> playheadPage() const;
    void selectPage(int64_t page);
    void toggleLastStepMode(LastStepMode mode);
    // Step and chord writes leave the undo step to the calling gesture.
    bool setStepValue(LaneKind kind, int64_t column, int64_t value);
    void setChordNote(int64_t column, int64_t note, bool present, bool refresh);
    int64_t moveChordNote(int64_t column, int64_t from, int64_t to, bool refresh);
    static NoteChord normalizedChord(const NoteChord& chord, int64_t stepValue);
    void setLastStep(LaneKind kind, int64_t column);
    void resetLane(LaneKind kind);
    void doublePatternLength();
    void halvePatternLength();
    void shiftNotes(int64_t delta);
    void rotatePattern(bool left);
    void setSelectedPatternDirection(PatternDirection direction);
    void setSelectedPatternResolution(int64_t code);

    // ================================================================ track commands
    bool canAddTrack() const;
    void addTrack();
    void duplicateActiveTrack();
    void confirmDeleteTrack(int64_t index);
    void deleteTrack(int64_t index);
    void promptRenameActiveTrack(std::function<void()> completion = nullptr);
    void renameActiveTrack(const std::string& text, const std::function<void()>& completion = nullptr);
    bool isTrackNoteActive(int64_t index) const;
    // The track's accent colour as 0xRRGGBB (the views turn it into a colour); the default skin's
    // colour of that position for an index without a track.
    int64_t trackAccentColorHex(int64_t index) const;
    void setActiveTrackOctave(int64_t value);
    void setActiveTrackTranspose(int64_t value);
    void setActiveTrackMIDIChannel(int64_t value);
    void applyTrackSettings(FillEmpty fillEmpty, int64_t ccA, int64_t ccB, std::optional<int64_t> portamentoCC,
                            std::optional<int64_t> portamentoOnValue, std::optional<int64_t> portamentoOffValue,
                            std::optional<int64_t> accentColorHex);
    void setActiveTrackPortamentoValue(int64_t value, bool isOn);
    void setActiveTrackMIDIOutOffset(int64_t ms);
    void setActiveTrackOutputChord(const std::vector<int64_t>& notes);
    void setActiveTrackPoly(bool on);
    void setControlTarget(LaneKind lane, ControlTarget target);
    void toggleTrackMute(int64_t index);
    void toggleTrackSolo(int64_t index);
    int64_t liveCCValue(int64_t index, LaneKind lane) const;
    void setLiveCCValue(int64_t value, int64_t index, LaneKind lane);
    void syncTrackMIDIChannels(const std::vector<int64_t>& channels);

    // ================================================================ scenes, chord memory, notes pool
    void setNotesPoolInput(NotesPoolInput input);
    void toggleNotesPoolNote(int64_t note);
    bool moveNotesPoolNote(int64_t from, int64_t to);
    void shiftChord(int64_t offset);
    void setNotesPoolMIDILatchEnabled(bool on);
    void storeChordToScene(int64_t n);
    void selectChord(int64_t n);
    void copyActiveSceneChord();
    // The scene row's and the notes pool's copy and swap buttons: arm (copy also takes the active
    // scene's chord), or disarm when armed; arming one disarms the other.
    void toggleSceneCopyArm();
    void toggleSceneSwapArm();
    bool pasteChordToScene(int64_t n);
    bool swapChordScenes(int64_t n);
    void clearActiveSceneChord();
    void setResyncOnNewScene(bool on);
    void setSceneLaunchResolution(int64_t value);
    std::optional<int64_t> activeScenePatternSlot(int64_t column) const;
    void setScenePattern(int64_t column, int64_t pattern, bool clear);
    std::string sceneDisplayName(int64_t index) const;
    void openSceneEditor(int64_t n);
    void closeSceneEditor();
    void commitSceneEditor();

    // ================================================================ 303 pattern generator
    Observed<PatternGenerator303State> patternGenerator303;
    std::optional<int64_t> patternGenerator303AuditioningNote;                  // plain
    std::optional<int64_t> patternGenerator303AuditioningChannel;               // plain
    std::optional<Bytes> patternGenerator303UndoSessionBaselinePresetData;      // plain
    bool patternGenerator303UndoSessionHasChanges = false;                      // plain
    void set303Mode(PatternGenerator303Mode mode);
    void set303PitchAtCursor(int64_t pitchClass, bool advance);
    void set303TimeAtCursor(int64_t kind, bool advance);
    void toggle303AccentAtCursor();
    void toggle303SlideAtCursor();
    void toggle303OctaveDownAtCursor();
    void toggle303OctaveUpAtCursor();
    void set303NoAccentVelocity(int64_t value);
    void set303AccentVelocity(int64_t value);
    void move303CursorBack();
    void move303CursorForward();
    void clear303Pattern();
    void audition303Pitch(int64_t pitchClass);
    void audition303CursorStep();
    void close303Generator();
    void generate303Pattern();
    // The cursor's range is 0..cursor303Limit(), from the gate lane of the selected pattern.
    int64_t cursor303Limit() const;
    int64_t cursor303Position() const;
    // The document's JSON with sorted keys, only to tell whether a 303 session changed anything.
    std::optional<Bytes> encodeDocumentSortedKeys() const;

    // ================================================================ incoming MIDI
    // Both may be called from any thread; off the store's thread they re-queue themselves on its loop.
    void handleIncomingMIDIMessage(uint8_t status, uint8_t data1, uint8_t data2);
    void handleIncomingMIDINote(int64_t note, bool isOn);
    // Sets the input mode and refills the pool from the active scene or the MIDI input.
    void applyNotesPoolInput(NotesPoolInput input);

    // ================================================================ track transfer and clipboards
    using TrackClipboardPayload = kep::TrackClipboardPayload;
    void copyTrackPatterns(int64_t source, int64_t target);
    void clearTrackPatterns(int64_t index);
    std::optional<Bytes> trackClipboardPayload(int64_t index) const;
    void pasteTrackClipboardPayload(std::span<const uint8_t> bytes, int64_t target);
    void togglePatternCopyToActive();
    void togglePatternSwapWithActive();
    bool pastePattern(int64_t trackIndex, int64_t patternIndex, bool select);
    bool swapPatterns(int64_t targetIndex);
    void clearSelectedPattern();
    void confirmClearPattern();
    bool isPatternEmpty(int64_t trackIndex, int64_t patternIndex) const;

    // For helpers that must not outlive the store's use (gestures): expires with the store.
    std::weak_ptr<SequencerStore*> lifetimeToken() const { return lifetime_; }

    // ================================================================ MIDI recording and export
    void toggleMIDIRecord();
    bool isMIDIRecordActive() const;
    std::optional<double> midiRecordArmProgress() const;
    void pollMIDIRecordState();
    void finishMIDIRecording(int64_t bars);
    std::string midiExportFileName(int64_t bars) const;
    static std::string sanitizeFileNameComponent(std::string_view text);
    void resetMIDIRecordState(bool dropExport);

    // ================================================================ sequencer preset files
    // Saves under the name typed in the save prompt; refusals become alerts.
    void savePreset(const std::string& typedName);
    void saveChordProgression(const std::string& typedName);
    // Adopts a preset file's document with a new history; the store is unchanged unless it succeeds.
    PresetLoadOutcome loadPreset(std::span<const uint8_t> bytes);
    void loadPresetNamed(const std::string& name);
    std::vector<StepsDropdownItem> presetListItems(const std::string& anchorID);
    void showPresetListDropdown(const std::string& anchorID);
    void confirmDeletePreset(const std::string& name, const std::string& anchorID);
    void deletePresetConfirmed(const std::string& name, const std::string& anchorID);
    void loadChordProgressionNamed(const std::string& name);
    // The eight scene chords; the note pool follows the active scene's chord in internal-chord mode.
    void applyChordProgression(const std::vector<NoteChord>& chords);
    std::vector<StepsDropdownItem> chordProgressionListItems(const std::string& anchorID);
    void showChordProgressionListDropdown(const std::string& anchorID);
    void confirmDeleteChordProgression(const std::string& name, const std::string& anchorID);
    void deleteChordProgressionConfirmed(const std::string& name, const std::string& anchorID);
    const SequencerPresetFiles& presetFiles() const { return files_; }

private:
    // Runs `action` on the store if it still exists when the returned closure is called.
    std::function<void()> weakly(std::function<void(SequencerStore&)> action) const;
    std::function<void(const std::string&)> weaklyWithText(
        std::function<void(SequencerStore&, const std::string&)> action) const;

    // The normalised form of a document on adoption, with its scene index and pattern indices.
    struct Adoption {
        Preset document;
        int64_t sceneIndex = 0;
        std::optional<std::vector<int64_t>> trackPatternIndices;
    };
    Adoption normalizedForAdoption(Preset document, bool atStart) const;
    void loadStoredDefaultPreset(Preset& document) const;
    void updateUndoFlags();
    void dropPendingSceneSelection();
    void applyPendingLaunchesNow();
    void resetHostedTransportMirror();
    void setResyncOff();
    void activeModalDidSet(std::optional<KepModal> previous);
    void applyUserPreferences(const UserPreferences& record);
    void sendControlChangeBytes(int64_t controller, int64_t value, int64_t channel);
    double measureProgressNow() const;
    // The track with this id and its index, or none.
    const Track* trackForID(const TrackID& trackID, int64_t* indexOut = nullptr) const;
    void writeSelectionPattern(const TrackID& trackID, int64_t patternIndex);

    // Editing helpers (SequencerStoreEditing, Tracks, Scenes, 303, IncomingMIDI, Clipboard).
    Pattern* selectedPatternIn(Preset& document) const;
    std::optional<int64_t> stepIndexForColumn(int64_t column) const;
    bool editSelectedPattern(const std::function<void(Pattern&, const Track&)>& edit);
    void editEveryLane(const std::string& label, void (*edit)(Lane&, bool), bool flag);
    void pushChordEdit(bool refresh);
    bool hasActiveTrack() const;
    void editActiveTrack(const std::string& label, const std::function<void(Track&)>& edit);
    int64_t nextTrackAccentHex(int64_t trackCount) const;
    void requestTrackAddition(const std::string& label, const std::function<void(Preset&)>& mutation);
    void toggleTrackFlag(int64_t index, const std::string& label, bool Track::*flag);
    bool isSceneIndex(int64_t index) const;
    bool isSceneColumn(int64_t column) const;
    void storeNotesPool(Preset& document, std::vector<int64_t> pool) const;
    void editDocument(const std::string& label, const std::function<void(Preset&)>& edit);
    void edit303AtCursor(const std::function<void(PatternGenerator303State&, size_t)>& edit, bool advance);
    bool isPlaybackRunningFor303();
    void start303Audition(int64_t note);
    void stop303Audition();
    void open303UndoSession();
    void commit303UndoSession();
    bool isOwnerThread() const;
    bool isTrackIndex(int64_t index) const;
    void resetTrackPatterns(int64_t index);
    void applyTrackPatterns(const Track& source, const ScenePatternSlots& slots, int64_t target);

    // The thread the store lives on; calls from others are re-queued on its loop.
    const std::thread::id ownerThread_ = std::this_thread::get_id();

    platform::RunLoop& runLoop_;
    platform::UserDefaults* defaults_;
    SequencerPresetFiles files_;
    UndoHistory history_;
    int64_t txnDepth_ = 0;
    std::string pendingLabel_;
    std::function<TrackPlayState(int64_t trackIndex)> hostedAppPlayState_;
    std::optional<KepModal> lastActiveModal_;
    platform::RunLoopHandle patternArmTimeoutTimer_;
    platform::RunLoopHandle sceneArmTimeoutTimer_;
    platform::RunLoopHandle hostedPlayheadTimer_;
    uint64_t hostedPlayheadTimerGeneration_ = 0;
    std::vector<platform::Subscription> subscriptions_;
    std::shared_ptr<SequencerStore*> lifetime_;
};

} // namespace kep
