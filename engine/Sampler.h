#pragma once
// The six sample slots: their settings, voices and signal chain, MIDI handling, recording and
// audition. render() and everything it calls run on the audio thread without locks or
// allocation; the editor side reaches the audio thread only through the rings, mailboxes and
// atomic cells below.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/AuditionRequest.h"
#include "engine/CaptureRecorder.h"
#include "engine/EngineConfigBuffer.h"
#include "engine/EngineMidiMessage.h"
#include "engine/FilterCurves.h"
#include "engine/FilterLanes.h"
#include "engine/Mailbox.h"
#include "engine/MidiMappingRecord.h"
#include "engine/PlaybackWindow.h"
#include "engine/RetiredObjects.h"
#include "engine/SampleVoice.h"
#include "engine/SamplerSettings.h"
#include "engine/SlotParameterWords.h"
#include "engine/SlotSampleData.h"
#include "engine/SpscRing.h"
#include "engine/VoiceLanes.h"

namespace kep {

class Sampler {
public:
    static constexpr int32_t kVoicesPerSlot = 6;
    static constexpr int32_t kControlModulations = 11;
    static constexpr int32_t kCaptureMaxFrames = CaptureRecorder::kMaxFrames;

    Sampler();
    ~Sampler();
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    // ---- Host thread while processing is stopped ----------------------------------------
    // Activation: takes the sample rate, empties the exchanges, installs the defaults once.
    void prepare(double sampleRate);
    // Deactivation: silences everything; slots keep their samples and settings.
    void reset();
    // Sizes the per-block scratch for blocks of up to frames (longer blocks still work).
    void setMaxBlockSize(int32_t frames);

    // ---- Audio thread ---------------------------------------------------------------------
    // Renders frames into up to six stereo pairs (outputs[2b], outputs[2b + 1]; absent
    // channels are null) and records from input.
    void render(const float* input, bool hasInput, float* const* outputs, int32_t channelCount, int32_t frames);
    // Takes the samples, settings and MIDI mappings handed over since the last call; render
    // does so too, and the engine calls it before a block's first event so that a note at
    // frame 0 already meets what was handed over before the block.
    void takeHandovers();
    void handleMidiEvent(const EngineMidiMessage& message, bool fromHost);
    // A host parameter edit (kinds 0..17 and 26) of one slot.
    void setSlotParameter(int32_t slot, int32_t kind, int32_t value);
    // A sequencer control-lane value (-100..100) for the slots listening on channel.
    void applyControlModulation(int32_t channel, int32_t index, int32_t modulation);
    // Scene launches requested by mapped controllers, taken by the engine each block.
    bool popSceneRequest(int32_t& scene);
    void setTransportPlaying(bool playing) { transport_.playing = playing ? 1 : 0; }
    // The engine's per-channel sequencer lane masks, read at every render call.
    void setLaneMasks(const std::array<uint16_t, 16>* masks) { laneMasks_ = masks; }

    const SamplerSettings& settings() const { return settings_; }
    uint64_t sampleClock() const { return sampleClock_; }
    // Slot settings the engine changed itself (host parameters, learned controllers), counted.
    uint64_t engineChanges() const { return engineChanges_; }
    // Moves whenever the slot settings a host can see, engineChanges() or configurationTaken() may
    // have changed: a block that leaves it alone has nothing new for the save.
    uint64_t settingsRevision() const { return settingsRevision_; }
    // The slot settings learned controllers changed since the last clear: each slot's value per
    // kind, where the kind's bit of that slot's mask is set; any is false while every mask is 0.
    struct LearnedChanges {
        std::array<std::array<int32_t, kSlotParameterKinds>, kSlotCount> values{};
        std::array<uint32_t, kSlotCount> kinds{};
        bool any = false;
    };
    const LearnedChanges& learnedChanges() const { return learnedChanges_; }
    void clearLearnedChanges() {
        if (!learnedChanges_.any) return;
        learnedChanges_.kinds.fill(0);
        learnedChanges_.any = false;
    }
    // The serial of the last configuration taken (0 before any).
    uint64_t configurationTaken() const { return configurationTaken_; }
    double sampleRate() const { return sampleRate_; }
    // Voice table readouts, for the engine's tests and diagnostics.
    int32_t voiceState(int32_t slot, int32_t voice) const;
    int32_t voiceNote(int32_t slot, int32_t voice) const;
    const SampleVoice& voice(int32_t slot, int32_t voice) const;
    double freeLfoPhase(int32_t slot) const;
    int32_t activeVoiceCount() const;

    // ---- Editor thread (the engine hooks) ---------------------------------------------------
    // Samples arrive as the bit patterns of 32-bit floats.
    void loadSlotSample(int32_t slot, const int32_t* samples, int32_t count, double sampleRate);
    void loadSlotSample(int32_t slot, const float* samples, int32_t count, double sampleRate);
    // restored: the configuration of a project the host restored, the host's newest word about
    // every setting: no earlier host edit or learned move is written over it.
    void applyConfig(const int32_t* values, int32_t count, bool restored = false);
    // Configurations handed over so far: the audio thread has taken the last one when its
    // configurationTaken() reaches this.
    uint64_t configurationsSent() const { return configurationsSent_.load(std::memory_order_acquire); }
    void applyMidiMappings(const int32_t* values, int32_t count);
    void slotPreviewNoteOn(int32_t slot, int32_t note);
    void slotPreviewNoteOff(int32_t slot, int32_t note);
    void auditionStart(int32_t slot, int32_t firstFrame, int32_t endFrame, int32_t gainDb);
    void auditionStop();
    void setAuditionMonitorKnob(int32_t value);
    void setBypassIndividualOutputs(bool bypass);
    void resetPitchBend();
    void setInputCaptureConfig(int32_t mode, int32_t level, int32_t monitor);
    void captureStart(int32_t slot);
    void captureStop(int32_t slot);
    float inputMeterDb() const { return recorder_.inputMeterDb(); }
    int32_t slotActivityMask();
    // The next change of a slot setting the engine made itself (-1 when none is left); a change
    // the editor has overruled since, by a configuration that changed the setting, is skipped.
    int32_t popMidiCCChangeEvent();
    // The same change, telling whether the host set it (its parameter change, or its recent word
    // written again over a configuration) rather than a learned MIDI controller.
    int32_t popSlotSettingChange(bool& setByHost);
    // The editor reported this slot parameter value to the host, which will hand it back.
    void recordReportedEdit(int32_t slot, int32_t kind, int32_t value) {
        words_.reported(slot, kind, value, publishedClock_.load(std::memory_order_acquire));
    }
    int32_t lastCCSeen() const { return static_cast<int32_t>(lastController_.load(std::memory_order_relaxed)); }
    int32_t controlModulation(int32_t slot, int32_t index) const;
    int32_t dequeueFinishedCaptureSlotIndex();
    int32_t finishedCaptureFrameCount() const { return recorder_.finishedFrameCount(); }
    int32_t copyFinishedCaptureFrames(int16_t* destination, int32_t maxFrames) const {
        return recorder_.copyFinishedFrames(destination, maxFrames);
    }
    void releaseFinishedCapture();
    static int32_t captureMaxFrames() { return kCaptureMaxFrames; }
    // Destroys what the audio thread has finished with (every editor-side call does this too).
    void collectRetired() { retired_.collect(); }

private:
    enum VoiceTableState : int32_t { kFree = 0, kHeld = 1, kReleased = 2 };
    static constexpr int32_t kPreviewChannel = -2;

    struct VoiceEntry {
        int32_t state = kFree;
        int32_t note = -1;
        int32_t channel = -1; // -1 any channel, -2 preview note, else 0..15
        uint64_t age = 0;
    };

    // An LFO over a run of frames: pitch factors (every frame), or low-pass amounts (-1..1, only at
    // the frames the filters read); none without values.
    struct LfoRun {
        const double* values = nullptr;
        bool pitch = false;
        double maxPitch = 1.0;
    };

    struct Slot {
        SlotSampleData* sample = nullptr;
        const float* data = nullptr;
        int32_t frameCount = 0;
        double sampleRate = 0.0;
        std::array<VoiceEntry, kVoicesPerSlot> table{};
        std::array<SampleVoice, kVoicesPerSlot> voices{};
        std::array<int32_t, kVoicesPerSlot> spreadOffset{};
        std::array<float, kVoicesPerSlot> rawVelocityGain{};
        std::array<float, kVoicesPerSlot> velocityFraction{};
        // cos and sin of the spread angle, and the velocity gain for the velToLevel it was made for.
        std::array<double, kVoicesPerSlot> spreadCos{};
        std::array<double, kVoicesPerSlot> spreadSin{};
        std::array<double, kVoicesPerSlot> velocityGain{};
        std::array<int32_t, kVoicesPerSlot> velocityGainFor{};
        bool spreadSign = false;
        std::array<bool, 128> previewHeld{};
        double freeLfoPhase = 0.0;
        std::vector<double> lfo;
        // The free LFO's turn by 16 frames, for the increment it was made for.
        double lfoTurnIncrement = -1.0;
        double lfoTurnCos = 1.0;
        double lfoTurnSin = 0.0;
        Mailbox<SlotSampleData> sampleMailbox;
    };

    struct PreviewEntry {
        int32_t slot = 0;
        int32_t note = 0;
        bool on = false;
    };

    // words: the editor's count of words for the setting when the host or the controller spoke.
    struct HostEdit {
        uint64_t time = 0;
        int32_t value = 0;
        bool edited = false;
        uint32_t words = 0;
    };

    struct LearnedController {
        uint64_t time = 0;
        int32_t value = 0;
        int32_t channel = 0;
        bool set = false;
        std::array<uint32_t, kSlotCount> words{};
    };

    // A host's or a learned controller's word about a setting that still stands over configurations.
    struct StandingWord {
        int32_t value = 0;
        bool byHost = false;
    };

    struct Pair {
        float* left = nullptr;
        float* right = nullptr;
    };

    // Settings replaced whole (the defaults, a configuration), clamped.
    void installSettings(const SamplerSettings& settings);

    // Intake at the start of a render call.
    void takeSlotSamples();
    void applyPendingConfig();
    void takeMidiMappings();
    void drainPreviewNotes();
    void takeAuditionRequest();
    void drainCaptureRequests();

    // Voices.
    SlotSettings modulatedSettings(int32_t slot) const;
    bool slotAudible(int32_t slot) const;
    void noteOn(int32_t channel, int32_t note, int32_t velocity);
    void startVoice(int32_t slot, int32_t note, int32_t velocity, int32_t voiceChannel);
    void releaseNoteVoices(int32_t channel, int32_t note);
    void releaseEntry(Slot& slot, int32_t voice);
    void silenceVoice(Slot& slot, int32_t voice);
    void silenceSlot(int32_t slot);
    void installSample(int32_t slot, SlotSampleData* sample);
    void retire(SlotSampleData* sample);

    // MIDI.
    void sustainPedal(int32_t channel, bool down);
    void applyLearnedController(int32_t channel, int32_t controller, int32_t value);
    void allSoundOff(int32_t channel);
    // Every write of a slot setting the engine makes itself goes through here, so that the save
    // and the editor hear of each one; false when the setting already held value.
    bool changeSlotSetting(int32_t slot, int32_t kind, int32_t value, bool setByHost);
    // The value a learned controller maps to for the setting of slot, when its move is recent and
    // reached the slot's channel.
    const LearnedController* recentLearned(int32_t slot, int32_t kind, int32_t& mapped) const;
    // The newest recent word of the host or a learned controller about (slot, kind) that the editor
    // has not changed the setting after; the host's when both spoke at once.
    bool standingWord(int32_t slot, int32_t kind, StandingWord& word) const;
    // How long a host edit or a learned controller's move wins over configurations: two seconds.
    uint64_t editWindow() const { return sampleRate_ > 0.0 ? static_cast<uint64_t>(2.0 * sampleRate_) : 0; }

    // Rendering.
    void renderSlots(const std::array<Pair, 6>& pairs, int32_t pairCount, int32_t frames);
    LfoRun runTrigLfo(SampleVoice& voice, int32_t lane, int32_t frames);
    void fillFreeLowpassLfo(Slot& slot, double phase, double increment, double depth, int32_t frames,
                            uint32_t updateFrames);
    void renderAudition(const Pair& main, int32_t frames);
    void applyRecordedBuffer();
    void updateActivity();
    void ensureScratch(int32_t frames);
    double voiceRate() const { return voiceSampleRate_ > 0.0 ? voiceSampleRate_ : 44100.0; }

    SamplerSettings settings_{};
    bool settingsInstalled_ = false;
    double sampleRate_ = 44100.0;
    double voiceSampleRate_ = 44100.0;
    uint64_t sampleClock_ = 0;
    uint64_t voiceSerial_ = 0;
    uint32_t randomState_ = 1;

    std::array<Slot, kSlotCount> slots_{};

    // Keys and channels.
    std::array<uint16_t, 128> heldKeys_{};
    std::array<int32_t, 16> channelNoteCounts_{};
    std::array<uint8_t, 16> sustainPedals_{};
    std::array<uint16_t, 128> sustainedKeys_{};

    // Transport and sequencer lanes.
    struct {
        int32_t playing = 0;
        int32_t previous = 0;
    } transport_;
    const std::array<uint16_t, 16>* laneMasks_ = nullptr;
    std::array<std::array<std::atomic<int32_t>, kControlModulations>, kSlotCount> controlModulation_{};

    // Pitch bend.
    std::array<double, 16> pitchBends_{};
    double lastPitchBend_ = 0.0;
    std::atomic<uint32_t> pitchBendResets_{0};
    uint32_t pitchBendResetsSeen_ = 0;

    std::atomic<bool> bypassCell_{false};

    // Host edits and learned controllers, which win over a configuration arriving soon after.
    std::array<std::array<HostEdit, kSlotParameterKinds>, kSlotCount> hostEdits_{};
    std::array<LearnedController, kSlotParameterKinds> learned_{};
    SlotParameterWords words_;
    // The sample clock as the editor thread reads it.
    std::atomic<uint64_t> publishedClock_{0};
    MidiMappingRecord mappings_{};
    uint64_t engineChanges_ = 0;
    uint64_t settingsRevision_ = 0;
    LearnedChanges learnedChanges_;
    uint64_t configurationTaken_ = 0;
    std::atomic<uint64_t> configurationsSent_{0};
    uint64_t restoresSent_ = 0;   // editor side, under configSendMutex_
    uint64_t restoresTaken_ = 0;  // audio thread
    std::mutex configSendMutex_; // editor side only

    // Editor-to-audio exchanges.
    Mailbox<EngineConfigBuffer> configMailbox_;
    Mailbox<MidiMappingRecord> mappingMailbox_;
    Mailbox<AuditionRequest> auditionMailbox_;
    SpscRing<PreviewEntry, 128> previewRing_;
    RetiredObjects retired_;

    // Audio-to-editor exchanges.
    SpscRing<uint32_t, 1024> ccChanges_;
    std::atomic<uint32_t> lastController_{0};
    int32_t controllerSequence_ = 0;
    std::atomic<uint32_t> activityCurrent_{0};
    std::atomic<uint32_t> activityAccumulated_{0};

    // Scene launches from controllers (audio thread only).
    SpscRing<int32_t, 8> sceneRequests_;

    // Recording and audition.
    CaptureRecorder recorder_;
    struct {
        bool on = false;
        int32_t slot = 0;
        int32_t firstFrame = 0;
        int32_t endFrame = 0;
        float gain = 0.70710677f;
        float monitorLevel = 1.0f;
        double playhead = 0.0;
    } audition_;
    std::atomic<float> auditionMonitorCell_{1.0f};

    // Voices render together in chunks of at most kChunk frames, four voices to a group of lanes
    // (VoiceLanes): sources, then filters (FilterLanes), then gains.
    static constexpr int32_t kChunk = VoiceLanes::kChunk;
    static constexpr size_t kMaxVoices = kSlotCount * kVoicesPerSlot;
    static_assert(VoiceLanes::kWidth == FilterLanes::kGroupLanes && VoiceLanes::kChunk <= FilterLanes::kMaxFrames);
    static_assert(kMaxVoices % VoiceLanes::kWidth == 0);
    struct ActiveVoice {
        int32_t slot = 0;
        int32_t voice = 0;
    };
    struct SlotRender {
        float* left = nullptr; // null: the slot's output is not connected
        float* right = nullptr;
        bool freeLfo = false;
        LfoRun lfo; // the free LFO for the whole block
    };
    std::array<ActiveVoice, kMaxVoices> activeVoices_{};
    std::array<SlotRender, kSlotCount> slotRender_{};
    std::array<const double*, kMaxVoices> laneLowpassLfo_{};
    std::vector<double> voiceLfo_;
    VoiceLanes voiceLanes_{static_cast<int32_t>(kMaxVoices) / VoiceLanes::kWidth};
    FilterCurves curves_;
    FilterLanes filterLanes_;
};

} // namespace kep
