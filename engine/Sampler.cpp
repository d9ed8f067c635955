/*
 * Connects an editor side with a block renderer. Editor calls build new samples, configurations,
 * controller mappings and audition requests, and hand them over through mailboxes and rings.
 * render takes those handovers at the start of each block, along with preview notes and capture
 * requests, and keeps settings_, the voice tables and the key state, which the MIDI handlers also
 * update. Each block then monitors or records the input, renders every active voice of every slot
 * in chunks (sources, batched filters, gains) into up to six output pairs, and applies the master
 * gain. Objects the render side no longer needs go to retired_, and retired_.collect() is called
 * from the editor calls; atomics carry modulation, activity, the sample clock and the reset
 * counters between the two sides.
 */
#include "engine/Sampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/HugePages.h"

namespace kep {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Keeps only the fractional part of the phase. The check exists because subtracting the floor can
// round up to exactly 1.0: for phase = -1e-17, floor gives -1 and the difference rounds to 1.0,
// which is returned as 0.0, so the result stays in [0, 1).
double wrapPhase(double phase) {
    phase -= std::floor(phase);
    return phase >= 1.0 ? 0.0 : phase;
}

// MIDI channels are 0..15 here. Slot settings store them as 1..16, hence the many "channel + 1"
// comparisons below.
bool validChannel(int32_t channel) { return channel >= 0 && channel < 16; }
bool validNote(int32_t note) { return note >= 0 && note < 128; }

// Chooses how strongly velocity shapes the level. At 100 or more the full velocity curve applies,
// below 1 velocity is ignored, and in between the raw gain is raised to velToLevel/100. For
// example, a raw gain of 0.25 at velToLevel 50 becomes 0.25^0.5 = 0.5.
float velocityLevelGain(float rawGain, int32_t velToLevel) {
    if (velToLevel >= 100) return rawGain;
    if (velToLevel < 1) return 1.0f;
    return static_cast<float>(std::pow(static_cast<double>(rawGain), velToLevel / 100.0));
}

// Free-running LFO speed: 0.05 Hz at rate 0 up to 25 Hz at rate 100.
double lfoIncrement(int32_t rate, double fs) {
    // Returns cycles per frame: 500^(rate/100) * 0.05 Hz divided by fs. Rate 50 gives sqrt(500) *
    // 0.05 ≈ 1.118 Hz, which is about 2.33e-5 cycles per frame at 48000 Hz. Rates outside 0..100
    // are clamped.
    return std::pow(500.0, std::clamp(rate, 0, 100) / 100.0) * 0.05 / fs;
}

// 2^(amount / 12) for an LFO amount in -1..1 (at most a semitone): the series of exp stops
// where its error falls below 1e-10.
inline double lfoPitchFactor(double amount) {
    // Scaling by ln2/12 turns exp(y) into 2^(amount/12). At amount 1, y ≈ 0.0578, so a fifth-order
    // Horner polynomial is enough.
    const double y = amount * (std::numbers::ln2 / 12.0);
    return 1.0 + y * (1.0 + y * (0.5 + y * (1.0 / 6.0 + y * (1.0 / 24.0 + y * (1.0 / 120.0)))));
}

// sin(2 pi phase) for a phase that advances by a fixed increment per frame: a rotation per frame
// instead of a sine, started from the exact value at each block.
struct SineRotation {
    SineRotation() = default;
    // Starts from exact sin and cos of the phase. Each next() then rotates by the increment's
    // angle, using the addition formulas. Rounding drift grows with the number of rotations, which
    // is why a new object is built for each block or chunk instead of kept.
    SineRotation(double phase, double increment) {
        s = std::sin(kTwoPi * phase);
        c = std::cos(kTwoPi * phase);
        rs = std::sin(kTwoPi * increment);
        rc = std::cos(kTwoPi * increment);
    }
    // Returns the value at the current frame and only then rotates. The first call therefore
    // yields sin(2 pi phase) itself.
    double next() {
        const double value = s;
        const double ns = s * rc + c * rs;
        c = c * rc - s * rs;
        s = ns;
        return value;
    }
    double s = 0.0, c = 1.0, rs = 0.0, rc = 1.0;
};

} // namespace

// voiceLfo_ holds one chunk of trig-LFO values per active-voice lane, and runTrigLfo indexes it as
// lane * kChunk. The curves are built here for the fallback voice rate so the filters have tables
// before prepare runs. Every voice filter keeps a pointer to curves_, so later rebuilds reach them
// all.
Sampler::Sampler()
    : voiceLfo_(kMaxVoices * kChunk, 0.0) {
    settings_ = SamplerSettings::defaults();
    curves_.build(voiceSampleRate_);
    for (Slot& slot : slots_) {
        slot.rawVelocityGain.fill(1.0f);
        slot.velocityFraction.fill(1.0f);
        for (SampleVoice& voice : slot.voices) voice.filter.setCurves(&curves_);
    }
}

// Collects retired objects first. The samples still installed in slots are owned by their slots
// and deleted directly.
Sampler::~Sampler() {
    retired_.collect();
    for (Slot& slot : slots_) delete slot.sample;
}

// ---- Lifecycle -----------------------------------------------------------------------------

void Sampler::prepare(double sampleRate) {
    // The raw rate is kept for the recorder. Voices use a rate that falls back to 44100 when the
    // host gives zero, a negative value or NaN. Curve tables are rebuilt only when that rate
    // actually changes.
    sampleRate_ = sampleRate;
    voiceSampleRate_ = sampleRate > 0.0 ? sampleRate : 44100.0;
    if (curves_.sampleRate() != voiceSampleRate_) curves_.build(voiceSampleRate_);

    previewRing_.clear();
    recorder_.prepare();
    auditionMailbox_.clear();
    retired_.collect();

    // Clears the activity bits, pending notices, scene requests and transport state. A new prepare
    // therefore starts without stale readouts.
    activityCurrent_.store(0, std::memory_order_relaxed);
    activityAccumulated_.store(0, std::memory_order_relaxed);
    ccChanges_.clear();
    sceneRequests_.clear();
    transport_.playing = 0;
    transport_.previous = 0;

    // Defaults are installed only on the first prepare, so a later prepare keeps whatever
    // configuration has been installed since.
    if (!settingsInstalled_) {
        installSettings(SamplerSettings::defaults());
        settingsInstalled_ = true;
    }
}

// Drops every sounding voice and key, pedal and modulation state. Settings, MIDI mappings and
// pitch bends are left as they are.
void Sampler::reset() {
    audition_.on = false;
    for (auto& row : controlModulation_)
        for (auto& cell : row) cell.store(0, std::memory_order_relaxed);
    heldKeys_.fill(0);
    channelNoteCounts_.fill(0);
    sustainPedals_.fill(0);
    sustainedKeys_.fill(0);
    for (int32_t s = 0; s < kSlotCount; ++s) silenceSlot(s);
    previewRing_.clear();
    activityCurrent_.store(0, std::memory_order_relaxed);
    activityAccumulated_.store(0, std::memory_order_relaxed);
    recorder_.dropAll();
    auditionMailbox_.clear();
    retired_.collect();
}

// Sizing the slots' LFO buffers ahead of time lets renderSlots find them large enough for blocks
// up to this size.
void Sampler::setMaxBlockSize(int32_t frames) {
    if (frames > 0) ensureScratch(frames);
}

// Only grows each slot's free-LFO buffer, never shrinks it. The buffer must hold a whole block,
// because renderSlots writes a block of values and then reads them chunk by chunk at an offset.
void Sampler::ensureScratch(int32_t frames) {
    const auto n = static_cast<size_t>(std::max(frames, 0));
    for (Slot& slot : slots_)
        if (slot.lfo.size() < n) slot.lfo.resize(n, 0.0);
}

// ---- Editor side ---------------------------------------------------------------------------

void Sampler::loadSlotSample(int32_t slot, const int32_t* samples, int32_t count, double sampleRate) {
    // Ignores out-of-range slots, null or empty input, and non-positive or NaN rates, so nothing
    // is handed over for them.
    if (slot < 0 || slot >= kSlotCount || samples == nullptr || count <= 0 || !(sampleRate > 0.0)) return;
    auto* data = new SlotSampleData();
    const auto n = static_cast<size_t>(count);
    data->samples.reserve(n);
    platform::adviseHugePages(data->samples.data(), n * sizeof(float));
    data->samples.resize(n);
    // Copied in one pass; non-finite values would poison a voice's filter for the rest of the note.
    float* out = data->samples.data();
    // Each 32-bit word is reinterpreted bit for bit as a float through memcpy, which avoids the
    // aliasing problems of a pointer cast. NaN and infinities are stored as 0.
    for (size_t i = 0; i < n; ++i) {
        float x;
        std::memcpy(&x, samples + i, sizeof x);
        out[i] = std::isfinite(x) ? x : 0.0f;
    }
    data->sampleRate = sampleRate;
    // Collects retired objects before the handover, so memory the renderer has given back is freed
    // on this side.
    retired_.collect();
    // Publishes the new sample to the slot's mailbox. Whatever exchange hands back, a sample the
    // renderer never took, is deleted here, so only the newest load reaches takeSlotSamples.
    delete slots_[static_cast<size_t>(slot)].sampleMailbox.exchange(data);
}

// Passes the float bits through as 32-bit words. The word overload copies them back bit for bit,
// so the values arrive unchanged.
void Sampler::loadSlotSample(int32_t slot, const float* samples, int32_t count, double sampleRate) {
    static_assert(sizeof(float) == sizeof(int32_t));
    loadSlotSample(slot, reinterpret_cast<const int32_t*>(samples), count, sampleRate);
}

// Accepts only a buffer of exactly kEngineConfigWords words. The words are decoded and clamped
// here only to update words_; the render side keeps the raw words and decodes them again in
// applyPendingConfig.
void Sampler::applyConfig(const int32_t* values, int32_t count, bool restored) {
    if (values == nullptr || count != static_cast<int32_t>(kEngineConfigWords)) return;
    SamplerSettings settings;
    SamplerSettings::decode(values, static_cast<size_t>(count), settings);
    settings.clampAll();
    auto* buffer = new EngineConfigBuffer();
    buffer->values.assign(values, values + count);
    retired_.collect();
    // The editor's and a restore's configurations go out one at a time, so the newest in the
    // mailbox is always the one counted last.
    std::lock_guard<std::mutex> sending(configSendMutex_);
    words_.configurationSent(settings);
    if (restored) ++restoresSent_;
    buffer->restores = restoresSent_;
    // Serials count up by one per configuration while the mutex is held. The release store lets
    // readers of configurationsSent_ see a serial only after it has been assigned to its buffer.
    buffer->serial = configurationsSent_.load(std::memory_order_relaxed) + 1;
    configurationsSent_.store(buffer->serial, std::memory_order_release);
    delete configMailbox_.exchange(buffer);
}

// Only a full table of kMidiMappingEntries values is accepted. As with the other mailboxes, a
// record the renderer has not taken yet is deleted.
void Sampler::applyMidiMappings(const int32_t* values, int32_t count) {
    if (values == nullptr || count != kMidiMappingEntries) return;
    auto* record = new MidiMappingRecord();
    std::copy(values, values + count, record->controllers.begin());
    retired_.collect();
    delete mappingMailbox_.exchange(record);
}

// Preview notes travel through a ring instead of a mailbox, so several note-ons and note-offs
// queued between blocks all arrive, in order.
void Sampler::slotPreviewNoteOn(int32_t slot, int32_t note) {
    if (slot < 0 || slot >= kSlotCount) return;
    previewRing_.push(PreviewEntry{slot, std::clamp(note, 0, 127), true});
}

void Sampler::slotPreviewNoteOff(int32_t slot, int32_t note) {
    if (slot < 0 || slot >= kSlotCount) return;
    previewRing_.push(PreviewEntry{slot, std::clamp(note, 0, 127), false});
}

// Frame range and gain are passed on as given; takeAuditionRequest clamps them against the slot's
// sample when it takes the request.
void Sampler::auditionStart(int32_t slot, int32_t firstFrame, int32_t endFrame, int32_t gainDb) {
    if (slot < 0 || slot >= kSlotCount) return;
    auto* request = new AuditionRequest{true, slot, firstFrame, endFrame, gainDb};
    retired_.collect();
    delete auditionMailbox_.exchange(request);
}

// A request built with no fields set. takeAuditionRequest turns audition off first and only turns
// it back on for an active request with a valid slot.
void Sampler::auditionStop() {
    auto* request = new AuditionRequest{};
    retired_.collect();
    delete auditionMailbox_.exchange(request);
}

// Maps the knob from 0..100 to a level of 0..1, read once per block.
void Sampler::setAuditionMonitorKnob(int32_t value) {
    auditionMonitorCell_.store(static_cast<float>(std::clamp(value, 0, 100)) / 100.0f, std::memory_order_relaxed);
}

void Sampler::setBypassIndividualOutputs(bool bypass) { bypassCell_.store(bypass, std::memory_order_relaxed); }

// Only a counter is raised. render compares it with the last count it saw, so any number of resets
// between two blocks clears the bends once.
void Sampler::resetPitchBend() { pitchBendResets_.fetch_add(1, std::memory_order_acq_rel); }

void Sampler::setInputCaptureConfig(int32_t mode, int32_t level, int32_t monitor) {
    recorder_.setConfig(mode, level, monitor);
}

void Sampler::captureStart(int32_t slot) {
    retired_.collect();
    recorder_.requestStart(slot);
}

void Sampler::captureStop(int32_t slot) {
    retired_.collect();
    recorder_.requestStop(slot);
}

// Reports slots lit at any time since the previous call, plus those lit now. The exchange clears
// the accumulation, so a key tapped between two polls still shows once.
int32_t Sampler::slotActivityMask() {
    const uint32_t accumulated = activityAccumulated_.exchange(0, std::memory_order_acq_rel);
    return static_cast<int32_t>(accumulated | activityCurrent_.load(std::memory_order_relaxed));
}

namespace {
// Above the packed slot, kind and value of a controller-change entry: who set it, and the editor's
// count of words for the setting when the engine made the change.
constexpr uint32_t kSetByHostBit = 1u << 20;
// Layout of an entry: bits 0..11 hold value + 2048, bits 12..16 the kind, bits 17..19 the slot,
// bit 20 the host flag, and bits 21 and up the mark. For example, slot 2, kind 5, value -1 packs
// to (2 << 17) | (5 << 12) | 2047 = 284671.
constexpr uint32_t kMarkShift = 21;
constexpr uint32_t kPackedChange = (1u << 20) - 1;
} // namespace

int32_t Sampler::popMidiCCChangeEvent() {
    bool setByHost = false;
    return popSlotSettingChange(setByHost);
}

// Pops entries until words_ accepts one, skipping the rest. Returns the 20-bit slot, kind and
// value part, or -1 once the ring is empty.
int32_t Sampler::popSlotSettingChange(bool& setByHost) {
    uint32_t entry = 0;
    while (ccChanges_.pop(entry)) {
        const uint32_t change = entry & kPackedChange;
        const int32_t slot = static_cast<int32_t>(change >> 17);
        const int32_t kind = static_cast<int32_t>((change >> 12) & 31);
        // The stored value is offset by 2048 so it fits in 12 unsigned bits; subtracting restores
        // the range -2048..2047.
        const int32_t value = static_cast<int32_t>(change & 4095) - 2048;
        if (!words_.takeEngineChange(slot, kind, value, entry >> kMarkShift)) continue;
        setByHost = (entry & kSetByHostBit) != 0;
        return static_cast<int32_t>(change);
    }
    return -1;
}

// Indexes are 1-based here, while applyControlModulation takes 0-based ones. Anything out of range
// reads as 0.
int32_t Sampler::controlModulation(int32_t slot, int32_t index) const {
    if (slot < 0 || slot >= kSlotCount || index < 1 || index > kControlModulations) return 0;
    return controlModulation_[static_cast<size_t>(slot)][static_cast<size_t>(index - 1)].load(std::memory_order_relaxed);
}

int32_t Sampler::dequeueFinishedCaptureSlotIndex() {
    retired_.collect();
    return recorder_.dequeueFinishedSlotIndex();
}

void Sampler::releaseFinishedCapture() { recorder_.releaseFinished(); }

// ---- Readouts ------------------------------------------------------------------------------

int32_t Sampler::voiceState(int32_t slot, int32_t voice) const {
    // Uses at(), so a bad slot or voice index throws instead of reading past the arrays.
    return slots_.at(static_cast<size_t>(slot)).table.at(static_cast<size_t>(voice)).state;
}

int32_t Sampler::voiceNote(int32_t slot, int32_t voice) const {
    return slots_.at(static_cast<size_t>(slot)).table.at(static_cast<size_t>(voice)).note;
}

const SampleVoice& Sampler::voice(int32_t slot, int32_t voice) const {
    return slots_.at(static_cast<size_t>(slot)).voices.at(static_cast<size_t>(voice));
}

double Sampler::freeLfoPhase(int32_t slot) const { return slots_.at(static_cast<size_t>(slot)).freeLfoPhase; }

int32_t Sampler::activeVoiceCount() const {
    int32_t n = 0;
    for (const Slot& slot : slots_)
        for (const SampleVoice& v : slot.voices) n += v.active ? 1 : 0;
    return n;
}

// ---- Settings and parameters ---------------------------------------------------------------

void Sampler::installSettings(const SamplerSettings& settings) {
    // Every install clamps and bumps the revision, so anything comparing revisions sees the new
    // settings.
    settings_ = settings;
    settings_.clampAll();
    ++settingsRevision_;
}

// Returns false when the slot settings reject the kind or value; then nothing is queued or
// counted. The mark records which editor words the change was made against, so
// popSlotSettingChange can tell whether the editor has moved on since.
bool Sampler::changeSlotSetting(int32_t slot, int32_t kind, int32_t value, bool setByHost) {
    if (!settings_.slots[static_cast<size_t>(slot)].setValueForKind(kind, value)) return false;
    const uint32_t mark = words_.editorWords(slot, kind) & SlotParameterWords::kMarkMask;
    const uint32_t packed = (static_cast<uint32_t>(slot) << 17) | (static_cast<uint32_t>(kind) << 12) |
                            static_cast<uint32_t>(std::clamp(value, -2048, 2047) + 2048) |
                            (setByHost ? kSetByHostBit : 0u) | (mark << kMarkShift);
    ++engineChanges_;
    ++settingsRevision_;
    // Only the packed word is clamped to -2048..2047; the setting itself already took the
    // unclamped value.
    ccChanges_.push(packed); // a full ring only costs the editor its notice
    return true;
}

// Returns a controller move only when the kind is mapped to a controller, the move lies within the
// edit window, and it came on this slot's channel. The check that the time is not in the future
// keeps the unsigned subtraction from wrapping. The 7-bit value is mapped with rounding, e.g. 64
// on a 0..100 range gives (6400 + 63) / 127 = 50.
const Sampler::LearnedController* Sampler::recentLearned(int32_t slot, int32_t kind, int32_t& mapped) const {
    const LearnedController& learned = learned_[static_cast<size_t>(kind)];
    if (!isSlotSettingKind(kind) || !learned.set || mappings_.controllers[static_cast<size_t>(kind)] <= 0) return nullptr;
    if (learned.time > sampleClock_ || sampleClock_ - learned.time > editWindow()) return nullptr;
    if (settings_.slots[static_cast<size_t>(slot)].channel != learned.channel + 1) return nullptr;
    const SlotParameterRange r = slotParameterRange(kind);
    mapped = r.min + ((r.max - r.min) * std::clamp(learned.value, 0, 127) + 63) / 127;
    return &learned;
}

bool Sampler::standingWord(int32_t slot, int32_t kind, StandingWord& word) const {
    const uint32_t editorWords = words_.editorWords(slot, kind);
    const HostEdit& edit = hostEdits_[static_cast<size_t>(slot)][static_cast<size_t>(kind)];
    // A host edit still stands when it lies inside the edit window and the editor's words for the
    // setting are the same as when it was made.
    const bool hostStands = edit.edited && edit.time <= sampleClock_ && sampleClock_ - edit.time <= editWindow() &&
                            edit.words == editorWords;
    int32_t mapped = 0;
    const LearnedController* learned = recentLearned(slot, kind, mapped);
    const bool learnedStands = learned != nullptr && learned->words[static_cast<size_t>(slot)] == editorWords;
    // A learned controller wins only when it is strictly newer than a standing host edit. On equal
    // times the host edit is used.
    if (learnedStands && (!hostStands || learned->time > edit.time)) {
        word = StandingWord{mapped, false};
        return true;
    }
    if (!hostStands) return false;
    word = StandingWord{edit.value, true};
    return true;
}

// Clamps the value to the kind's range before asking words_ how this host change relates to recent
// editor and learned-controller words.
void Sampler::setSlotParameter(int32_t slot, int32_t kind, int32_t value) {
    if (slot < 0 || slot >= kSlotCount || !isSlotSettingKind(kind)) return;
    const SlotParameterRange range = slotParameterRange(kind);
    value = std::clamp(value, range.min, range.max);
    int32_t mapped = 0;
    const LearnedController* learned = recentLearned(slot, kind, mapped);
    const SlotParameterWords::HostChange change =
        words_.hostChange(slot, kind, value, sampleClock_, editWindow(), learned ? &learned->time : nullptr);
    // An edit the editor or a learned controller has overruled since: what it overruled it with plays.
    if (change == SlotParameterWords::HostChange::staleHandBack) return;
    // Records the edit with the editor words it was made against, so standingWord can later tell
    // whether the editor has changed the setting since.
    hostEdits_[static_cast<size_t>(slot)][static_cast<size_t>(kind)] =
        HostEdit{sampleClock_, value, true, words_.editorWords(slot, kind)};
    changeSlotSetting(slot, kind, value, true);
}

void Sampler::applyPendingConfig() {
    EngineConfigBuffer* buffer = configMailbox_.take();
    if (buffer == nullptr) return;
    // The taken serial is recorded before decoding, so the editor sees its configuration as taken
    // even when decoding fails.
    configurationTaken_ = buffer->serial;
    ++settingsRevision_; // the serial is published even when the words do not decode
    if (buffer->restores != restoresTaken_) {
        // A project restored since: the host's and controllers' words of earlier blocks are older
        // than it. This block's came after it (the host's changes are applied before it is taken).
        restoresTaken_ = buffer->restores;
        // Only edits and moves from earlier blocks are dropped. Those at the current clock value
        // survive the restore.
        for (auto& slot : hostEdits_)
            for (HostEdit& edit : slot)
                if (edit.time < sampleClock_) edit.edited = false;
        for (LearnedController& learned : learned_)
            if (learned.time < sampleClock_) learned.set = false;
    }
    // Decodes over a copy of the current settings. The bypass flag is kept, because it comes from
    // its own cell each block and not from configurations.
    SamplerSettings decoded = settings_;
    if (SamplerSettings::decode(buffer->values.data(), buffer->values.size(), decoded)) {
        decoded.bypassIndividualOutputs = settings_.bypassIndividualOutputs;
        installSettings(decoded);

        // Recent host automation and controller moves win over a configuration made before them,
        // for every setting the editor has not changed since: the newest of them plays.
        StandingWord word;
        // Re-applies every standing word over the freshly installed configuration. standingWord
        // picks at most one word per slot and kind, so the two passes only decide the order of the
        // notices: learned words by kind, then host words by slot.
        for (int32_t k = 0; k < kSlotParameterKinds; ++k) {
            for (int32_t s = 0; s < kSlotCount; ++s) {
                if (standingWord(s, k, word) && !word.byHost) changeSlotSetting(s, k, word.value, false);
            }
        }
        for (int32_t s = 0; s < kSlotCount; ++s) {
            for (int32_t k = 0; k < kSlotParameterKinds; ++k) {
                if (standingWord(s, k, word) && word.byHost) changeSlotSetting(s, k, word.value, true);
            }
        }
    }
    if (!retired_.retire(buffer)) delete buffer; // only when the editor never collects
}

// New mappings clear every learned move, because a move recorded under the old table may belong to
// another kind now.
void Sampler::takeMidiMappings() {
    MidiMappingRecord* record = mappingMailbox_.take();
    if (record == nullptr) return;
    mappings_ = *record;
    for (LearnedController& learned : learned_) learned.set = false;
    if (!retired_.retire(record)) delete record;
}

// Applies the live control modulation on top of the slot's stored settings. Sample positions move
// 10 per unit within 0..1000, and the other values move 1 per unit within their ranges.
SlotSettings Sampler::modulatedSettings(int32_t slot) const {
    SlotSettings s = settings_.slots[static_cast<size_t>(slot)];
    const auto& row = controlModulation_[static_cast<size_t>(slot)];
    auto m = [&row](int32_t index) { return row[static_cast<size_t>(index - 1)].load(std::memory_order_relaxed); };
    int32_t v = 0;
    if ((v = m(1)) != 0) s.sampleStartPm = std::clamp(s.sampleStartPm + 10 * v, 0, 1000);
    if ((v = m(2)) != 0) s.sampleEndPm = std::clamp(s.sampleEndPm + 10 * v, 0, 1000);
    if ((v = m(3)) != 0) s.sampleLoopPm = std::clamp(s.sampleLoopPm + 10 * v, 0, 1000);
    if ((v = m(4)) != 0) s.filterHpf = std::clamp(s.filterHpf + v, 0, 100);
    if ((v = m(5)) != 0) s.filterLpf = std::clamp(s.filterLpf + v, 0, 100);
    if ((v = m(6)) != 0) s.envAttack = std::clamp(s.envAttack + v, 0, 100);
    if ((v = m(7)) != 0) s.envRelease = std::clamp(s.envRelease + v, 0, 100);
    if ((v = m(8)) != 0) s.outputPan = std::clamp(s.outputPan + v, 0, 100);
    if ((v = m(9)) != 0) s.outputLevel = std::clamp(s.outputLevel + v, 0, 100);
    // Loop mode steps by one per 25 units, rounded half away from zero: v = 13 gives (13 + 12) /
    // 25 = 1, v = 12 gives 0, v = -13 gives -1.
    if ((v = m(10)) != 0) s.loopMode = std::clamp(s.loopMode + (v > 0 ? (v + 12) / 25 : (v - 12) / 25), 0, 2);
    if ((v = m(11)) != 0) s.fine = std::clamp(s.fine + v, -50, 50);
    return s;
}

// index is 0-based here. In single mode every slot takes the modulation; otherwise only slots
// whose channel, clamped to 1..16, matches.
void Sampler::applyControlModulation(int32_t channel, int32_t index, int32_t modulation) {
    if (index < 0 || index >= kControlModulations) return;
    const bool single = settings_.mode == 1;
    const int32_t wanted = std::min(channel, 15) + 1;
    for (int32_t s = 0; s < kSlotCount; ++s) {
        if (!single && std::clamp(settings_.slots[static_cast<size_t>(s)].channel, 1, 16) != wanted) continue;
        controlModulation_[static_cast<size_t>(s)][static_cast<size_t>(index)].store(modulation, std::memory_order_relaxed);
    }
}

bool Sampler::popSceneRequest(int32_t& scene) { return sceneRequests_.pop(scene); }

// ---- Voices --------------------------------------------------------------------------------

bool Sampler::slotAudible(int32_t slot) const {
    bool anySolo = false;
    for (const SlotSettings& s : settings_.slots) anySolo = anySolo || s.solo != 0;
    const SlotSettings& s = settings_.slots[static_cast<size_t>(slot)];
    return anySolo ? s.solo != 0 : s.mute == 0;
}

// Besides stopping the voice, resets its table entry, spread and velocity values, so the next
// start on this index begins from neutral gains.
void Sampler::silenceVoice(Slot& slot, int32_t v) {
    const auto i = static_cast<size_t>(v);
    slot.voices[i].silence();
    slot.table[i] = VoiceEntry{};
    slot.spreadOffset[i] = 0;
    slot.rawVelocityGain[i] = 1.0f;
    slot.velocityFraction[i] = 1.0f;
}

void Sampler::silenceSlot(int32_t s) {
    Slot& slot = slots_[static_cast<size_t>(s)];
    for (int32_t v = 0; v < kVoicesPerSlot; ++v) silenceVoice(slot, v);
    slot.spreadSign = false;
    slot.previewHeld.fill(false);
    slot.freeLfoPhase = 0.0;
}

void Sampler::retire(SlotSampleData* sample) {
    if (!retired_.retire(sample)) delete sample; // only when the editor never collects
}

// The slot is silenced before its sample is retired, because every voice holds a pointer into the
// old sample data. The settings' length, start and end are reset to the whole new sample.
void Sampler::installSample(int32_t s, SlotSampleData* sample) {
    Slot& slot = slots_[static_cast<size_t>(s)];
    silenceSlot(s);
    if (audition_.on && audition_.slot == s) audition_.on = false;
    retire(slot.sample);
    slot.sample = sample;
    slot.data = sample->samples.data();
    // A slot can hold at most INT32_MAX frames, since voices count frames in 32 bits.
    slot.frameCount = static_cast<int32_t>(std::min<size_t>(sample->samples.size(), INT32_MAX));
    slot.sampleRate = sample->sampleRate;
    SlotSettings& settings = settings_.slots[static_cast<size_t>(s)];
    settings.sampleLengthSmpl = std::max(slot.frameCount, 0);
    settings.sampleStartSmpl = 0;
    settings.sampleEndSmpl = slot.frameCount;
}

void Sampler::takeSlotSamples() {
    for (int32_t s = 0; s < kSlotCount; ++s) {
        SlotSampleData* sample = slots_[static_cast<size_t>(s)].sampleMailbox.take();
        if (sample != nullptr) installSample(s, sample);
    }
}

// heldKeys_ keeps a 16-bit channel mask per note. The count for the channel rises only when the
// bit was not already set, so a repeated note-on without a note-off counts once.
void Sampler::noteOn(int32_t channel, int32_t note, int32_t velocity) {
    if (validChannel(channel) && validNote(note)) {
        const uint16_t bit = static_cast<uint16_t>(1u << channel);
        if ((heldKeys_[static_cast<size_t>(note)] & bit) == 0) {
            heldKeys_[static_cast<size_t>(note)] |= bit;
            ++channelNoteCounts_[static_cast<size_t>(channel)];
        }
    }
    const bool single = settings_.mode == 1;
    for (int32_t s = 0; s < kSlotCount; ++s) {
        const SlotSettings& st = settings_.slots[static_cast<size_t>(s)];
        // Single mode picks slots by key and starts voices with channel -1, which lets a note-off
        // on any channel release them. Otherwise slots match by channel and the key sets the
        // pitch.
        const bool match = single ? st.key == note : st.channel == channel + 1;
        if (!match || st.sampleStartSmpl >= st.sampleEndSmpl || !slotAudible(s)) continue;
        startVoice(s, note, velocity, single ? -1 : channel);
    }
}

void Sampler::startVoice(int32_t s, int32_t note, int32_t velocity, int32_t voiceChannel) {
    Slot& slot = slots_[static_cast<size_t>(s)];
    const SlotSettings ms = modulatedSettings(s);
    // Silently starts nothing when the slot has no usable sample.
    if (slot.data == nullptr || slot.frameCount < 1 || !(slot.sampleRate > 0.0)) return;
    const bool mono = ms.synthVoiceMode == 1;
    const bool single = settings_.mode == 1;
    const double fs = voiceRate();

    // Mono mode keeps only voice 0, so all others are cut before it is reused.
    if (mono)
        for (int32_t v = 1; v < kVoicesPerSlot; ++v) silenceVoice(slot, v);

    const PlaybackWindow window = PlaybackWindow::compute(ms);

    // Each started note advances the shared xorshift state (shifts 13, 17, 5), and it is used
    // below only when random start is on.
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    double startPosition = window.start;
    // Random start moves the start by up to randomStartPerc percent of the window. At 50, the
    // voice starts anywhere in the first half between window start and end.
    if (ms.randomStartPerc >= 1) {
        const double drawn = std::min(1.0, randomState_ / 4294967296.0);
        startPosition = window.start + (window.end - window.start) * drawn * std::min(ms.randomStartPerc, 100) / 100.0;
    }

    const int32_t keyOffset = single ? 0 : note - ms.rootKey;
    // Fine is in cents, coarse in semitones, and the key offset is counted from the root key. For
    // example, note 72 over root 60 gives ratio 2, and a 44100 Hz sample at 48000 Hz then steps
    // 0.91875 * 2 = 1.8375 frames per output frame.
    const double ratio = std::exp2((ms.fine / 100.0 + ms.coarse + 12.0 * ms.octave + keyOffset) / 12.0);
    const double increment = slot.sampleRate / fs * ratio;

    SampleVoice& first = slot.voices[0];
    // Legato applies only in mono multi-channel mode with portamento, while voice 0 is held and
    // sounding.
    if (mono && !single && ms.portamentoTime > 0 && slot.table[0].state == kHeld && first.active) {
        // Legato: the sounding voice slides to the new pitch instead of restarting.
        const double t = 2.0 / 3.0 * std::pow(std::min(ms.portamentoTime, 100) / 100.0, 2.0);
        // The glide time is 2/3 * (time/100)^2 seconds, so 0.667 s at 100. The coefficient acts
        // per 16 frames, matching SampleVoice::glideStep, which multiplies the offset once every
        // 16 frames.
        const double coefficient =
            (voiceSampleRate_ > 0.0 && t > 0.0) ? std::exp(-16.0 / (voiceSampleRate_ * t)) : 0.0;
        // The current effective rate includes any glide still in progress, so a new legato note
        // slides from where the pitch actually is.
        const double old = first.increment * first.glideMultiplier;
        first.increment = std::max(increment, 0.0);
        first.glideCoefficient = coefficient;
        if (coefficient > 0.0 && old > 0.0 && first.increment > 0.0) {
            // The multiplier starts at old/new so the pitch does not jump, and the offset in
            // semitones then decays towards 0. Going from step 1 to step 2 gives a multiplier of
            // 0.5 and an offset of -12.
            first.glideMultiplier = old / first.increment;
            first.glideOffset = 12.0 * std::log2(first.glideMultiplier);
            first.glideCounter = 0;
        } else {
            first.glideOffset = 0.0;
            first.glideMultiplier = 1.0;
        }
        // Only the table entry is renewed. The envelope, position and gains of the sounding voice
        // carry on.
        slot.table[0] = VoiceEntry{kHeld, note, voiceChannel, ++voiceSerial_};
        return;
    }

    int32_t offset = 0;
    // The spread alternates sides on every started note, +spread then -spread. The sign flips even
    // when the spread is 0.
    if (ms.outputSpread != 0) offset = slot.spreadSign ? ms.outputSpread : -ms.outputSpread;
    slot.spreadSign = !slot.spreadSign;
    offset = std::clamp(offset, -50, 50);

    const int32_t v = std::clamp(velocity, 1, 127);
    // Velocity 127 gives 0 dB, a gain of 1. Velocity 1 gives -18 * (126/127)^1.2 ≈ -17.8 dB, a
    // gain of about 0.128.
    const float rawGain = static_cast<float>(std::pow(10.0, -18.0 * std::pow(1.0 - v / 127.0, 1.2) / 20.0));
    const float levelGain = velocityLevelGain(rawGain, ms.velToLevel);

    // Takes the first free voice, otherwise the oldest released one, otherwise the oldest held
    // one. Age is the serial given at start, so smaller means older.
    int32_t chosen = 0;
    if (!mono) {
        chosen = -1;
        for (int32_t i = 0; i < kVoicesPerSlot && chosen < 0; ++i)
            if (slot.table[static_cast<size_t>(i)].state == kFree) chosen = i;
        for (int32_t wanted : {static_cast<int32_t>(kReleased), static_cast<int32_t>(kHeld)}) {
            if (chosen >= 0) break;
            for (int32_t i = 0; i < kVoicesPerSlot; ++i) {
                const VoiceEntry& e = slot.table[static_cast<size_t>(i)];
                if (e.state == wanted && (chosen < 0 || e.age < slot.table[static_cast<size_t>(chosen)].age)) chosen = i;
            }
        }
        if (chosen < 0) chosen = 0;
    }
    const auto ci = static_cast<size_t>(chosen);
    slot.table[ci] = VoiceEntry{kHeld, note, voiceChannel, ++voiceSerial_};
    slot.spreadOffset[ci] = offset;
    slot.rawVelocityGain[ci] = rawGain;
    slot.velocityFraction[ci] = static_cast<float>(v / 127.0);
    // Maps a spread offset of -50..50 to an angle of 0..pi/2. Offset 0 gives pi/4, where cos and
    // sin are both about 0.707.
    const double angle = (offset + 50) / 100.0 * kHalfPi;
    slot.spreadCos[ci] = std::cos(angle);
    slot.spreadSin[ci] = std::sin(angle);
    // -1 never equals a velToLevel setting, so renderSlots recomputes this voice's velocity gain
    // on the next block.
    slot.velocityGainFor[ci] = -1;

    SampleVoice::Start start;
    start.data = slot.data;
    start.frameCount = slot.frameCount;
    start.sampleRate = slot.sampleRate;
    start.window = window;
    start.loopMode = ms.loopMode;
    start.increment = increment;
    start.startPosition = startPosition;
    // Attack reaches 2 s at setting 100 and release 4 s, both growing with the square of the
    // setting. Attack 50 at 48000 Hz is 0.5 s, which is 24000 frames.
    start.attackFrames = 2.0 * std::pow(ms.envAttack / 100.0, 2.0) * fs;
    start.releaseFrames = 4.0 * std::pow(ms.envRelease / 100.0, 2.0) * fs;
    start.sampleGain = static_cast<float>(std::pow(10.0, ms.sampleGainDb / 20.0));
    const double a = (offset + 50) / 100.0 * kHalfPi;
    const double p = ms.outputPan / 100.0;
    const double level = ms.outputLevel / 100.0;
    // Pan splits into balances that are both 1 at the centre. At pan 0 the right side is silent
    // and at pan 100 the left is. The same formula is used for the per-block targets in
    // renderSlots.
    start.left = static_cast<float>(std::cos(a) * levelGain * std::min(1.0, 2.0 * (1.0 - p)) * level);
    start.right = static_cast<float>(std::sin(a) * levelGain * std::min(1.0, 2.0 * p) * level);
    slot.voices[ci].start(start);
}

// Marks the entry released first, so voice allocation may steal it, then starts the envelope's
// release.
void Sampler::releaseEntry(Slot& slot, int32_t v) {
    slot.table[static_cast<size_t>(v)].state = kReleased;
    slot.voices[static_cast<size_t>(v)].release();
}

// Clears the key's bit for the channel and lowers the channel's note count only if the bit was
// set, so a stray note-off cannot make the count negative.
void Sampler::releaseNoteVoices(int32_t channel, int32_t note) {
    if (validChannel(channel) && validNote(note)) {
        const uint16_t bit = static_cast<uint16_t>(1u << channel);
        if ((heldKeys_[static_cast<size_t>(note)] & bit) != 0) {
            heldKeys_[static_cast<size_t>(note)] &= static_cast<uint16_t>(~bit);
            int32_t& count = channelNoteCounts_[static_cast<size_t>(channel)];
            count = std::max(count - 1, 0);
        }
    }
    // While the channel's pedal is down, the key is only remembered in sustainedKeys_.
    // sustainPedal releases it when the pedal comes up.
    if (validChannel(channel) && sustainPedals_[static_cast<size_t>(channel)] != 0) {
        if (validNote(note)) sustainedKeys_[static_cast<size_t>(note)] |= static_cast<uint16_t>(1u << channel);
        return;
    }
    for (Slot& slot : slots_) {
        for (int32_t v = 0; v < kVoicesPerSlot; ++v) {
            const VoiceEntry& e = slot.table[static_cast<size_t>(v)];
            if (e.state != kHeld || e.note != note) continue;
            // Channel -1 on a voice (single mode) or on the call matches any channel.
            if (e.channel == -1 || e.channel == channel || channel == -1) releaseEntry(slot, v);
        }
    }
}

// Preview notes start at a fixed velocity of 100. A preview note-off releases every held voice of
// the slot that has the note, whatever its channel.
void Sampler::drainPreviewNotes() {
    PreviewEntry entry;
    while (previewRing_.pop(entry)) {
        if (entry.slot < 0 || entry.slot >= kSlotCount) continue;
        Slot& slot = slots_[static_cast<size_t>(entry.slot)];
        const bool noteValid = validNote(entry.note);
        if (entry.on) {
            if (!slotAudible(entry.slot)) continue;
            if (noteValid) slot.previewHeld[static_cast<size_t>(entry.note)] = true;
            startVoice(entry.slot, entry.note, 100, kPreviewChannel);
        } else {
            if (noteValid) slot.previewHeld[static_cast<size_t>(entry.note)] = false;
            for (int32_t v = 0; v < kVoicesPerSlot; ++v) {
                const VoiceEntry& e = slot.table[static_cast<size_t>(v)];
                if (e.state == kHeld && e.note == entry.note) releaseEntry(slot, v);
            }
        }
    }
}

// ---- MIDI ----------------------------------------------------------------------------------

void Sampler::handleMidiEvent(const EngineMidiMessage& message, bool fromHost) {
    // Channel is masked to 0..15, so the handlers below may index per-channel arrays directly.
    const int32_t channel = message.channel & 15;
    switch (message.status) {
    case 9: {
        const uint32_t v16 = message.velocity;
        // Reduces 16-bit velocity to 7 bits with rounding: 65535 gives 127. Any nonzero value
        // below 259 becomes 1, because the formula would round 258 down to 0 and turn a note-on
        // into a note-off.
        const int32_t velocity =
            v16 == 0 ? 0 : (v16 < 259 ? 1 : static_cast<int32_t>(std::min<uint32_t>(127, (v16 * 127 + 32767) / 65535)));
        if (velocity == 0)
            releaseNoteVoices(channel, message.index);
        else
            noteOn(channel, message.index, velocity);
        break;
    }
    case 8:
        releaseNoteVoices(channel, message.index);
        break;
    case 14: {
        // The 32-bit bend is centred on 2^31 and scaled to -1..1. lastPitchBend_ keeps the latest
        // bend on any channel for single mode.
        const double bend = std::clamp((static_cast<double>(message.data) - 2147483648.0) / 2147483648.0, -1.0, 1.0);
        pitchBends_[static_cast<size_t>(channel)] = bend;
        lastPitchBend_ = bend;
        break;
    }
    case 11: {
        const int32_t c = message.index;
        // The top 7 bits of the 32-bit controller value give the usual 0..127 value.
        const int32_t value7 = static_cast<int32_t>(message.data >> 25);
        // All-notes-off goes through releaseNoteVoices, so a held pedal still keeps the notes;
        // all-sound-off cuts voices at once.
        if (c == 123) {
            const uint16_t bit = static_cast<uint16_t>(1u << channel);
            for (int32_t key = 0; key < 128; ++key)
                if ((heldKeys_[static_cast<size_t>(key)] & bit) != 0) releaseNoteVoices(channel, key);
        } else if (c == 120) {
            allSoundOff(channel);
        } else if (c == 64) {
            // The pedal counts as down from the value's midpoint, i.e. 7-bit values 64 and up.
            sustainPedal(channel, message.data >= 2147483648u);
        }

        // The 15-bit sequence in the upper half changes on every controller message, so a reader
        // can tell a repeat of the same controller from no new message.
        controllerSequence_ = (controllerSequence_ + 1) % 32768;
        lastController_.store((static_cast<uint32_t>(controllerSequence_) << 16) |
                                  (static_cast<uint32_t>(channel) << 8) | static_cast<uint32_t>(c & 127),
                              std::memory_order_relaxed);

        if (c >= 1 && c <= 127) {
            // Scene switches react only to host messages at 64 or more, and only the first scene
            // mapped to this controller is requested.
            if (fromHost && value7 >= 64) {
                for (int32_t i = 0; i < 8; ++i) {
                    if (mappings_.controllers[static_cast<size_t>(kKindScene1 + i)] == c) {
                        sceneRequests_.push(i);
                        break;
                    }
                }
            }
            for (int32_t k = 0; k < kSlotParameterKinds; ++k)
                if (mappings_.controllers[static_cast<size_t>(k)] == c) {
                    LearnedController& learned = learned_[static_cast<size_t>(k)];
                    // Records the move with each slot's current editor words, so standingWord can
                    // later tell whether the editor has overruled it.
                    learned = LearnedController{sampleClock_, value7, channel, true, {}};
                    for (int32_t s = 0; s < kSlotCount; ++s)
                        learned.words[static_cast<size_t>(s)] = words_.editorWords(s, k);
                }
        }
        applyLearnedController(channel, c, value7);
        break;
    }
    default:
        break;
    }
}

// Clears the channel from all key and sustain state, then silences at once, without release, every
// voice on this channel or on channel -1.
void Sampler::allSoundOff(int32_t channel) {
    const uint16_t keep = static_cast<uint16_t>(~(1u << channel));
    for (auto& keys : heldKeys_) keys &= keep;
    for (auto& keys : sustainedKeys_) keys &= keep;
    channelNoteCounts_[static_cast<size_t>(channel)] = 0;
    for (Slot& slot : slots_) {
        for (int32_t v = 0; v < kVoicesPerSlot; ++v) {
            const VoiceEntry& e = slot.table[static_cast<size_t>(v)];
            if (e.channel != -1 && e.channel != channel) continue;
            if (slot.voices[static_cast<size_t>(v)].active || e.state != kFree) silenceVoice(slot, v);
        }
    }
}

// Releasing the pedal releases every key it held on this channel unless the key is still held.
void Sampler::sustainPedal(int32_t channel, bool down) {
    if (!validChannel(channel)) return;
    sustainPedals_[static_cast<size_t>(channel)] = down ? 1 : 0;
    if (down) return;
    const uint16_t bit = static_cast<uint16_t>(1u << channel);
    for (int32_t key = 0; key < 128; ++key) {
        uint16_t& sustained = sustainedKeys_[static_cast<size_t>(key)];
        if ((sustained & bit) == 0) continue;
        sustained &= static_cast<uint16_t>(~bit);
        if ((heldKeys_[static_cast<size_t>(key)] & bit) != 0) continue; // pressed again: keeps sounding
        for (Slot& slot : slots_) {
            for (int32_t v = 0; v < kVoicesPerSlot; ++v) {
                const VoiceEntry& e = slot.table[static_cast<size_t>(v)];
                if (e.state == kHeld && e.note == key && (e.channel == -1 || e.channel == channel)) releaseEntry(slot, v);
            }
        }
    }
}

// Maps the 7-bit value onto each mapped kind's range with rounding, e.g. 127 on -50..50 gives -50
// + 12763 / 127 = 50. Only slots on this channel change, and learnedChanges_ records what each of
// them took.
void Sampler::applyLearnedController(int32_t channel, int32_t controller, int32_t value) {
    if (controller < 1 || controller > 127) return;
    const int32_t v = std::clamp(value, 0, 127);
    for (int32_t k = 0; k < kSlotParameterKinds; ++k) {
        if (!isSlotSettingKind(k) || mappings_.controllers[static_cast<size_t>(k)] != controller) continue;
        const SlotParameterRange r = slotParameterRange(k);
        const int32_t mapped = r.min + ((r.max - r.min) * v + 63) / 127;
        for (int32_t s = 0; s < kSlotCount; ++s) {
            if (settings_.slots[static_cast<size_t>(s)].channel != channel + 1) continue;
            if (!changeSlotSetting(s, k, mapped, false)) continue;
            learnedChanges_.values[static_cast<size_t>(s)][static_cast<size_t>(k)] = mapped;
            learnedChanges_.kinds[static_cast<size_t>(s)] |= 1u << k;
            learnedChanges_.any = true;
        }
    }
}

// ---- Audition and recording ----------------------------------------------------------------

void Sampler::takeAuditionRequest() {
    AuditionRequest* request = auditionMailbox_.take();
    if (request != nullptr) {
        audition_.on = false;
        if (request->active && request->slot >= 0 && request->slot < kSlotCount) {
            const Slot& slot = slots_[static_cast<size_t>(request->slot)];
            // A request for a slot with no usable sample leaves audition off.
            const int32_t n = slot.frameCount;
            if (slot.data != nullptr && n > 0 && slot.sampleRate > 0.0) {
                // The first frame is clamped into the sample, the end to its length, and the end
                // is kept at least one frame past the first.
                const int32_t first = std::clamp(request->firstFrame, 0, n - 1);
                int32_t end = std::min(request->endFrame, n);
                if (end <= first) end = first + 1;
                audition_.slot = request->slot;
                audition_.firstFrame = first;
                audition_.endFrame = end;
                // The gain is limited to ±12 dB and lowered by about 3 dB, so 0 dB plays at about
                // 0.707.
                audition_.gain =
                    static_cast<float>(std::pow(10.0, std::clamp(request->gainDb, -12, 12) / 20.0) * 0.70710677);
                audition_.playhead = first;
                audition_.on = true;
            }
        }
        if (!retired_.retire(request)) delete request;
    }
    // The monitor level is taken every block, whether or not a request arrived.
    audition_.monitorLevel = std::clamp(auditionMonitorCell_.load(std::memory_order_relaxed), 0.0f, 1.0f);
}

// Adds the slot's sample to both channels of the given pair at the ratio of sample rate to voice
// rate, without interpolation. For example, 44100 Hz at 48000 Hz steps 0.91875 frames per output
// frame. Audition turns off at the end frame or when the slot loses its sample.
void Sampler::renderAudition(const Pair& main, int32_t frames) {
    if (main.left == nullptr || !audition_.on) return;
    const Slot& slot = slots_[static_cast<size_t>(audition_.slot)];
    if (slot.data == nullptr || !(slot.sampleRate > 0.0)) {
        audition_.on = false;
        return;
    }
    const double step = slot.sampleRate / voiceRate();
    const float gain = audition_.gain * audition_.monitorLevel;
    const int32_t end = std::min(audition_.endFrame, slot.frameCount);
    for (int32_t i = 0; i < frames; ++i) {
        const auto k = static_cast<int64_t>(audition_.playhead);
        if (k >= end) {
            audition_.on = false;
            return;
        }
        const float v = slot.data[k] * gain;
        main.left[i] += v;
        main.right[i] += v;
        audition_.playhead += step;
    }
}

void Sampler::drainCaptureRequests() {
    CaptureRecorder::Request request;
    while (recorder_.popRequest(request)) {
        // Starts are ignored while capture mode is 0. A recording already running is installed in
        // its slot before the new one begins.
        if (request.start) {
            if (request.slot < 0 || request.slot >= kSlotCount || recorder_.mode() == 0) continue;
            if (recorder_.isRecording()) applyRecordedBuffer();
            recorder_.begin(request.slot);
        } else if (recorder_.isRecording() && request.slot == recorder_.recordingSlot()) {
            applyRecordedBuffer();
        }
    }
}

void Sampler::applyRecordedBuffer() {
    if (!recorder_.isRecording()) return;
    const CaptureRecorder::Finished finished = recorder_.end();
    if (finished.frames == nullptr) return;
    // A recording for a slot out of range is retired instead of installed.
    if (finished.slot < 0 || finished.slot >= kSlotCount) {
        if (!retired_.retire(finished.frames)) delete finished.frames;
        return;
    }
    SlotSampleData* sample = recorder_.takeSpareSample();
    if (sample == nullptr) sample = new SlotSampleData(); // only when no start request prepared one
    const size_t n = finished.frames->size();
    sample->samples.resize(n);
    const int16_t* frames = finished.frames->data();
    float* out = sample->samples.data();
    // Converts 16-bit frames to floats in -1..1 by dividing by 32768.
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(frames[i]) * (1.0f / 32768.0f);
    sample->sampleRate = CaptureRecorder::kRate;
    // installSample silences the slot and retires its old sample before the recording takes its
    // place.
    installSample(finished.slot, sample);
    recorder_.publish(finished, retired_);
}

// ---- Rendering -----------------------------------------------------------------------------

void Sampler::takeHandovers() {
    // New samples are installed before the configuration is decoded and the mappings are taken.
    takeSlotSamples();
    applyPendingConfig();
    takeMidiMappings();
}

void Sampler::render(const float* input, bool hasInput, float* const* outputs, int32_t channelCount, int32_t frames) {
    if (frames < 1) return;
    // The clock moves by the whole block first; host edits and learned moves are stamped with this
    // value.
    sampleClock_ += static_cast<uint64_t>(frames);
    publishedClock_.store(sampleClock_, std::memory_order_release);

    // Acts only on a change of transport. Stopping clears modulation and keys and silences every
    // slot, while pedal state stays as it is.
    if (transport_.playing != transport_.previous) {
        transport_.previous = transport_.playing;
        if (transport_.playing == 0) {
            for (auto& row : controlModulation_)
                for (auto& cell : row) cell.store(0, std::memory_order_relaxed);
            heldKeys_.fill(0);
            channelNoteCounts_.fill(0);
            sustainedKeys_.fill(0);
            for (int32_t s = 0; s < kSlotCount; ++s) silenceSlot(s);
        }
    }

    // Zeroes the bends once for each new count from resetPitchBend, however many resets arrived.
    const uint32_t resets = pitchBendResets_.load(std::memory_order_acquire);
    if (resets != pitchBendResetsSeen_) {
        pitchBendResetsSeen_ = resets;
        pitchBends_.fill(0.0);
        lastPitchBend_ = 0.0;
    }

    // Each channel's mask has one bit per control modulation index. Indexes whose bit is clear are
    // zeroed for the slots on that channel; single mode uses the mask of all channels together.
    if (laneMasks_ != nullptr) {
        uint16_t any = 0;
        for (uint16_t m : *laneMasks_) any |= m;
        for (int32_t s = 0; s < kSlotCount; ++s) {
            const uint16_t mask = settings_.mode == 1
                                      ? any
                                      : (*laneMasks_)[static_cast<size_t>(
                                            std::clamp(settings_.slots[static_cast<size_t>(s)].channel, 1, 16) - 1)];
            for (int32_t i = 0; i < kControlModulations; ++i)
                if ((mask & (1u << i)) == 0)
                    controlModulation_[static_cast<size_t>(s)][static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
        }
    }

    takeHandovers();
    drainPreviewNotes();
    takeAuditionRequest();
    // The bypass flag comes from its cell each block, which is why applyPendingConfig keeps it
    // over decoded configurations.
    settings_.bypassIndividualOutputs = bypassCell_.load(std::memory_order_relaxed) ? 1 : 0;
    drainCaptureRequests();

    const int32_t mode = recorder_.mode();
    const float inputGain = recorder_.inputGain();
    const float monitor = mode == 1 ? recorder_.monitorLevel() : 0.0f;
    // The master level is limited to -48..12 dB.
    const float masterGain = static_cast<float>(std::pow(10.0, std::clamp(settings_.masterOutputDb, -48, 12) / 20.0));

    std::array<Pair, 6> pairs{};
    // Builds up to six stereo pairs. An odd channel count, or a missing right buffer, makes the
    // pair mono with right equal to left, e.g. three channels give two pairs, the second of them
    // mono.
    const int32_t pairCount = std::min((std::max(channelCount, 0) + 1) / 2, 6);
    for (int32_t b = 0; b < pairCount; ++b) {
        Pair& pair = pairs[static_cast<size_t>(b)];
        pair.left = outputs[2 * b];
        pair.right = (2 * b + 1 < channelCount && outputs[2 * b + 1] != nullptr) ? outputs[2 * b + 1] : pair.left;
    }
    const Pair main = pairCount > 0 ? pairs[0] : Pair{};

    // The main output starts from the monitored input; the input is recorded in mode 1.
    float peak = 0.0f;
    const bool readsInput = hasInput && input != nullptr && mode != 0;
    const bool recordsInput = mode == 1 && recorder_.isRecording();
    // In mode 1 the main pair is overwritten with the monitored input. NaN samples are zeroed, and
    // the peak is taken after the input gain.
    if (readsInput && mode == 1) {
        for (int32_t i = 0; i < frames; ++i) {
            float x = input[i];
            if (std::isnan(x)) x = 0.0f;
            x *= inputGain;
            peak = std::max(peak, std::fabs(x));
            // When capture reports true, the recording is installed at once, in the middle of the
            // block.
            if (recordsInput && recorder_.isRecording() && recorder_.capture(x, sampleRate_)) applyRecordedBuffer();
            if (main.left != nullptr) {
                main.left[i] = x * monitor;
                main.right[i] = x * monitor;
            }
        }
    } else {
        if (recordsInput) {
            // Mode 1 without an input records silence.
            for (int32_t i = 0; i < frames && recorder_.isRecording(); ++i)
                if (recorder_.capture(0.0f, sampleRate_)) applyRecordedBuffer();
        }
        // Without monitored input the main pair starts silent. A mono pair is cleared only once.
        if (main.left != nullptr) {
            std::fill(main.left, main.left + frames, 0.0f);
            if (main.right != main.left) std::fill(main.right, main.right + frames, 0.0f);
        }
    }

    // The other pairs always start silent, because slots only add into them.
    for (int32_t b = 1; b < pairCount; ++b) {
        const Pair& pair = pairs[static_cast<size_t>(b)];
        if (pair.left == nullptr) continue;
        std::fill(pair.left, pair.left + frames, 0.0f);
        if (pair.right != pair.left) std::fill(pair.right, pair.right + frames, 0.0f);
    }

    renderSlots(pairs, pairCount, frames);

    // Master gain applies to the main pair only, after the slots and audition have been added.
    if (masterGain != 1.0f && main.left != nullptr) {
        for (int32_t i = 0; i < frames; ++i) main.left[i] *= masterGain;
        if (main.right != main.left)
            for (int32_t i = 0; i < frames; ++i) main.right[i] *= masterGain;
    }

    // Mode 2 records the finished main output, after master gain, scaled by the input gain.
    if (mode == 2 && main.left != nullptr) {
        for (int32_t i = 0; i < frames; ++i) {
            const float x = main.left[i] * inputGain;
            if (recorder_.isRecording() && recorder_.capture(x, sampleRate_)) applyRecordedBuffer();
            if (!std::isnan(x)) peak = std::max(peak, std::fabs(x));
        }
    }
    recorder_.updateMeter(peak, mode);

    updateActivity();
}

// A slot is lit when it is audible and a key is held for it: any channel on its key in single
// mode, any note on its channel otherwise. A held preview note also lights it.
void Sampler::updateActivity() {
    bool anySolo = false;
    for (const SlotSettings& s : settings_.slots) anySolo = anySolo || s.solo != 0;
    const bool single = settings_.mode == 1;
    uint32_t bits = 0;
    for (int32_t s = 0; s < kSlotCount; ++s) {
        const SlotSettings& st = settings_.slots[static_cast<size_t>(s)];
        if (anySolo ? st.solo == 0 : st.mute != 0) continue;
        bool held = single ? heldKeys_[static_cast<size_t>(std::clamp(st.key, 0, 127))] != 0
                           : channelNoteCounts_[static_cast<size_t>(std::clamp(st.channel, 1, 16) - 1)] > 0;
        if (!held) {
            const auto& preview = slots_[static_cast<size_t>(s)].previewHeld;
            held = std::find(preview.begin(), preview.end(), true) != preview.end();
        }
        if (held) bits |= 1u << s;
    }
    activityCurrent_.store(bits, std::memory_order_relaxed);
    // Bits are only OR-ed in here. slotActivityMask clears them when it reads.
    if (bits != 0) activityAccumulated_.fetch_or(bits, std::memory_order_acq_rel);
}

void Sampler::renderSlots(const std::array<Pair, 6>& pairs, int32_t pairCount, int32_t frames) {
    const double fs = voiceRate();
    // Gain smoothing with a 3 ms time constant: at 48000 Hz, k = 1 - e^(-1/144) ≈ 0.0069 per
    // frame.
    const float k = voiceSampleRate_ > 0.0 ? static_cast<float>(1.0 - std::exp(-1.0 / (0.003 * voiceSampleRate_))) : 1.0f;
    ensureScratch(frames);

    // Every slot and voice takes this block's settings first; then the voices of all slots render
    // together in chunks: sources, the filters four voices at a time, then the gains in slot and
    // voice order (the order in which the outputs sum).
    int32_t count = 0;
    for (int32_t s = 0; s < kSlotCount; ++s) {
        Slot& slot = slots_[static_cast<size_t>(s)];
        SlotRender& out = slotRender_[static_cast<size_t>(s)];
        // Each slot's render record starts empty every block. A slot without active voices keeps
        // no outputs and no LFO values.
        out = SlotRender{};
        const SlotSettings ms = modulatedSettings(s);
        bool anyActive = false;
        for (const SampleVoice& v : slot.voices) anyActive = anyActive || v.active;

        // Free-running LFO of the slot.
        const bool freeLfo = ms.lfoPhaseMode == 1;
        out.freeLfo = freeLfo;
        const double phaseAtStart = slot.freeLfoPhase;
        double freeLowpassIncrement = -1.0;
        if (freeLfo) {
            const double increment = lfoIncrement(ms.lfoRate, fs);
            // A free LFO on pitch is computed for the whole block at once, keeping the largest
            // pitch factor reached.
            if (anyActive && ms.lfoTarget == 0 && ms.lfoDepth != 0) {
                double* buffer = slot.lfo.data();
                const double depth = ms.lfoDepth / 100.0;
                double phase = slot.freeLfoPhase;
                SineRotation sine(phase, increment);
                for (int32_t i = 0; i < frames; ++i) {
                    buffer[i] = lfoPitchFactor(sine.next() * depth);
                    out.lfo.maxPitch = std::max(out.lfo.maxPitch, buffer[i]);
                    phase += increment;
                    if (phase >= 1.0) phase -= std::floor(phase);
                }
                slot.freeLfoPhase = phase;
                out.lfo.values = buffer;
                out.lfo.pitch = true;
            } else if (anyActive && ms.lfoTarget == 1 && ms.lfoDepth != 0) {
                // Filled below, once the voices' filters know when they update.
                freeLowpassIncrement = increment;
                // The phase advances by the whole block now, but the buffer is filled later from
                // phaseAtStart, once the filters' update frames are known.
                slot.freeLfoPhase = wrapPhase(slot.freeLfoPhase + increment * frames);
                out.lfo.values = slot.lfo.data();
            } else {
                // Without voices, aimed at the loop, or at depth 0 (every frame {1, 0}): only the
                // phase moves on.
                slot.freeLfoPhase = wrapPhase(slot.freeLfoPhase + increment * frames);
            }
        }
        if (!anyActive) continue;

        PlaybackWindow window;
        // An LFO aimed at the loop moves the loop point once per block, from the phase at the
        // block's start. At depth 40 and a sine of 0.5 the loop point moves by +200 of 1000.
        if (freeLfo && ms.lfoTarget == 2 && ms.lfoDepth > 0) {
            const double lfo = std::sin(kTwoPi * phaseAtStart) * ms.lfoDepth / 100.0;
            SlotSettings moved = ms;
            moved.sampleLoopPm = std::clamp(ms.sampleLoopPm + static_cast<int32_t>(std::lround(lfo * 1000.0)), 0, 1000);
            window = PlaybackWindow::compute(moved);
        } else {
            window = PlaybackWindow::compute(ms);
        }

        const double bend = settings_.mode == 1 ? lastPitchBend_
                                                : pitchBends_[static_cast<size_t>(std::clamp(ms.channel, 1, 16) - 1)];
        // Bend spans ±7 semitones: full up multiplies the rate by 2^(7/12) ≈ 1.498.
        double bendMultiplier = std::exp2(7.0 * bend / 12.0);
        if (!(bendMultiplier > 0.0)) bendMultiplier = 1.0;

        const double level = ms.outputLevel / 100.0;
        const double pan = std::clamp(ms.outputPan, 0, 100) / 100.0;
        const double balanceLeft = std::min(1.0, 2.0 * (1.0 - pan));
        const double balanceRight = std::min(1.0, 2.0 * pan);

        // Bypass sends every slot to the first pair. Otherwise the slot's output chooses among
        // pairs 0..5.
        const int32_t bus = settings_.bypassIndividualOutputs != 0 ? 0 : std::clamp(ms.output, 0, 5);
        if (bus < pairCount && pairs[static_cast<size_t>(bus)].left != nullptr) {
            out.left = pairs[static_cast<size_t>(bus)].left;
            out.right = pairs[static_cast<size_t>(bus)].right;
        } // else: an output the host did not connect: the slot mixes nowhere

        // Release time is recomputed every block and handed to every active voice, so a release in
        // progress follows the control.
        const double releaseFrames = 4.0 * std::pow(ms.envRelease / 100.0, 2.0) * fs;
        VoiceFilter::Parameters filterParameters;
        filterParameters.hpf = ms.filterHpf;
        filterParameters.gain = ms.filterGain;
        filterParameters.lpf = ms.filterLpf;
        filterParameters.velToLpf = ms.filterVelToLpf;
        filterParameters.lfoDepth = ms.lfoDepth;
        filterParameters.lfoTarget = ms.lfoTarget;
        filterParameters.hpfReso = ms.filterHpfReso;
        filterParameters.lpfReso = ms.filterLpfReso;
        filterParameters.sampleRate = fs;

        for (int32_t v = 0; v < kVoicesPerSlot; ++v) {
            SampleVoice& voice = slot.voices[static_cast<size_t>(v)];
            if (!voice.active) continue;
            const auto vi = static_cast<size_t>(v);
            // The velocity gain is recomputed only when velToLevel differs from the value it was
            // last computed for.
            if (slot.velocityGainFor[vi] != ms.velToLevel) {
                slot.velocityGainFor[vi] = ms.velToLevel;
                slot.velocityGain[vi] = velocityLevelGain(slot.rawVelocityGain[vi], ms.velToLevel);
            }
            const double velocityGain = slot.velocityGain[vi];
            voice.targetLeft = static_cast<float>(slot.spreadCos[vi] * velocityGain * balanceLeft * level);
            voice.targetRight = static_cast<float>(slot.spreadSin[vi] * velocityGain * balanceRight * level);
            voice.smoothing = k;
            // A stopped voice keeps its window; only voices still moving through the sample follow
            // the slot's current window and loop mode.
            if (voice.playState != SampleVoice::kStopped) voice.takeWindow(window, ms.loopMode);
            voice.setReleaseFrames(releaseFrames);
            voice.bendMultiplier = bendMultiplier;
            voice.filter.update(filterParameters);
            voice.filter.setVelocityOffset(
                std::clamp(static_cast<double>(slot.velocityFraction[vi]) * ms.filterVelToLpf, 0.0, 100.0));
            // The voice's LFO constants are rebuilt only when rate, depth, delay, target or rate
            // of the voice clock changed. Targets above 2 are treated as pitch.
            if (!voice.lfoValid || voice.lfoCachedRate != ms.lfoRate || voice.lfoCachedDepth != ms.lfoDepth ||
                voice.lfoCachedDelay != ms.lfoDelay || voice.lfoCachedTarget != ms.lfoTarget ||
                voice.lfoCachedSampleRate != fs) {
                voice.lfoValid = true;
                voice.lfoCachedRate = ms.lfoRate;
                voice.lfoCachedDepth = ms.lfoDepth;
                voice.lfoCachedDelay = ms.lfoDelay;
                voice.lfoCachedTarget = ms.lfoTarget;
                voice.lfoCachedSampleRate = fs;
                voice.lfoIncrement = lfoIncrement(ms.lfoRate, fs);
                voice.lfoDepth = ms.lfoDepth / 100.0;
                voice.lfoDelayFrames = ms.lfoDelay / 100.0 * 2.0 * fs;
                voice.lfoTarget = ms.lfoTarget > 2 ? 0 : ms.lfoTarget;
                voice.lfoTurnCos = std::cos(kTwoPi * 16.0 * voice.lfoIncrement);
                voice.lfoTurnSin = std::sin(kTwoPi * 16.0 * voice.lfoIncrement);
                // -1 never equals a frame count, so the next low-pass read starts from exact sin
                // and cos instead of the stored rotation.
                voice.lfoTurnAt = -1.0;
            }
            // Active voices are listed slot by slot, voice by voice; the outputs sum in this
            // order.
            activeVoices_[static_cast<size_t>(count++)] = ActiveVoice{s, v};
        }
        if (freeLowpassIncrement >= 0.0) {
            // The low-pass reads the LFO every 16 frames from each filter's next update.
            uint32_t updateFrames = 0;
            // Collects the frame offsets, modulo 16, at which any active filter of the slot reads
            // next. Voices due at frames 3 and 19 both set bit 3, so only the needed frames are
            // filled.
            for (const SampleVoice& v : slot.voices)
                if (v.active) updateFrames |= 1u << (std::max(v.filter.framesUntilUpdate(), 0) % 16);
            fillFreeLowpassLfo(slot, phaseAtStart, freeLowpassIncrement, ms.lfoDepth / 100.0, frames, updateFrames);
        }
    }

    // Chunks of at most kChunk frames, the size of each lane's trig-LFO buffer.
    for (int32_t start = 0; start < frames; start += kChunk) {
        const int32_t length = std::min(kChunk, frames - start);
        // Voices go to the filters in batches as wide as the machine's vectors allow, four to a
        // group of lanes; their sources render before and their gains mix after, group by group.
        const int32_t batchWidth = FilterLanes::width();
        for (int32_t first = 0; first < count; first += batchWidth) {
            const int32_t lanes = std::min(count - first, batchWidth);
            std::array<VoiceLanes::Lane, FilterLanes::kMaxLanes> lane{};
            std::array<VoiceFilter*, FilterLanes::kMaxLanes> filters{};
            std::array<float*, FilterLanes::kMaxLanes / VoiceLanes::kWidth> groups{};
            int32_t longest = 0;
            for (int32_t g = 0; g * VoiceLanes::kWidth < lanes; ++g) {
                const int32_t group = first / VoiceLanes::kWidth + g;
                const int32_t inGroup = std::min(lanes - g * VoiceLanes::kWidth, VoiceLanes::kWidth);
                VoiceLanes::Lane* groupLanes = lane.data() + g * VoiceLanes::kWidth;
                for (int32_t l = 0; l < inGroup; ++l) {
                    const int32_t j = first + g * VoiceLanes::kWidth + l;
                    const ActiveVoice& a = activeVoices_[static_cast<size_t>(j)];
                    const SlotRender& out = slotRender_[static_cast<size_t>(a.slot)];
                    SampleVoice& voice = slots_[static_cast<size_t>(a.slot)].voices[static_cast<size_t>(a.voice)];
                    LfoRun lfo = out.lfo;
                    // A free LFO buffer covers the whole block, so it is offset to this chunk; a
                    // trig LFO is written fresh for each chunk.
                    if (lfo.values != nullptr) lfo.values += start;
                    if (!out.freeLfo) lfo = runTrigLfo(voice, j, length);
                    // Only a low-pass LFO reaches the filters; a pitch LFO leaves null here and
                    // goes to the sources.
                    laneLowpassLfo_[static_cast<size_t>(j)] = lfo.pitch ? nullptr : lfo.values;
                    VoiceLanes::Lane& ln = groupLanes[l];
                    ln.voice = &voice;
                    ln.pitch = lfo.pitch ? lfo.values : nullptr;
                    ln.maxPitch = lfo.maxPitch;
                    ln.left = out.left != nullptr ? out.left + start : nullptr;
                    ln.right = out.right != nullptr ? out.right + start : nullptr;
                    filters[static_cast<size_t>(j - first)] = &voice.filter;
                }
                voiceLanes_.renderSources(group, groupLanes, inGroup, length);
                // The filters run for as many frames as the longest-rendering voice in the batch
                // produced.
                for (int32_t l = 0; l < inGroup; ++l) longest = std::max(longest, groupLanes[l].rendered);
                groups[static_cast<size_t>(g)] = voiceLanes_.samples(group);
            }
            // Voices that ended early run on over stale frames: they restart their filter anyway.
            filterLanes_.process(filters.data(), groups.data(), laneLowpassLfo_.data() + first, longest, lanes);
            for (int32_t g = 0; g * VoiceLanes::kWidth < lanes; ++g)
                voiceLanes_.mix(first / VoiceLanes::kWidth + g, lane.data() + g * VoiceLanes::kWidth,
                                std::min(lanes - g * VoiceLanes::kWidth, VoiceLanes::kWidth));
        }
    }
    // Voices that ended during the block free their table entries, so allocation sees them as
    // free.
    for (int32_t j = 0; j < count; ++j) {
        const ActiveVoice& a = activeVoices_[static_cast<size_t>(j)];
        Slot& slot = slots_[static_cast<size_t>(a.slot)];
        if (!slot.voices[static_cast<size_t>(a.voice)].active) slot.table[static_cast<size_t>(a.voice)] = VoiceEntry{};
    }

    // Audition goes into the main pair after the voices and before the master gain is applied.
    renderAudition(pairCount > 0 ? pairs[0] : Pair{}, frames);
}

Sampler::LfoRun Sampler::runTrigLfo(SampleVoice& voice, int32_t lane, int32_t frames) {
    // The voice's own LFO for the whole chunk: it depends only on its phase and age. A voice
    // that ends early leaves the rest unused; its LFO restarts with its next note.
    LfoRun run;
    // A zero depth, or an LFO aimed at the loop, contributes nothing per voice; phase and age
    // still advance below.
    const bool audible = voice.lfoDepth != 0.0 && voice.lfoTarget != 2;
    double* buffer = voiceLfo_.data() + static_cast<size_t>(lane) * kChunk;
    if (!audible || voice.lfoTarget == 1) {
        if (audible) {
            // The low-pass reads its LFO only where it recomputes the cutoff: every 16 frames
            // from its next update. A turn by 16 frames carries sin and cos from one such frame
            // to the next, across chunks while the updates keep their pace.
            const int32_t firstRead = std::max(voice.filter.framesUntilUpdate(), 0);
            double t = voice.lfoFrames + firstRead;
            // Continues the rotation stored at the end of the previous chunk when this read falls
            // on the frame it was carried to. Otherwise it starts again from the exact phase.
            if (voice.lfoTurnAt != t) {
                const double phase = wrapPhase(voice.lfoPhase + voice.lfoIncrement * firstRead);
                voice.lfoSine = std::sin(kTwoPi * phase);
                voice.lfoCosine = std::cos(kTwoPi * phase);
            }
            double sine = voice.lfoSine;
            double cosine = voice.lfoCosine;
            // Local copies, which the stores into the buffer cannot change.
            const double depth = voice.lfoDepth;
            const double delay = voice.lfoDelayFrames;
            const double turnCos = voice.lfoTurnCos;
            const double turnSin = voice.lfoTurnSin;
            for (int32_t i = firstRead; i < frames; i += 16) {
                // The delay fades the LFO in linearly over lfoDelayFrames of the voice's age. With
                // a delay of 48000 frames, a read at frame 12000 uses 0.25 of the depth.
                const double fade = (delay > 0.0 && t < delay) ? t / delay : 1.0;
                buffer[i] = sine * depth * fade;
                const double turned = sine * turnCos + cosine * turnSin;
                cosine = cosine * turnCos - sine * turnSin;
                sine = turned;
                t += 16.0;
            }
            voice.lfoSine = sine;
            voice.lfoCosine = cosine;
            voice.lfoTurnAt = t;
            run.values = buffer;
        }
        // The phase and age advance by the whole chunk on every path, so a later change of target
        // or depth finds them where a running LFO would be.
        voice.lfoPhase = wrapPhase(voice.lfoPhase + voice.lfoIncrement * frames);
        voice.lfoFrames += frames;
        return run;
    }
    // On the pitch every frame counts.
    run.values = buffer;
    run.pitch = true;
    SineRotation sine(voice.lfoPhase, voice.lfoIncrement);
    for (int32_t i = 0; i < frames; ++i) {
        const double t = voice.lfoFrames;
        const double wave = sine.next();
        voice.lfoPhase += voice.lfoIncrement;
        if (voice.lfoPhase >= 1.0) voice.lfoPhase -= std::floor(voice.lfoPhase);
        voice.lfoFrames += 1.0;
        // The fade uses the voice's age before this frame is counted, so the first frame of a
        // delayed LFO is 0.
        const double fade = (voice.lfoDelayFrames > 0.0 && t < voice.lfoDelayFrames) ? t / voice.lfoDelayFrames : 1.0;
        buffer[i] = lfoPitchFactor(wave * voice.lfoDepth * fade);
        run.maxPitch = std::max(run.maxPitch, buffer[i]);
    }
    return run;
}

// Frames the filters do not read keep whatever the buffer held before.
void Sampler::fillFreeLowpassLfo(Slot& slot, double phase, double increment, double depth, int32_t frames,
                                 uint32_t updateFrames) {
    // Only the frames the filters read: each frame f (0..15) whose bit is set in updateFrames, and
    // every 16th after it. The first 16 frames come by a turn of one frame, the later ones by a
    // turn of 16 from the frame 16 before.
    if (slot.lfoTurnIncrement != increment) {
        slot.lfoTurnIncrement = increment;
        slot.lfoTurnCos = std::cos(kTwoPi * 16.0 * increment);
        slot.lfoTurnSin = std::sin(kTwoPi * 16.0 * increment);
    }
    double* buffer = slot.lfo.data();
    const double turnCos = slot.lfoTurnCos;
    const double turnSin = slot.lfoTurnSin;
    SineRotation sine(phase, increment);
    for (int32_t f = 0; f < 16 && f < frames; ++f) {
        if ((updateFrames & (1u << f)) != 0) {
            // Each set bit starts from that frame's value of the one-frame rotation, then walks
            // through the block in 16-frame turns.
            double s = sine.s;
            double c = sine.c;
            for (int32_t i = f; i < frames; i += 16) {
                buffer[i] = s * depth;
                const double turned = s * turnCos + c * turnSin;
                c = c * turnCos - s * turnSin;
                s = turned;
            }
        }
        sine.next();
    }
}

} // namespace kep
