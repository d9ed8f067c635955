#pragma once
// Recording a slot from the plug-in's input (or its main output) at 32 kHz with 12-bit values.
// The audio thread records into a buffer reserved ahead of time; finished recordings wait in a
// small queue until the editor collects them. Buffers circulate between the threads instead of
// being allocated or freed on the audio thread.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/RetiredObjects.h"
#include "engine/SlotSampleData.h"
#include "engine/SpscRing.h"

namespace kep {

class CaptureRecorder {
public:
    using Frames = std::vector<int16_t>;

    static constexpr int32_t kMaxFrames = 960000; // 30 s
    static constexpr double kRate = 32000.0;

    struct Request {
        int32_t slot = 0;
        bool start = false;
    };

    struct Finished {
        int32_t slot = -1;
        Frames* frames = nullptr;
    };

    CaptureRecorder();
    ~CaptureRecorder();
    CaptureRecorder(const CaptureRecorder&) = delete;
    CaptureRecorder& operator=(const CaptureRecorder&) = delete;

    // Twelve-bit quantiser: x in -1..1 to a multiple of 16 in -32768..32752; NaN records as 0.
    static int16_t quantize(float x);

    // ---- Editor thread ----------------------------------------------------------------
    // Mode 0 off, 1 input, 2 main output (other values 1); level 1..100 (-48..+12 dB, 0 mutes);
    // monitor 0..100.
    void setConfig(int32_t mode, int32_t level, int32_t monitor);
    void requestStart(int32_t slot);
    void requestStop(int32_t slot);
    float inputMeterDb() const { return meterDb_.load(std::memory_order_relaxed); }
    int32_t dequeueFinishedSlotIndex();
    int32_t finishedFrameCount() const;
    int32_t copyFinishedFrames(int16_t* destination, int32_t maxFrames) const;
    void releaseFinished();

    // ---- Host thread while processing is stopped ----------------------------------------
    // Reserves the recording buffer, drops any recording and every finished one.
    void prepare();
    void dropAll();

    // ---- Audio thread ---------------------------------------------------------------------
    bool popRequest(Request& request) { return requests_.pop(request); }
    int32_t mode() const;
    float inputGain() const { return inputGain_.load(std::memory_order_relaxed); }
    float monitorLevel() const { return monitor_.load(std::memory_order_relaxed); }

    bool isRecording() const { return recording_; }
    int32_t recordingSlot() const { return recordingSlot_; }
    void begin(int32_t slot);
    // Records one value of the stream at sampleRate; returns true when the 30 s limit was reached
    // (the caller then ends the recording).
    bool capture(float x, double sampleRate) {
        if (!recording_ || !(sampleRate > 0.0) || buffer_ == nullptr) return false;
        phase_ += kRate / sampleRate;
        while (phase_ >= 1.0) {
            phase_ -= 1.0;
            buffer_->push_back(quantize(x));
            if (static_cast<int32_t>(buffer_->size()) >= kMaxFrames) return true;
        }
        return false;
    }
    // Ends the recording: returns its slot and frames (owned by the caller), or frames null when
    // nothing was recorded. The recorder keeps a fresh buffer for the next recording.
    Finished end();
    // A float sample with room for a full recording, or null when none is waiting.
    SlotSampleData* takeSpareSample();
    // Hands a finished recording to the editor; retires it when the queue is full.
    void publish(const Finished& finished, RetiredObjects& retired);
    void updateMeter(float peak, int32_t mode);

private:
    void topUp(uint32_t frameBuffers, uint32_t samples);

    // Configuration cells, written by the editor, read once per render call.
    std::atomic<int32_t> mode_{1};
    std::atomic<float> inputGain_{0.0f};
    std::atomic<float> monitor_{0.0f};
    std::atomic<float> meterDb_{-96.0f};

    SpscRing<Request, 128> requests_;

    // Audio thread recording state.
    bool recording_ = false;
    int32_t recordingSlot_ = -1;
    double phase_ = 0.0;
    Frames* buffer_ = nullptr;

    // Editor to audio: empty buffers and spare samples. Audio to editor: finished recordings.
    SpscRing<Frames*, 8> freeFrames_;
    SpscRing<SlotSampleData*, 4> spareSamples_;
    SpscRing<Finished, 8> finished_;

    // The finished recording the editor is copying (editor thread only).
    Finished held_{};
};

} // namespace kep
