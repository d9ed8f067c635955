#pragma once
// The real-time engine behind the audio processor: it gathers each host block's events into one
// list sorted by sample offset and renders the sampler in sub-blocks that end at those offsets,
// so every note, controller and sequencer step lands on its exact frame.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "engine/EngineEvent.h"
#include "engine/PlayingSettings.h"
#include "engine/PlayingSettingsCell.h"
#include "engine/ProcessorState.h"
#include "engine/Sampler.h"
#include "engine/Sequencer.h"
#include "engine/SlotParameterValue.h"
#include "engine/SpscRing.h"
#include "vst3/support/ProcessData.h"

namespace kep {

class Engine {
public:
    // A host note as the editor sees it.
    struct MidiInMessage {
        uint8_t status = 0; // 0x90 | channel note-on, 0x80 | channel note-off
        uint8_t data1 = 0;
        uint8_t data2 = 0;
        double beat = std::numeric_limits<double>::quiet_NaN(); // NaN without a usable host position
    };

    using ResizeCallback = std::function<void(double width, double height)>;
    using ParameterEditCallback = std::function<void(int32_t slot, int32_t kind, int32_t value)>;
    using SceneEditCallback = std::function<void(int32_t scene)>;
    // Values the host's parameters take without edits; scene -1 leaves the scene as it is.
    using ParameterValuesCallback = std::function<void(std::span<const SlotParameterValue> values, int32_t scene)>;

    static constexpr int32_t kSlotParameterIdBase = 100000;
    static constexpr int32_t kSceneParameterId = 200000;
    static constexpr int32_t kMidiParameterIdBase = 1000;
    static constexpr int32_t kMidiParameterIdLast = 3079;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Host thread while processing is stopped ----------------------------------------
    void setSampleRate(double sampleRate) { sampleRate_ = sampleRate; }
    double sampleRate() const { return sampleRate_; }
    // The host's largest block: per-block scratch is sized for it ahead of processing.
    void setMaxBlockSize(int32_t frames) { sampler_.setMaxBlockSize(frames); }
    void setActive(bool active);

    // ---- Audio thread ---------------------------------------------------------------------
    void process(vst3::ProcessData& data);
    void gatherEvents(const vst3::ProcessData& data, int32_t numSamples);
    void dispatchEvent(const EngineEvent& event);
    void applyParameterChange(int32_t id, const vst3::ParamValueQueueView& queue, bool isSlotParameter);
    void setSlotParameter(int32_t slot, int32_t kind, int32_t value) { sampler_.setSlotParameter(slot, kind, value); }
    // The settings a host can see as they play, published at the end of every block that changed
    // them. Any thread: false when no whole copy could be read; settled is false while a
    // configuration handed to the engine has not been taken yet.
    bool readPlayingSettings(PlayingSettings& out, bool& settled) const;
    // How often they were published: a block that changed nothing leaves the count alone.
    uint64_t playingSettingsPublications() const { return playing_.publications(); }
    // The events of the block being processed, sorted by offset.
    const std::vector<EngineEvent>& events() const { return events_; }

    Sampler& sampler() { return sampler_; }
    const Sampler& sampler() const { return sampler_; }
    Sequencer& sequencer() { return sequencer_; }
    const Sequencer& sequencer() const { return sequencer_; }
    std::array<uint16_t, 16>& sequencerLaneMasks() { return laneMasks_; }
    // The host's state block and the editor's preset blob.
    ProcessorState& processorState() { return state_; }
    void writeProcessorState(std::vector<uint8_t>& out) { state_.write(out); }
    bool readProcessorState(const uint8_t* bytes, int64_t count) { return state_.read(bytes, count); }

    // ---- Editor thread ----------------------------------------------------------------------
    // Host notes for the editor; false when none is waiting (or a pointer is null).
    bool popIncomingMidiMessage(uint8_t* status, uint8_t* data1, uint8_t* data2, double* beat = nullptr);
    // A channel 0..15 forces every host note and controller onto it; -1 keeps their own.
    void setMidiInCaptureChannel(int32_t channel) { midiInChannel_.store(channel, std::memory_order_relaxed); }
    int32_t midiInCaptureChannel() const { return midiInChannel_.load(std::memory_order_relaxed); }

    void setResizeCallback(ResizeCallback callback) { resizeCallback_ = std::move(callback); }
    void setParameterEditCallback(ParameterEditCallback callback) { parameterEditCallback_ = std::move(callback); }
    void setSceneEditCallback(SceneEditCallback callback) { sceneEditCallback_ = std::move(callback); }
    void setParameterValuesCallback(ParameterValuesCallback callback) { parameterValuesCallback_ = std::move(callback); }
    void requestEditorResize(double width, double height);
    void sendParameterEdit(int32_t slot, int32_t kind, int32_t value);
    void sendSceneEdit(int32_t scene);
    // Settings the editor handed the engine that are no one edit of the user's (a preset loaded, an
    // undo over many settings, a document handed over): the host's parameters take them as their
    // values, without edits, and with a scene of 0..7 the host's scene too. A configuration of any
    // other size than 248 words gives no slot values.
    void sendParameterValues(const int32_t* words, int32_t count, int32_t scene);
    // Slot settings a learned MIDI controller changed, as controller-change entries: the host's
    // parameters take them as their values, without edits.
    void sendParameterValueChanges(const int32_t* entries, int32_t count);

    double editorWidth() const { return state_.editorWidth(); }
    double editorHeight() const { return state_.editorHeight(); }
    void setEditorSize(double width, double height) { state_.setEditorSize(width, height); }

private:
    void processBlock(vst3::ProcessData& data);
    // Gathers the settings a host can see and hands them to the cell.
    void publishPlayingSettings();
    // With no editor open, the host's parameters follow what learned controllers moved: the
    // block's output parameter changes carry it. Only for a block in which a learned controller
    // moved a setting or launched a scene.
    void reportControllerMoves(const vst3::ProcessData& data);
    bool append(const EngineEvent& event);
    void sortEvents();
    void dispatchAll();

    ResizeCallback resizeCallback_;
    Sampler sampler_;
    Sequencer sequencer_;
    ProcessorState state_{sequencer_};
    std::array<uint16_t, 16> laneMasks_{};
    double sampleRate_ = 44100.0;
    std::vector<EngineEvent> events_;
    std::vector<EngineEvent> sortScratch_;
    SpscRing<MidiInMessage, 512> incomingMidi_;
    ParameterEditCallback parameterEditCallback_;
    SceneEditCallback sceneEditCallback_;
    ParameterValuesCallback parameterValuesCallback_;
    std::atomic<int32_t> midiInChannel_{-1};
    int32_t appliedMidiInChannel_ = -1;
    std::array<uint16_t, 128> heldHostNotes_{};
    // Audio thread: the sampler's settings revision and the scene launches the cell holds.
    uint64_t publishedRevision_ = 0;
    uint64_t publishedSceneLaunches_ = 0;
    PlayingSettingsCell playing_;
};

} // namespace kep
