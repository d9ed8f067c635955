#pragma once
// The step sequencer: plays up to six tracks in time with the host, sample-accurately, by
// appending note and controller events to the engine's event list once per block.
// Everything the audio thread touches is allocated at construction.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/EngineEvent.h"
#include "engine/SequencerConfig.h"
#include "engine/SequencerConfigExchange.h"
#include "engine/SequencerLaunchExchange.h"
#include "engine/SequencerLaunchRecord.h"
#include "engine/SequencerSceneSlot.h"
#include "vst3/support/ProcessData.h"

namespace kep {

// Lane position of step n for a lane of the given length and play direction (0 forward,
// 1 backward, 2 ping-pong, 3 ping-pong with doubled ends, 4 random, 5 smart random).
int32_t computeStepIndex(int64_t n, int32_t laneLength, int32_t direction, int32_t track);

struct SceneLaunchSet;

struct SceneLaunchNotice {
    int32_t scene = -1;
    double beat = 0.0; // not-a-number when the scene was requested but not scheduled
    bool setByHost = false; // the host's "Scene" parameter asked for it
};

class Sequencer {
public:
    static constexpr int32_t kOutCapacity = 512;
    static constexpr int32_t kImmediateCapacity = 256;
    static constexpr int32_t kScenes = 8;

    Sequencer();
    ~Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    // ---- Audio thread -------------------------------------------------------------------
    // Runs once per block before the slots render: reads the host transport from the
    // process context, appends this block's events (origin 1) to events while it holds
    // fewer than kMaxEngineEvents, and rewrites the per-channel control-lane masks.
    void processBlock(const vst3::ProcessData& data, int32_t numSamples, double sampleRate,
                      std::vector<EngineEvent>& events, std::array<uint16_t, 16>& laneMasks);

    // Forgets all playback state without sending note-offs (activation, reset request).
    void reset();

    // Launches a stored scene on the next grid point of the scene launch resolution; the notice
    // tells the editor whether the host's own parameter asked for it. With nothing to schedule it
    // on (the transport stands, no position), adoptNow makes the scene the pattern the sequencer
    // plays at once, as an open editor does when it reads such a notice.
    void launchScene(int32_t scene, bool setByHost = false, bool adoptNow = false);

    // The host's "Scene" parameter (normalised 0..1): launches round(7 x value) when it
    // differs from the current scene.
    void applySceneParameter(double value, bool adoptNow = false);
    // A learned scene controller: the scene becomes the current one, as the host's would, and
    // launches.
    void applySceneController(int32_t scene, bool adoptNow = false);
    // Scenes the host or a learned controller launched, counted, and the last of them (-1 none).
    uint64_t sceneLaunches() const { return sceneLaunches_; }
    int32_t launchedScene() const { return launchedScene_; }
    // The scene a learned controller launched since the last clear (-1 none).
    int32_t controllerScene() const { return controllerScene_; }
    void clearControllerScene() { controllerScene_ = -1; }

    // ---- Editor thread --------------------------------------------------------------------
    bool pushConfigBuffer(const int32_t* values, int64_t count);
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_.load(std::memory_order_acquire); }
    void forceAllNotesOff();
    void forceTrackNotesOff(uint32_t trackMask);
    uint32_t sendImmediateMIDI(uint8_t status, uint8_t data1, uint8_t data2);
    int32_t setTrackLimit(int32_t limit);
    int32_t trackLimit() const { return trackLimit_.load(std::memory_order_acquire); }
    int32_t setTrackMIDIOutOffsetsMs(const int32_t* values, int32_t count);
    int32_t trackMIDIOutOffsetMs(int32_t track) const;

    void scheduleSceneLaunch(const int32_t* values, int64_t count, double launchBeat);
    void schedulePatternLaunch(const int32_t* values, int64_t count, int32_t track, double launchBeat);
    void cancelPatternLaunch();
    void setResyncArmed(bool armed);
    bool isResyncArmed() const { return resyncArmed_.load(std::memory_order_acquire); }
    void storeSceneConfig(int32_t scene, const int32_t* values, int64_t count);
    bool setSceneLaunchDocument(const uint8_t* bytes, int64_t length);
    // Stores the eight scenes of a read document, its launch resolution and current scene.
    void applySceneLaunchSet(const SceneLaunchSet& set);
    // Takes the oldest launch notice: its scene, or -1 when none is waiting.
    int32_t popSceneLaunchNotice(double* beat, bool* setByHost = nullptr);
    int32_t currentScene() const { return currentScene_.load(std::memory_order_acquire); }
    void setCurrentScene(int32_t scene) { currentScene_.store(scene, std::memory_order_release); }
    int32_t sceneLaunchResolution() const { return sceneLaunchResolution_.load(std::memory_order_acquire); }
    void setSceneLaunchResolution(int32_t r) { sceneLaunchResolution_.store(r, std::memory_order_release); }

    // The sequencer block of the processor state (magic "KES1"): read whole first, so that a
    // state is refused before anything of it is applied.
    struct StateBlock {
        std::array<int32_t, kSequencerTracks> offsetsMs{}; // clamped
        std::vector<int32_t> configBuffer;                 // empty unless the block holds a whole one
        std::vector<uint8_t> document;
    };
    // keptInstead, when given, is written in place of the kept configuration buffer.
    void writeState(std::vector<uint8_t>& out, const std::vector<int32_t>* keptInstead = nullptr) const;
    static std::optional<StateBlock> parseState(const uint8_t* bytes, int64_t count);
    void applyState(const StateBlock& block);
    bool readState(const uint8_t* bytes, int64_t count);
    void storeSceneLaunchDocument(const uint8_t* bytes, int64_t length);
    std::vector<int32_t> keptConfigBuffer() const;
    std::vector<uint8_t> keptSceneLaunchDocument() const;

    // Readouts, polled by the editor.
    int64_t currentStepGlobal(int32_t track) const;
    uint64_t currentActiveNotesLow(int32_t track) const;
    uint64_t currentActiveNotesHigh(int32_t track) const;
    bool isTransportMoving() const { return moving_.load(std::memory_order_relaxed); }
    double beatPosition() const { return beatPosition_.load(std::memory_order_relaxed); }
    double gridAnchorBeat() const { return gridAnchor_.load(std::memory_order_relaxed); }
    double measureProgress() const { return measureProgress_.load(std::memory_order_relaxed); }
    double measureLengthBeats() const { return measureLength_.load(std::memory_order_relaxed); }

    // Decodes an accepted buffer under the current track limit.
    SequencerConfig decodeConfigBuffer(const int32_t* values) const;

private:
    struct OutEvent {
        double beat = 0.0;
        int32_t track = 0; // 0..5, or -1 for immediate MIDI
        uint8_t kind = 0;  // 0 note on, 1 note off, 2 controller
        uint8_t channel = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
    };

    struct TrackPlayState {
        int32_t heldCount = 0;
        std::array<uint8_t, 17> heldNotes{};
        uint8_t heldChannel = 0;
        int32_t heldTie = 0;
        bool offScheduled = false;
        double offBeat = 0.0;
        bool legatoPending = false;
        double legatoBeat = 0.0;
        int32_t legatoCount = 0;
        std::array<uint8_t, 17> legatoNotes{};
        uint8_t legatoChannel = 0;
        bool controllerPending = false;
        bool controllerIsOn = false;
        double controllerBeat = 0.0;
        uint8_t controllerNumber = 0;
        uint8_t controllerValue = 0;
        uint8_t controllerOffValue = 0;
        uint8_t controllerChannel = 0;
        bool portamentoActive = false;
        uint8_t activeNumber = 0;
        uint8_t activeChannel = 0;
        uint8_t activeOffValue = 0;
    };

    struct StepNoteEvent {
        double time = 0.0;
        double length = 0.0;
        int64_t stepIndex = 0;
        int32_t track = 0;
        uint8_t channel = 0;
        uint8_t velocity = 0;
        int32_t tie = 0;
        uint8_t portamentoCC = 0;
        uint8_t portamentoOn = 0;
        uint8_t portamentoOff = 0;
        double controllerPoint = 0.0;
        int32_t noteCount = 0;
        std::array<uint8_t, 17> notes{};
    };

    struct ControllerEvent {
        double time;
        int32_t track;
        uint8_t channel;
        uint8_t data1;
        uint8_t data2;
    };

    struct ReleaseEvent {
        double time;
        int32_t track;
    };

    struct RenderBuffer {
        std::array<StepNoteEvent, 128> notes{};
        std::array<ControllerEvent, 256> controllers{};
        std::array<ReleaseEvent, 128> releases{};
        int32_t noteCount = 0;
        int32_t controllerCount = 0;
        int32_t releaseCount = 0;
        bool overflow = false;
        void clear() { noteCount = controllerCount = releaseCount = 0; overflow = false; }
    };

    struct LaunchListEntry {
        double beat = 0.0;
        bool hasConfiguration = false;
        bool resetsAnchor = false;
        int32_t trackMask = 0;
        SequencerConfig configuration{};
    };

    // Block procedure.
    void beginBlock();
    // A new base configuration, as a pushed one or a scene taken at once is taken.
    void takeBaseConfig(const SequencerConfig& config);
    // A scene the host or a learned controller asked for: current, launched and counted.
    void launchAsked(int32_t scene, bool byHost, bool adoptNow);
    void scheduleSteps(double tempo, double position, double blockBeats, double sampleRate, double barLength);
    void stopPlayback();
    void rebuildLaunchList(bool resyncPending, double resyncBeat);
    void insertLaunchEntry(const LaunchListEntry& entry);
    void updateSoundingNotes();
    void updateReadouts(double position, double barLength);
    const SequencerConfig& configurationAt(double beat) const;
    double anchorAt(double beat) const;
    void releaseAllTracks(double beat);

    // Step rendering and note emission.
    void scheduleWindow(double start, double end, double tempo, double barLength, bool discontinuous);
    void renderSegment(const SequencerConfig& config, int32_t track, bool inProgress, double anchor,
                       double a, double b, double barLength);
    void renderStep(const SequencerConfig& config, int32_t track, int64_t n, double time, double stepLength,
                    double barLength);
    void emitRendered(double offsetBeats);
    void flushDueEvents(int32_t track, double t, double floor);
    void releaseTrack(int32_t track, double t);
    void emitStepNotes(const StepNoteEvent& event);
    void appendOut(double beat, int32_t track, uint8_t kind, uint8_t channel, uint8_t data1, uint8_t data2);
    double offsetBeats(int32_t track, double tempo) const;

    void publishEmptyLaunches();

    // Configurations and timeline.
    SequencerConfig baseConfig_;
    SequencerConfig playingConfig_;
    double anchor_ = 0.0;
    std::array<LaunchListEntry, 4> launchList_{};
    int32_t launchCount_ = 0;
    SequencerLaunchRecord pendingScene_{};
    SequencerLaunchRecord pendingPattern_{};

    // Exchanges with the editor side.
    SequencerConfigExchange configExchange_;
    uint64_t configsTaken_ = 0;
    SequencerLaunchExchange sceneExchange_;
    SequencerLaunchExchange patternExchange_;
    int64_t sceneTaken_ = -1;
    int64_t patternTaken_ = -1;
    std::array<SequencerSceneSlot, kScenes> sceneSlots_{};
    std::mutex sceneWriteMutex_;

    // Settings and requests.
    std::atomic<bool> enabled_{true};
    std::atomic<int32_t> trackLimit_{kSequencerTracks};
    std::array<std::atomic<int32_t>, kSequencerTracks> offsetsMs_{};
    std::atomic<bool> resetRequested_{false};
    std::atomic<bool> allNotesOffRequested_{false};
    std::atomic<uint32_t> trackNotesOffMask_{0};
    std::atomic<int32_t> sceneLaunchResolution_{1};
    std::atomic<bool> resyncArmed_{false};
    std::atomic<int64_t> resyncBar_;
    std::atomic<int32_t> currentScene_{-1};
    uint64_t sceneLaunches_ = 0; // audio thread
    int32_t launchedScene_ = -1;
    int32_t controllerScene_ = -1;
    SequencerLaunchRecord adopted_{};  // audio thread: a scene taken at once, copied off the stack

    // Scheduling state.
    bool started_ = true;
    bool hasScheduled_ = false;
    double scheduledEnd_ = 0.0;     // where the previous block's window ended
    double expectedPosition_ = 0.0; // where the host should stand at the next block: position + block length
    bool running_ = false;
    double legatoOverlap_ = 1e-9;
    int64_t sceneAtRebuild_ = -1;
    int64_t patternAtRebuild_ = -1;
    uint64_t configAtRebuild_ = 0;
    bool resyncPendingAtRebuild_ = false;
    double resyncBeatAtRebuild_ = -1.0;
    std::array<TrackPlayState, kSequencerTracks> trackStates_{};
    RenderBuffer render_{};

    // Outgoing messages of the block.
    std::array<OutEvent, kOutCapacity> out_{};
    int32_t outCount_ = 0;
    bool outOverflow_ = false;
    int32_t soundingApplied_ = 0;

    // Immediate MIDI from the editor (single producer, single consumer).
    std::array<std::array<uint8_t, 3>, kImmediateCapacity> immediate_{};
    std::atomic<uint32_t> immediateWrite_{0};
    std::atomic<uint32_t> immediateRead_{0};

    // Scene launch notices for the editor (audio thread produces, editor consumes).
    std::array<SceneLaunchNotice, 8> notices_{};
    std::atomic<uint32_t> noticeRead_{0};
    std::atomic<uint32_t> noticeWrite_{0};

    // Readouts.
    std::array<std::atomic<int64_t>, kSequencerTracks> currentStep_{};
    std::array<std::atomic<uint64_t>, kSequencerTracks> notesLow_{};
    std::array<std::atomic<uint64_t>, kSequencerTracks> notesHigh_{};
    std::atomic<bool> moving_{false};
    std::atomic<double> beatPosition_{0.0};
    std::atomic<double> gridAnchor_{0.0};
    std::atomic<double> measureProgress_{0.0};
    std::atomic<double> measureLength_{4.0};

    // Kept for the processor state; guarded by mutex_, never taken on the audio thread.
    mutable std::mutex mutex_;
    std::vector<int32_t> keptBuffer_;
    std::vector<uint8_t> keptDocument_;
};

} // namespace kep
