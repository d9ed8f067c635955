/*
 * Implements the recorder's handoff between the editor and audio threads. The editor thread
 * allocates frame buffers and spare samples ahead of time and queues start and stop requests. The
 * audio thread fills one buffer per recording and passes finished buffers back through a ring, and
 * the editor takes them one at a time. Each Frames buffer moves between buffer_, freeFrames_,
 * finished_ and held_, and whichever holder has it last deletes it. prepare and dropAll touch
 * audio-side state and both ends of the rings, so they belong to the time when processing is
 * stopped.
 */
#include "engine/CaptureRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kep {

CaptureRecorder::CaptureRecorder() = default;

// dropAll runs first so that finished and held recordings are freed. The recording buffer and
// everything still waiting in the two supply rings are then deleted here, since nothing else owns
// them.
CaptureRecorder::~CaptureRecorder() {
    dropAll();
    delete buffer_;
    Frames* frames = nullptr;
    while (freeFrames_.pop(frames)) delete frames;
    SlotSampleData* sample = nullptr;
    while (spareSamples_.pop(sample)) delete sample;
}

// Scales by 2048, rounds half away from zero, then multiplies by 16 so the 12-bit value fills the
// top of an int16. For example, 0.5 gives 1024 and then 16384, while -0.0003 gives -0.6144, which
// rounds to -1 and is stored as -16. Anything reaching 2047 after scaling saturates to 32752.
int16_t CaptureRecorder::quantize(float x) {
    if (std::isnan(x)) return 0;
    const double y = static_cast<double>(x) * 2048.0;
    if (y >= 2047.0) return 2047 * 16;
    if (y <= -2048.0) return -32768;
    const double rounded = std::trunc(y >= 0.0 ? y + 0.5 : y - 0.5);
    return static_cast<int16_t>(static_cast<int32_t>(rounded) * 16);
}

void CaptureRecorder::setConfig(int32_t mode, int32_t level, int32_t monitor) {
    // The unsigned cast turns negative modes into large values, so only 0, 1 and 2 are stored and
    // everything else becomes 1.
    const int32_t stored = static_cast<uint32_t>(mode) <= 2u ? mode : 1;
    mode_.store(stored, std::memory_order_relaxed);
    // Turning recording off resets the meter at once instead of letting it decay.
    if (stored == 0) meterDb_.store(-96.0f, std::memory_order_relaxed);
    float gain = 0.0f;
    // Levels 1..50 map linearly to -48..0 dB and 51..100 to 0.24..12 dB, while 0 or below leaves
    // the gain at 0. Level 75 gives +6 dB, a gain of about 2.0, and level 25 gives about -24.5 dB.
    if (level > 0) {
        const double d = std::min(level, 100);
        const double db = level > 50 ? (d - 50.0) / 50.0 * 12.0 : (d - 1.0) / 49.0 * 48.0 - 48.0;
        gain = static_cast<float>(std::pow(10.0, db / 20.0));
    }
    inputGain_.store(gain, std::memory_order_relaxed);
    monitor_.store(static_cast<float>(std::clamp(monitor, 0, 100)) / 100.0f, std::memory_order_relaxed);
}

// Allocates on the calling thread until each ring holds the requested count. A push refused by a
// full ring deletes the new object and stops filling that ring.
void CaptureRecorder::topUp(uint32_t frameBuffers, uint32_t samples) {
    while (freeFrames_.size() < frameBuffers) {
        auto* frames = new Frames();
        frames->reserve(kMaxFrames);
        if (!freeFrames_.push(frames)) {
            delete frames;
            break;
        }
    }
    while (spareSamples_.size() < samples) {
        auto* sample = new SlotSampleData();
        sample->samples.reserve(kMaxFrames);
        if (!spareSamples_.push(sample)) {
            delete sample;
            break;
        }
    }
}

void CaptureRecorder::requestStart(int32_t slot) {
    if (slot < 0 || slot > 5) return;
    // A start may end a running recording and begin another: both need room prepared here.
    topUp(2, 2);
    requests_.push(Request{slot, true});
}

void CaptureRecorder::requestStop(int32_t slot) {
    if (slot < 0 || slot > 5) return;
    // A stop only ends a recording, so it prepares one spare sample and no frame buffer.
    topUp(0, 1);
    requests_.push(Request{slot, false});
}

int32_t CaptureRecorder::dequeueFinishedSlotIndex() {
    // Only one finished recording is held at a time: until releaseFinished is called, this returns
    // -1 even when others are waiting.
    if (held_.frames != nullptr) return -1;
    Finished next;
    if (!finished_.pop(next)) return -1;
    held_ = next;
    return held_.slot;
}

int32_t CaptureRecorder::finishedFrameCount() const {
    return held_.frames != nullptr ? static_cast<int32_t>(held_.frames->size()) : 0;
}

int32_t CaptureRecorder::copyFinishedFrames(int16_t* destination, int32_t maxFrames) const {
    if (destination == nullptr || maxFrames <= 0 || held_.frames == nullptr) return 0;
    // Copies at most maxFrames values; the return value tells how many were copied when the
    // destination is shorter than the recording.
    const int32_t n = std::min(maxFrames, static_cast<int32_t>(held_.frames->size()));
    if (n > 0) std::memcpy(destination, held_.frames->data(), static_cast<size_t>(n) * sizeof(int16_t));
    return n;
}

void CaptureRecorder::releaseFinished() {
    if (held_.frames == nullptr) return;
    Frames* frames = held_.frames;
    held_ = Finished{};
    // The buffer keeps its full reservation and serves the next recording.
    frames->clear();
    // Keeps at most two buffers waiting in the free ring from this path; a further buffer, or one
    // the ring refuses, is deleted.
    if (freeFrames_.size() >= 2 || !freeFrames_.push(frames)) delete frames;
}

void CaptureRecorder::prepare() {
    dropAll();
    if (buffer_ == nullptr) buffer_ = new Frames();
    buffer_->clear();
    // Clearing keeps capacity, so this reserve allocates only the first time.
    buffer_->reserve(kMaxFrames);
    meterDb_.store(-96.0f, std::memory_order_relaxed);
}

void CaptureRecorder::dropAll() {
    requests_.clear();
    recording_ = false;
    recordingSlot_ = -1;
    phase_ = 0.0;
    // buffer_ is emptied but not freed, so its reservation survives. Finished and held recordings
    // are deleted because no one will collect them after this.
    if (buffer_ != nullptr) buffer_->clear();
    Finished entry;
    while (finished_.pop(entry)) delete entry.frames;
    delete held_.frames;
    held_ = Finished{};
}

int32_t CaptureRecorder::mode() const {
    const int32_t m = mode_.load(std::memory_order_relaxed);
    // Maps any value outside 0..2 to 1, as setConfig does.
    return static_cast<uint32_t>(m) > 2u ? 1 : m;
}

void CaptureRecorder::begin(int32_t slot) {
    recording_ = true;
    recordingSlot_ = slot;
    phase_ = 0.0;
    if (buffer_ == nullptr && !freeFrames_.pop(buffer_)) {
        // Only when the editor side did not prepare a buffer (start requests always do).
        buffer_ = new Frames();
        buffer_->reserve(kMaxFrames);
    }
    // Clearing drops frames left from an earlier recording while keeping capacity, so capture's
    // push_back does not allocate below kMaxFrames.
    buffer_->clear();
}

CaptureRecorder::Finished CaptureRecorder::end() {
    Finished result;
    if (!recording_) return result;
    recording_ = false;
    result.slot = recordingSlot_;
    recordingSlot_ = -1;
    phase_ = 0.0;
    // An empty recording is not handed over: frames stay null and the same buffer is kept for the
    // next recording.
    if (buffer_ == nullptr || buffer_->empty()) {
        if (buffer_ != nullptr) buffer_->clear();
        return result;
    }
    result.frames = buffer_;
    buffer_ = nullptr;
    // The next buffer comes from the free ring; when that is empty, buffer_ stays null and begin
    // falls back to allocating.
    freeFrames_.pop(buffer_);
    return result;
}

SlotSampleData* CaptureRecorder::takeSpareSample() {
    SlotSampleData* sample = nullptr;
    spareSamples_.pop(sample);
    return sample;
}

void CaptureRecorder::publish(const Finished& finished, RetiredObjects& retired) {
    if (finished.frames == nullptr) return;
    // Once pushed, the frames belong to the editor side until releaseFinished.
    if (finished_.push(finished)) return;
    // Seven recordings already wait: this one stays in its slot but is not filed by the editor.
    if (!retired.retire(finished.frames)) delete finished.frames;
}

void CaptureRecorder::updateMeter(float peak, int32_t mode) {
    if (mode == 0) {
        meterDb_.store(-96.0f, std::memory_order_relaxed);
        return;
    }
    // Peaks at or below 1e-6 read as the -96 dB floor.
    const float d = peak > 1e-6f ? 20.0f * std::log10(peak) : -96.0f;
    const float meter = meterDb_.load(std::memory_order_relaxed);
    // Rises to a louder peak at once and falls by 12% of the gap per call: from -20 dB toward -60
    // dB, the next value is -24.8 dB.
    const float next = d > meter ? d : meter + (d - meter) * 0.12f;
    meterDb_.store(std::clamp(std::isnan(next) ? -96.0f : next, -96.0f, 12.0f), std::memory_order_relaxed);
}

} // namespace kep
