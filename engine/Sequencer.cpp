#include "engine/Sequencer.h"

#include "engine/SequencerDocument.h"
#include "engine/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kep {

namespace {

// Means no resync bar has been chosen yet; floorToInt64 saturates at -2^62, so a computed bar can
// never equal this value.
constexpr int64_t kNoResyncBar = std::numeric_limits<int64_t>::min();
// Beat a scene launch notice carries when the launch was not placed on the timeline.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Floor handed to flushDueEvents when due events keep their own beats instead of being moved up to
// a window start.
constexpr double kNoFloor = -std::numeric_limits<double>::infinity();
// A position whose sixteenth index cannot be held exactly in a double is no usable position.
constexpr double kMaxSixteenths = 9007199254740992.0; // 2^53
// Guards against absurd tempos: a segment never renders more steps than this.
constexpr int64_t kMaxStepsPerSegment = 4096;
// A beat this close below a half frame rounds up with it, so the host's rounding of its position
// cannot move a step that lies on a half frame to the frame before.
constexpr double kHalfFrameTolerance = 1e-3;

// The frame of a beat that lies the given number of frames after the block's first one: the
// nearest, halves rounding up.
double nearestFrame(double frames) { return std::floor(frames + 0.5 + kHalfFrameTolerance); }

// Saturates far beyond any step or bar a usable position can reach, so that a hostile time
// signature or a timeline moved back by endless loops cannot overflow the conversion.
int64_t floorToInt64(double x) {
    constexpr double kLimit = 4611686018427387904.0; // 2^62
    // A NaN counts as zero, because casting NaN to an integer is undefined behaviour.
    if (std::isnan(x)) return 0;
    return static_cast<int64_t>(std::clamp(std::floor(x), -kLimit, kLimit));
}

// Mixes a 64-bit value with xor-shifts and multiplications, so that neighbouring inputs give very
// different outputs; the shuffle direction of computeStepIndex uses it to give each lane index its
// sort key.
uint64_t splitMix(uint64_t z) {
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z;
}

// Remainder in [0, m) for positive m even when a is negative: positiveMod(-3, 4) is 1, where %
// alone gives -3.
int64_t positiveMod(int64_t a, int64_t m) {
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// Beats by which step i is pushed late. Codes 100 to 299 never swing, and neither does a swing
// below 51 percent. For code 16, n is 16 and k is 2i, so only odd steps give k mod 4 == 2; at 75
// percent or more they move by (75 - 50) / 200 = 0.125 beats. For code 8, k is 4i, so no step
// swings. The delay never exceeds 0.125 beats, and renderSegment relies on that bound.
double swingDelay(const SequencerConfig& config, int32_t code, int64_t i) {
    if (code >= 100 && code <= 299) return 0.0;
    if (config.swingPercent < 51) return 0.0;
    int32_t n = code % 100;
    if (n < 2) n = 1;
    if (32 % n != 0) return 0.0;
    const int64_t k = static_cast<int64_t>(32 / n) * i;
    if (positiveMod(k, 4) != 2) return 0.0;
    return (std::min(config.swingPercent, 75) - 50) / 200.0;
}

// A beat is usable only when it is finite and its sixteenth index stays below 2^53, so that floor
// and integer conversions of positions stay exact.
bool usableBeat(double beat) { return std::isfinite(beat) && std::fabs(beat * 4.0) < kMaxSixteenths; }

// Published to cancel launches; built before any thread needs it.
const SequencerLaunchRecord kEmptyLaunch{};

} // namespace

// Maps the global step count n to a lane index for a lane of laneLength entries, where a length
// below 2 counts as 1. Direction 1 runs backwards: with N = 4, n = 5 gives p = 1 and index 2. Any
// direction outside 1 to 5 runs forwards.
int32_t computeStepIndex(int64_t n, int32_t laneLength, int32_t direction, int32_t track) {
    const int64_t N = laneLength < 2 ? 1 : laneLength;
    const int64_t p = positiveMod(n, N);
    switch (direction) {
    case 1:
        return static_cast<int32_t>(N - 1 - p);
    // Ping-pong without repeated ends, with a period of 2N - 2: for N = 4, n = 0 to 5 gives 0, 1,
    // 2, 3, 2, 1.
    case 2: {
        if (N < 2) return 0;
        const int64_t P = 2 * N - 2;
        const int64_t e = positiveMod(n, P);
        return static_cast<int32_t>(e < N ? e : P - e);
    }
    // Ping-pong that plays each end twice, with a period of 2N: for N = 4 the indices are 0, 1, 2,
    // 3, 3, 2, 1, 0.
    case 3: {
        const int64_t P = 2 * N;
        const int64_t e = positiveMod(n, P);
        return static_cast<int32_t>(e < N ? e : 2 * N - 1 - e);
    }
    case 4: {
        // Random index per step: n and the track are hashed together, masked to 63 bits and
        // reduced modulo N, so a step number always gives the same index and the tracks differ
        // from each other.
        uint64_t x = static_cast<uint64_t>(n) + static_cast<uint64_t>(track + 1) * 0x9E3779B97F4A7C15ull;
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        const uint64_t r = (x ^ (x >> 31)) & 0x7FFFFFFFFFFFFFFFull;
        return static_cast<int32_t>(r % static_cast<uint64_t>(N));
    }
    case 5: {
        // Floor division keeps cycles aligned for steps before the anchor too.
        const int64_t c = (n - p) / N;
        // Shuffle: each cycle c of N steps gets its own seed, built from c, N and the track.
        // Sorting indices by their keys, with equal keys kept in index order, gives a permutation,
        // so each index plays exactly once per cycle. For n = -3 and N = 4, p is 1 and c is -4 / 4
        // = -1. The key arrays hold 64 entries, and renderStep clamps lane lengths to 64.
        const uint64_t seed = static_cast<uint64_t>(c) + static_cast<uint64_t>(N) * 0xD1B54A32D192ED03ull +
                              static_cast<uint64_t>(track + 1) * 0x9E3779B97F4A7C15ull + 0x668593EDE4C3FEEEull;
        std::array<uint64_t, 64> keys{};
        std::array<int32_t, 64> order{};
        for (int64_t j = 0; j < N; ++j) {
            keys[static_cast<size_t>(j)] = splitMix(seed + static_cast<uint64_t>(j) * 0x94D049BB133111EBull);
            order[static_cast<size_t>(j)] = static_cast<int32_t>(j);
        }
        std::sort(order.begin(), order.begin() + N, [&keys](int32_t x, int32_t y) {
            return keys[static_cast<size_t>(x)] != keys[static_cast<size_t>(y)]
                       ? keys[static_cast<size_t>(x)] < keys[static_cast<size_t>(y)]
                       : x < y;
        });
        return order[static_cast<size_t>(p)];
    }
    default:
        return static_cast<int32_t>(p);
    }
}

// The playing configuration starts as a copy of the base one, and no resync bar is chosen until
// resync is armed and a block runs.
Sequencer::Sequencer() : baseConfig_(starterSequencerConfig()), playingConfig_(baseConfig_), resyncBar_(kNoResyncBar) {
    for (auto& step : currentStep_) step.store(0);
}

Sequencer::~Sequencer() = default;

// Decodes with the current track limit, so setTrackLimit affects only buffers decoded after it.
SequencerConfig Sequencer::decodeConfigBuffer(const int32_t* values) const {
    return kep::decodeConfigBuffer(values, trackLimit());
}

// ---- Editor-side requests ----------------------------------------------------------------

bool Sequencer::pushConfigBuffer(const int32_t* values, int64_t count) {
    // A refused buffer changes nothing. The raw words are kept under mutex_ for writeState, and
    // the decoded configuration goes to the audio side, where beginBlock takes it.
    if (!isAcceptedConfigBuffer(values, count)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    keptBuffer_.assign(values, values + kConfigBufferSize);
    configExchange_.publish(decodeConfigBuffer(values));
    return true;
}

// Replaces any pending scene and pattern launch with a record that is not pending, so the next
// scheduleSteps finds nothing to launch.
void Sequencer::publishEmptyLaunches() {
    sceneExchange_.publish(kEmptyLaunch);
    patternExchange_.publish(kEmptyLaunch);
}

// Only a real change acts. It cancels launches, asks for every note to stop and asks for a reset;
// the per-track mask is cleared because the all-notes-off release already covers every track.
void Sequencer::setEnabled(bool enabled) {
    if (enabled_.load(std::memory_order_acquire) == enabled) return;
    enabled_.store(enabled, std::memory_order_release);
    publishEmptyLaunches();
    allNotesOffRequested_.store(true, std::memory_order_release);
    trackNotesOffMask_.store(0, std::memory_order_release);
    resetRequested_.store(true, std::memory_order_release);
}

void Sequencer::forceAllNotesOff() { allNotesOffRequested_.store(true, std::memory_order_release); }

void Sequencer::forceTrackNotesOff(uint32_t trackMask) {
    trackNotesOffMask_.fetch_or(trackMask, std::memory_order_acq_rel);
}

// Single-producer ring with free-running counters: it is full when write - read reaches the
// capacity, and unsigned subtraction keeps that difference right across the wrap. When full, the
// message is dropped and the unchanged write count comes back; otherwise the new count comes back.
uint32_t Sequencer::sendImmediateMIDI(uint8_t status, uint8_t data1, uint8_t data2) {
    const uint32_t write = immediateWrite_.load(std::memory_order_relaxed);
    const uint32_t read = immediateRead_.load(std::memory_order_acquire);
    if (write - read >= static_cast<uint32_t>(kImmediateCapacity)) return write;
    immediate_[write % kImmediateCapacity] = {status, data1, data2};
    immediateWrite_.store(write + 1, std::memory_order_release);
    return write + 1;
}

// Clamped to at least 1 and at most kSequencerTracks. A changed limit stops every note; the limit
// itself applies to buffers decoded later.
int32_t Sequencer::setTrackLimit(int32_t limit) {
    const int32_t clamped = std::clamp(limit, 1, kSequencerTracks);
    const int32_t previous = trackLimit_.exchange(clamped, std::memory_order_acq_rel);
    if (previous != clamped) {
        allNotesOffRequested_.store(true, std::memory_order_release);
        trackNotesOffMask_.store(0, std::memory_order_release);
    }
    return previous;
}

// Missing entries, or a null array, set a track's offset to 0. Each value is clamped to plus or
// minus 200 ms, and tracks whose offset changed are added to the mask of tracks whose notes
// beginBlock releases.
int32_t Sequencer::setTrackMIDIOutOffsetsMs(const int32_t* values, int32_t count) {
    uint32_t changed = 0;
    for (int t = 0; t < kSequencerTracks; ++t) {
        const int32_t value = (values != nullptr && t < count) ? std::clamp(values[t], -200, 200) : 0;
        if (offsetsMs_[t].exchange(value, std::memory_order_acq_rel) != value) changed |= 1u << t;
    }
    if (changed != 0) trackNotesOffMask_.fetch_or(changed, std::memory_order_acq_rel);
    return count;
}

int32_t Sequencer::trackMIDIOutOffsetMs(int32_t track) const {
    if (track < 0 || track >= kSequencerTracks) return 0;
    return offsetsMs_[track].load(std::memory_order_acquire);
}

// ---- Readouts ------------------------------------------------------------------------------

int64_t Sequencer::currentStepGlobal(int32_t track) const {
    // Out-of-range tracks read -1, the same value stopPlayback and reset store for tracks that are
    // not playing.
    if (track < 0 || track >= kSequencerTracks) return -1;
    return currentStep_[track].load(std::memory_order_relaxed);
}

// Bit k is set while note k sounds on the track; notes 64 to 127 are in currentActiveNotesHigh.
uint64_t Sequencer::currentActiveNotesLow(int32_t track) const {
    if (track < 0 || track >= kSequencerTracks) return 0;
    return notesLow_[track].load(std::memory_order_relaxed);
}

uint64_t Sequencer::currentActiveNotesHigh(int32_t track) const {
    if (track < 0 || track >= kSequencerTracks) return 0;
    return notesHigh_[track].load(std::memory_order_relaxed);
}

// ---- Block procedure -----------------------------------------------------------------------

void Sequencer::processBlock(const vst3::ProcessData& data, int32_t numSamples, double sampleRate,
                             std::vector<EngineEvent>& events, std::array<uint16_t, 16>& laneMasks) {
    // Requests and queued immediate MIDI are handled before any step of this block, so releases
    // and resets reach out_ ahead of new notes.
    beginBlock();

    double tempo = 0.0;
    double position = 0.0;
    const vst3::ProcessContext* context = data.ctx;
    constexpr uint32_t kRequired = vst3::kPlaying | vst3::kProjectTimeMusicValid | vst3::kTempoValid;
    // Steps are scheduled only while the host is playing and reports a usable musical position and
    // a positive finite tempo; otherwise playback stops.
    const bool transport = context != nullptr && (context->state & kRequired) == kRequired &&
                           usableBeat(context->project_time_quarters) && std::isfinite(context->bpm) &&
                           context->bpm > 0.0;
    if (!transport) {
        stopPlayback();
    } else {
        tempo = context->bpm;
        position = context->project_time_quarters;
        double blockBeats = 0.0;
        // Beats the block spans: 120 bpm with 512 frames at 48000 Hz gives 2 * 512 / 48000, about
        // 0.0213 beats.
        if (numSamples > 0 && sampleRate > 0.0) blockBeats = tempo / 60.0 * (numSamples / sampleRate);
        if (!std::isfinite(blockBeats)) blockBeats = 0.0;
        double barLength = 4.0;
        // Bar length in quarter notes from the time signature: 6/8 gives 3 and 7/4 gives 7. A
        // missing or non-positive signature leaves 4.
        if ((context->state & vst3::kTimeSigValid) != 0 && context->time_sig_denom > 0) {
            const double bar = context->time_sig_numerator * 4.0 / context->time_sig_denom;
            if (bar > 0.0) barLength = bar;
        }
        scheduleSteps(tempo, position, blockBeats, sampleRate, barLength);
    }

    // Rebuilt every block: for each MIDI channel, bit n - 1 is set when an unsilenced track on
    // that channel uses controller number n, for n from 1 to 16.
    laneMasks.fill(0);
    if (isEnabled()) {
        const int32_t count = std::min(baseConfig_.trackCount, kSequencerTracks);
        for (int t = 0; t < count; ++t) {
            const SequencerTrackConfig& track = baseConfig_.tracks[t];
            if (track.silenced) continue;
            for (const int n : {int(track.ccANumber), int(track.ccBNumber)})
                if (n >= 1 && n <= 16) laneMasks[track.channel & 15] |= static_cast<uint16_t>(1u << (n - 1));
        }
    }

    const bool timed = tempo > 0.0 && sampleRate > 0.0;
    // Offsets are clamped into the block. Events at beat 0.0, such as immediate MIDI and releases,
    // land on frame 0. At 48000 Hz and 120 bpm, a beat 0.01 after the position gives 48000 * 0.01
    // / 120 * 60 = 240 frames.
    const double lastFrame = std::max(numSamples - 1, 0);
    // Once events holds kMaxEngineEvents entries, the rest of out_ is dropped, because out_ is
    // cleared below.
    for (int i = 0; i < outCount_ && events.size() < kMaxEngineEvents; ++i) {
        const OutEvent& e = out_[i];
        if (e.kind > 2) continue;
        double offset = 0.0;
        if (timed) {
            offset = nearestFrame(sampleRate * (e.beat - position) / tempo * 60.0);
            offset = std::isnan(offset) ? 0.0 : std::clamp(offset, 0.0, lastFrame);
        }
        EngineEvent event;
        event.offset = static_cast<int32_t>(offset);
        event.kind = e.kind;
        event.origin = 1;
        event.channel = e.channel & 15;
        event.key = e.data1 & 127;
        event.value = (e.data2 & 127) / 127.0;
        events.push_back(event);
    }
    // soundingApplied_ goes back to 0 together with outCount_, so updateSoundingNotes starts again
    // at the first event of the next block.
    outCount_ = 0;
    outOverflow_ = false;
    soundingApplied_ = 0;
}

void Sequencer::takeBaseConfig(const SequencerConfig& config) {
    // Notes of tracks that go, or that move to another channel, stop.
    bool notesOff = config.trackCount < baseConfig_.trackCount;
    // Channel changes are compared only for tracks that both configurations have; fewer tracks
    // already sets notesOff.
    const int32_t common = std::min({config.trackCount, baseConfig_.trackCount, kSequencerTracks});
    for (int t = 0; t < common; ++t) notesOff = notesOff || config.tracks[t].channel != baseConfig_.tracks[t].channel;
    baseConfig_ = config;
    // The counter lets scheduleSteps see that a new base configuration arrived and rebuild the
    // launch list.
    ++configsTaken_;
    if (notesOff) allNotesOffRequested_.store(true, std::memory_order_release);
}

void Sequencer::beginBlock() {
    if (const SequencerConfig* incoming = configExchange_.take()) takeBaseConfig(*incoming);

    // The all-notes-off request wins over the per-track mask, and the mask is cleared because
    // every track has already been released.
    if (allNotesOffRequested_.exchange(false, std::memory_order_acq_rel)) {
        releaseAllTracks(0.0);
        trackNotesOffMask_.store(0, std::memory_order_release);
    } else {
        const uint32_t mask = trackNotesOffMask_.exchange(0, std::memory_order_acq_rel);
        for (int t = 0; t < kSequencerTracks; ++t)
            if ((mask & (1u << t)) != 0) releaseTrack(t, 0.0);
    }

    // The reset comes after the releases, because reset wipes each track's held notes, and the
    // note-offs have to be written while they are still known.
    if (resetRequested_.exchange(false, std::memory_order_acq_rel)) reset();

    const uint32_t write = immediateWrite_.load(std::memory_order_acquire);
    uint32_t read = immediateRead_.load(std::memory_order_relaxed);
    // Each message's slot is freed before the message is handled, so the producer gets room back
    // at once. A note-on with velocity 0 counts as a note-off; message types other than note-on,
    // note-off and controller are skipped.
    while (read != write) {
        const auto bytes = immediate_[read % kImmediateCapacity];
        immediateRead_.store(++read, std::memory_order_release);
        const uint8_t type = bytes[0] & 0xF0;
        uint8_t kind;
        if (type == 0x80) kind = 1;
        else if (type == 0x90) kind = (bytes[2] & 127) == 0 ? 1 : 0;
        else if (type == 0xB0) kind = 2;
        else continue;
        // Track -1 keeps these events out of the sounding-note readouts.
        appendOut(0.0, -1, kind, bytes[0] & 15, bytes[1] & 127, bytes[2] & 127);
    }

    // The readouts drop notes released above before the block's steps are scheduled.
    updateSoundingNotes();
}

void Sequencer::releaseAllTracks(double beat) {
    for (int t = 0; t < kSequencerTracks; ++t) releaseTrack(t, beat);
}

// p is the block's position and b its length in beats; L is the bar length. A NaN or non-positive
// bar length falls back to 4 beats.
void Sequencer::scheduleSteps(double tempo, double p, double b, double sampleRate, double L) {
    if (!isEnabled()) {
        stopPlayback();
        return;
    }
    if (!(L > 0.0)) L = 4.0;

    // Each take updates the record and its counter when a new launch arrived; comparing the
    // counters with those of the last rebuild decides whether the launch list is rebuilt.
    sceneExchange_.take(sceneTaken_, pendingScene_);
    patternExchange_.take(patternTaken_, pendingPattern_);

    // Resync: the bar after the position where it was armed.
    double R = -1.0;
    // The first armed block chooses the next bar: at p = 5.5 and L = 4, floor(1.375) + 1 = 2, so R
    // = 8. The compare-exchange installs it only if no bar was stored in the meantime; when it
    // fails, bar holds the value that is there.
    const bool armed = resyncArmed_.load(std::memory_order_acquire);
    if (armed) {
        int64_t bar = resyncBar_.load(std::memory_order_acquire);
        if (bar == kNoResyncBar) {
            const int64_t next = floorToInt64(p / L) + 1;
            if (resyncBar_.compare_exchange_strong(bar, next, std::memory_order_acq_rel)) bar = next;
        }
        if (bar != kNoResyncBar) R = static_cast<double>(bar) * L;
    }

    double M = 0.0;
    // M, the largest track offset in beats (never negative), delays launch handling: 200 ms at 120
    // bpm is 0.2 * 2 = 0.4 beats.
    for (int t = 0; t < kSequencerTracks; ++t) M = std::max(M, offsetBeats(t, tempo));

    // A block that starts more than 0.001 beats before the expected position counts as a backwards
    // jump, such as a loop restart.
    const bool backwards = hasScheduled_ && expectedPosition_ > p + 0.001;
    // On a backwards jump, a launch ahead of the new position still counts as passed when it lies
    // no more than one bar past the position where play would have continued.
    const double U = expectedPosition_ + L + M + 1e-9;
    bool forceRebuild = !started_;

    for (SequencerLaunchRecord* pending : {&pendingScene_, &pendingPattern_}) {
        if (!pending->pending) continue;
        const double w = pending->launchBeat;
        // A launch that is overdue, or that was passed by a backwards jump, becomes the base
        // configuration at once, and the list is rebuilt without it.
        if (p > w + M + 1e-9 || (backwards && w > p + 1e-9 && U >= w + M)) {
            baseConfig_ = pending->configuration;
            pending->pending = false;
            forceRebuild = true;
        }
    }

    bool resyncFiredBackwards = false;
    bool resyncPending = false;
    // A resync handled this way re-anchors at once; a resync still ahead stays pending and gets an
    // entry in the launch list.
    if (armed && R >= 0.0) {
        if (p > R + M + 1e-9 || (backwards && R > p + 1e-9 && U >= R + M)) {
            // A block starting just past the resync beat would drop its entry from the list
            // before the entry could move the anchor; the resync still restarts the counting.
            if (!backwards && R > anchor_ && R <= p) anchor_ = R;
            resyncArmed_.store(false, std::memory_order_release);
            resyncBar_.store(kNoResyncBar, std::memory_order_release);
            R = -1.0;
            forceRebuild = true;
            resyncFiredBackwards = backwards;
        } else {
            resyncPending = true;
        }
    }

    int32_t consumed = 0;
    // Entries already behind the block's position, less the largest offset, are applied for good:
    // their configuration becomes the playing one and an anchor reset moves the anchor forward.
    // The rest of the list shifts down.
    while (consumed < launchCount_ && launchList_[consumed].beat <= p - M - 0.001 + 1e-6) {
        const LaunchListEntry& entry = launchList_[consumed];
        if (entry.hasConfiguration) playingConfig_ = entry.configuration;
        if (entry.resetsAnchor && entry.beat > anchor_) anchor_ = entry.beat;
        ++consumed;
    }
    if (consumed > 0) {
        for (int i = consumed; i < launchCount_; ++i) launchList_[i - consumed] = launchList_[i];
        launchCount_ -= consumed;
    }

    // A rebuild happens when something it depends on has changed: a first start, a new scene,
    // pattern or base configuration, a resync that starts or stops being pending, or a move of the
    // pending resync beat.
    const bool rebuild = forceRebuild || sceneTaken_ != sceneAtRebuild_ || patternTaken_ != patternAtRebuild_ ||
                         configsTaken_ != configAtRebuild_ || resyncPending != resyncPendingAtRebuild_ ||
                         (resyncPending && std::fabs(R - resyncBeatAtRebuild_) > 1e-6);
    if (rebuild) rebuildLaunchList(resyncPending, R);

    double S;
    bool discontinuous = false;
    // Contiguous with the last block: the window goes on from where the last one ended, so no step
    // is rendered twice or skipped.
    if (hasScheduled_ && std::fabs(p - expectedPosition_) <= 0.001) {
        S = scheduledEnd_;
    } else if (!backwards || resyncFiredBackwards) {
        // Forward jump, first block, or resync fired on a jump: everything stops and the anchor
        // snaps to a bar. At p = 7.9995 with L = 4, the nearest bar 8 is within 0.001, so S = 8;
        // at p = 6 the anchor is 4 and S = 6.
        releaseAllTracks(p);
        const double nearest = std::round(p / L) * L;
        anchor_ = std::fabs(p - nearest) <= 0.001 ? nearest : std::floor(p / L) * L;
        S = std::max(anchor_, p);
        discontinuous = true;
    } else {
        // The host moved backwards, as a loop does: shift the timeline back and continue.
        double d = expectedPosition_ - p;
        // A jump that is within 0.001 of whole bars is made exact: expected 8.0003 and p 4.0 give
        // d = 4.0003, which becomes 4, so the anchor and pending beats keep their bar alignment.
        const double bars = std::round(d / L) * L;
        if (bars > 0.0 && std::fabs(bars - d) <= 0.001) d = bars;
        // Anchor and pending note-off, legato and controller beats move back by the same distance,
        // so they stay correct relative to the steps.
        anchor_ -= d;
        for (TrackPlayState& state : trackStates_) {
            state.offBeat -= d;
            state.legatoBeat -= d;
            state.controllerBeat -= d;
        }
        // The loop goes on where the last window ended, as a block that simply follows would.
        if (expectedPosition_ - d >= p - 0.001) {
            // S moves back by d, so the new window begins where the last one ended on the shifted
            // timeline.
            S = scheduledEnd_ - d;
        } else {
            S = p;
            discontinuous = true;
        }
    }

    // Legato notes overlap the next step by 64 frames in beats: 120 bpm at 48000 Hz gives 2 * 64 /
    // 48000, about 0.00267 beats.
    if (sampleRate > 0.0) legatoOverlap_ = std::max(tempo / 60.0 * 64.0 / sampleRate, 1e-9);

    // The window ends where the block's frames end: a beat from which on the nearest frame is
    // the next block's first belongs to the next block, whatever the block sizes are.
    double end = p + b;
    const double beatsPerFrame = sampleRate > 0.0 ? tempo / 60.0 / sampleRate : 0.0;
    // Ends the window 0.501 frames before the next block's first frame, the point from which
    // nearestFrame rounds to that frame, so each beat is rendered by the block whose frames it
    // falls on.
    const double boundary = end - (0.5 + kHalfFrameTolerance) * beatsPerFrame;
    if (std::isfinite(boundary)) end = boundary;
    // S can be later than the block end, as when a jump snaps forward to a bar, and the window
    // then stays empty.
    end = std::max(S, end);
    scheduleWindow(S, end, tempo > 0.0 ? tempo : 120.0, L, discontinuous);

    // Notes emitted in this window update the sounding-note readouts before the editor reads them.
    updateSoundingNotes();
    scheduledEnd_ = end;
    expectedPosition_ = p + b;
    hasScheduled_ = true;
    running_ = true;
    updateReadouts(p, L);
}

// Keeps the list sorted by beat, with at most four entries; an entry within 1e-6 of an existing
// beat goes after it, so equal beats keep their insertion order.
void Sequencer::insertLaunchEntry(const LaunchListEntry& entry) {
    if (launchCount_ > 3) return;
    int32_t at = launchCount_;
    while (at > 0 && launchList_[at - 1].beat > entry.beat + 1e-6) {
        launchList_[at] = launchList_[at - 1];
        --at;
    }
    launchList_[at] = entry;
    ++launchCount_;
}

// Starts from the base configuration with an empty list; a first start anchors the grid at beat 0
// until scheduleSteps places it.
void Sequencer::rebuildLaunchList(bool resyncPending, double R) {
    playingConfig_ = baseConfig_;
    launchCount_ = 0;
    if (!started_) {
        anchor_ = 0.0;
        started_ = true;
    }
    for (const SequencerLaunchRecord* pending : {&pendingScene_, &pendingPattern_}) {
        if (!pending->pending || launchCount_ > 3) continue;
        // Built in place: an entry carries a whole configuration.
        int32_t at = launchCount_;
        while (at > 0 && launchList_[at - 1].beat > pending->launchBeat + 1e-6) {
            launchList_[at] = launchList_[at - 1];
            --at;
        }
        LaunchListEntry& entry = launchList_[at];
        entry.beat = pending->launchBeat;
        entry.hasConfiguration = true;
        entry.resetsAnchor = false;
        entry.trackMask = pending->trackMask;
        entry.configuration = pending->configuration;
        ++launchCount_;
    }
    // The resync entry follows the launch entries, so at an equal beat it is applied after them.
    if (resyncPending && launchCount_ <= 3) {
        int32_t at = launchCount_;
        while (at > 0 && launchList_[at - 1].beat > R + 1e-6) {
            launchList_[at] = launchList_[at - 1];
            --at;
        }
        LaunchListEntry& entry = launchList_[at];
        entry.beat = R;
        entry.hasConfiguration = false;
        entry.resetsAnchor = true;
        // All mask bits are set, so every track is released at the resync beat.
        entry.trackMask = -1;
        ++launchCount_;
    }
    // These snapshots are what scheduleSteps compares with to decide the next rebuild.
    sceneAtRebuild_ = sceneTaken_;
    patternAtRebuild_ = patternTaken_;
    configAtRebuild_ = configsTaken_;
    resyncPendingAtRebuild_ = resyncPending;
    resyncBeatAtRebuild_ = R;
}

// The list is sorted, so the last entry with a configuration at or before the beat is the one in
// effect; with none, the playing configuration is. The reference stays valid only until the list
// or playingConfig_ changes.
const SequencerConfig& Sequencer::configurationAt(double beat) const {
    const SequencerConfig* config = &playingConfig_;
    for (int i = 0; i < launchCount_; ++i)
        if (launchList_[i].hasConfiguration && launchList_[i].beat <= beat + 1e-6) config = &launchList_[i].configuration;
    return *config;
}

// The anchor in effect at the beat: the latest anchor-resetting entry at or before it, otherwise
// anchor_.
double Sequencer::anchorAt(double beat) const {
    double anchor = anchor_;
    for (int i = 0; i < launchCount_; ++i)
        if (launchList_[i].resetsAnchor && launchList_[i].beat <= beat + 1e-6) anchor = launchList_[i].beat;
    return anchor;
}

void Sequencer::updateReadouts(double p, double L) {
    const SequencerConfig& config = configurationAt(p);
    const double anchor = anchorAt(p);
    for (int t = 0; t < kSequencerTracks; ++t) {
        int64_t step = -1;
        if (t < config.trackCount) {
            const double length = stepLengthBeats(config.tracks[t].resolution);
            // The step count since the anchor: with steps of 0.25 beats, anchor 8 and p 9.3, it is
            // 37 - 32 = 5. Tracks outside the configuration read -1.
            step = floorToInt64(p / length) - floorToInt64(anchor / length);
        }
        currentStep_[t].store(step, std::memory_order_relaxed);
    }
    beatPosition_.store(p, std::memory_order_relaxed);
    gridAnchor_.store(anchor, std::memory_order_relaxed);
    const double length = L > 0.0 ? L : 4.0;
    measureLength_.store(length, std::memory_order_relaxed);
    // Bar progress for a negative position is wrapped into [0, 1): p = 9.3 with L = 4 gives 1.3 /
    // 4 = 0.325.
    double within = std::fmod(p, length);
    if (within < 0.0) within += length;
    measureProgress_.store(within / length, std::memory_order_relaxed);
    moving_.store(true, std::memory_order_relaxed);
}

// Applies only the events appended since the last call, so repeated calls in one block count no
// event twice. Only this thread writes the masks, which is why a plain load and store can stand in
// for a read-modify-write.
void Sequencer::updateSoundingNotes() {
    for (; soundingApplied_ < outCount_; ++soundingApplied_) {
        const OutEvent& e = out_[soundingApplied_];
        if (e.track < 0 || e.track >= kSequencerTracks || e.kind > 1) continue;
        const bool on = e.kind == 0 && e.data2 != 0;
        // Notes 0 to 63 use the low mask and 64 to 127 the high mask, at bit data1 % 64.
        const uint64_t bit = 1ull << (e.data1 % 64);
        std::atomic<uint64_t>& mask = e.data1 < 64 ? notesLow_[e.track] : notesHigh_[e.track];
        const uint64_t old = mask.load(std::memory_order_relaxed);
        mask.store(on ? (old | bit) : (old & ~bit), std::memory_order_relaxed);
    }
}

// Releases and launch cleanup run only on the stop itself; the readouts are cleared on every block
// without transport.
void Sequencer::stopPlayback() {
    if (running_) {
        releaseAllTracks(0.0);
        updateSoundingNotes();
        running_ = false;
        pendingScene_.pending = false;
        pendingPattern_.pending = false;
        publishEmptyLaunches();
        launchCount_ = 0;
        // Marking the snapshots -1 makes the next start rebuild the launch list.
        sceneAtRebuild_ = -1;
        patternAtRebuild_ = -1;
        resyncPendingAtRebuild_ = false;
        resyncBeatAtRebuild_ = -1.0;
    }
    hasScheduled_ = false;
    for (int t = 0; t < kSequencerTracks; ++t) {
        currentStep_[t].store(-1, std::memory_order_relaxed);
        notesLow_[t].store(0, std::memory_order_relaxed);
        notesHigh_[t].store(0, std::memory_order_relaxed);
    }
    moving_.store(false, std::memory_order_relaxed);
    beatPosition_.store(0.0, std::memory_order_relaxed);
    measureProgress_.store(0.0, std::memory_order_relaxed);
    measureLength_.store(4.0, std::memory_order_relaxed);
}

// Clears every per-track play state and launch, so the next block starts as a first start;
// beginBlock releases notes before it calls this.
void Sequencer::reset() {
    resyncArmed_.store(false, std::memory_order_release);
    resyncBar_.store(kNoResyncBar, std::memory_order_release);
    pendingScene_.pending = false;
    pendingPattern_.pending = false;
    for (TrackPlayState& state : trackStates_) state = TrackPlayState{};
    launchCount_ = 0;
    started_ = false;
    hasScheduled_ = false;
    running_ = false;
    sceneAtRebuild_ = -1;
    patternAtRebuild_ = -1;
    resyncPendingAtRebuild_ = false;
    resyncBeatAtRebuild_ = -1.0;
    for (int t = 0; t < kSequencerTracks; ++t) {
        notesLow_[t].store(0, std::memory_order_relaxed);
        notesHigh_[t].store(0, std::memory_order_relaxed);
        currentStep_[t].store(-1, std::memory_order_relaxed);
    }
    moving_.store(false, std::memory_order_relaxed);
    beatPosition_.store(0.0, std::memory_order_relaxed);
    measureProgress_.store(0.0, std::memory_order_relaxed);
    measureLength_.store(4.0, std::memory_order_relaxed);
}

// ---- Step rendering and note emission --------------------------------------------------------

double Sequencer::offsetBeats(int32_t track, double tempo) const {
    // Converts the track's offset from milliseconds to beats: 100 ms at 120 bpm is 0.1 * 2 = 0.2
    // beats.
    const int32_t ms = std::clamp(offsetsMs_[track].load(std::memory_order_acquire), -200, 200);
    return ms / 1000.0 * tempo / 60.0;
}

// Events past kOutCapacity are dropped and only flagged.
void Sequencer::appendOut(double beat, int32_t track, uint8_t kind, uint8_t channel, uint8_t data1, uint8_t data2) {
    if (outCount_ >= kOutCapacity) {
        outOverflow_ = true;
        return;
    }
    out_[outCount_++] = OutEvent{beat, track, kind, channel, data1, data2};
}

// Each track renders on its own timeline, shifted back by its offset o, so an event at track time
// x goes out at beat x + o. Launch entries inside [S - o, E - o) split the window into segments,
// each rendered with the configuration and anchor in effect at its start.
void Sequencer::scheduleWindow(double S, double E, double tempo, double L, bool discontinuous) {
    for (int k = 0; k < kSequencerTracks; ++k) {
        const double o = offsetBeats(k, tempo);
        // Events that fell due before the window start go out at S, not at their earlier beat.
        flushDueEvents(k, S, S);
        double a = S - o;
        bool inProgress = discontinuous;
        for (int i = 0; i < launchCount_; ++i) {
            const LaunchListEntry& entry = launchList_[i];
            const double x = entry.beat;
            if (x < S - o) continue;
            if (x >= E - o) break;
            if (a < x) {
                renderSegment(configurationAt(a), k, inProgress, anchorAt(a), a, x, L);
                emitRendered(o);
                inProgress = false;
            }
            // Tracks in the entry's mask are released at the entry's beat, before the next segment
            // plays.
            if ((entry.trackMask & (1 << k)) != 0) releaseTrack(k, x + o);
            a = std::max(a, x);
            // After an anchor reset the next segment starts in progress, so a step under way at
            // the new anchor is still rendered.
            if (entry.resetsAnchor) inProgress = true;
        }
        if (a < E - o) {
            renderSegment(configurationAt(a), k, inProgress, anchorAt(a), a, E - o, L);
            emitRendered(o);
        }
        // Events due before the window end go out at their own beats; later ones wait for the next
        // window.
        flushDueEvents(k, E, kNoFloor);
    }
}

void Sequencer::renderSegment(const SequencerConfig& config, int32_t track, bool inProgress, double anchor,
                              double a, double b, double L) {
    render_.clear();
    if (a >= b || track < 0 || track > 5 || track >= config.trackCount) return;
    const int32_t code = config.tracks[track].resolution;
    const double length = stepLengthBeats(code);
    // Step numbers passed on count from the anchor's step, i - m.
    const int64_t m = floorToInt64(anchor / length);
    // A step whose swung start lies before a, but whose slot contains a, is rendered at a itself:
    // with steps of 0.25, a = 8.1 renders step 32 at 8.1.
    if (inProgress) {
        const int64_t i = floorToInt64(a / length);
        if (a > i * length + swingDelay(config, code, i)) renderStep(config, track, i - m, a, length, L);
    }
    // Starts 0.125 beats early, the largest swing delay, so that a step whose grid beat is before
    // a but whose swung beat falls inside [a, b) is not missed.
    const int64_t first = floorToInt64((a - 0.125) / length);
    int64_t last = floorToInt64(b / length);
    // A huge step count, from a tiny step length or a long window, is cut to kMaxStepsPerSegment
    // and flagged.
    if (last - first > kMaxStepsPerSegment) {
        last = first + kMaxStepsPerSegment;
        render_.overflow = true;
    }
    for (int64_t i = first; i <= last; ++i) {
        const double time = i * length + swingDelay(config, code, i);
        if (a <= time && time < b) renderStep(config, track, i - m, time, length, L);
    }
}

void Sequencer::renderStep(const SequencerConfig& config, int32_t t, int64_t n, double x, double l, double L) {
    const SequencerTrackConfig& track = config.tracks[t];
    // An unknown direction plays forwards.
    const int32_t direction = (track.direction >= 0 && track.direction <= 5) ? track.direction : 0;
    // Each lane has its own length, clamped to 1 to 64, so lanes of different lengths cycle
    // independently over the same step count.
    auto position = [&](SequencerLaneLength lane) {
        return computeStepIndex(n, std::clamp(track.laneLengths[lane], 1, 64), direction, t);
    };

    // A silenced track only records a release at the step, which stops its held notes.
    if (track.silenced) {
        if (render_.releaseCount < static_cast<int32_t>(render_.releases.size()))
            render_.releases[render_.releaseCount++] = ReleaseEvent{x, t};
        else render_.overflow = true;
        return;
    }

    // Lane values of 1 to 128 send the lane's controller number with values 0 to 127. Values 129
    // to 201 send number % 64 + 64 with values 0 to 72: value 130 with number 7 sends controller
    // 71 with value 1.
    auto controlLane = [&](int32_t value, uint8_t number) {
        if (value <= 0) return;
        const int32_t v = std::min(value, 201);
        const uint8_t data2 = static_cast<uint8_t>((v - 1) % 128);
        const uint8_t data1 = v < 129 ? static_cast<uint8_t>(number & 127) : static_cast<uint8_t>(number % 64 + 64);
        if (render_.controllerCount < static_cast<int32_t>(render_.controllers.size()))
            render_.controllers[render_.controllerCount++] = ControllerEvent{x, t, track.channel, data1, data2};
        else render_.overflow = true;
    };
    controlLane(track.ccA[position(kLengthCcA)], track.ccANumber);
    controlLane(track.ccB[position(kLengthCcB)], track.ccBNumber);

    // A closed gate stops the note, but the controller lanes above have already sent.
    if (track.gate[position(kLengthGate)] == 0) return;

    // Probability 1 to 6 limits the step to certain bars, counted from the anchor: 1 plays even
    // bars, 2 odd bars, and 3 to 6 bars 0, 1, 2 and 3 of every four. With steps of 0.25 in a bar
    // of 4, step 37 is in bar 9, so it plays at 2 and not at 1.
    const int32_t q = std::clamp(track.probability[position(kLengthProbability)], 0, 6);
    if (q != 0) {
        const double bar = L > 0.0 ? L : 4.0;
        const int64_t barIndex = floorToInt64(static_cast<double>(n) * l / bar + 1e-9);
        static constexpr int kModulo[7] = {1, 2, 2, 4, 4, 4, 4};
        static constexpr int kRemainder[7] = {0, 0, 1, 0, 1, 2, 3};
        if (positiveMod(barIndex, kModulo[q]) != kRemainder[q]) return;
    }

    const int32_t velocity = track.velocity[position(kLengthVelocity)];
    if (velocity <= 0) return;

    StepNoteEvent event;
    // One notes-lane position selects the chord values, the fix flag and the chord count together.
    const int32_t P = position(kLengthNotes);
    const int32_t count = std::clamp(track.chordCounts[P], 1, 17);
    // octaveShift on its own decides whether a base note is rejected below; trackOctave and
    // transpose are added only in shift and clamped inside addNote.
    const int64_t octaveShift = std::clamp(track.octave[position(kLengthOctave)], -3, 3) * 12;
    // Sums of 32-bit values are taken in 64 bits, where none of them can wrap.
    const int64_t shift = octaveShift + int64_t{track.trackOctave} * 12 + track.trackTranspose;
    // Each chord note also adds up to 16 output-chord intervals above it.
    const int32_t intervals = std::clamp(track.outputChordCount, 0, 16);
    // Clamps into MIDI range, skips a note already in the event, and keeps at most 17 notes.
    auto addNote = [&event](int64_t note) {
        const uint8_t value = static_cast<uint8_t>(std::clamp<int64_t>(note, 0, 127));
        for (int i = 0; i < event.noteCount; ++i)
            if (event.notes[i] == value) return;
        if (event.noteCount < 17) event.notes[event.noteCount++] = value;
    };
    for (int k = 0; k < count; ++k) {
        const int32_t r = track.chordValues[P][k];
        int64_t base;
        // A fixed step uses its value as an offset from note 60; otherwise the value indexes the
        // note pool.
        if (track.fix[P] != 0) {
            base = static_cast<int64_t>(r) + 60;
        } else {
            const int32_t Q = std::min(config.notePoolCount, kNotePoolCapacity);
            if (Q < 1) continue;
            base = config.notePool[positiveMod(r, Q)];
            // Indexes outside the pool wrap, and s counts whole pool lengths above it: with 5 pool
            // notes, r = 7 plays pool entry 2 with s = 1, an octave up in fill mode 2 and down in
            // fill mode 3. Negative r gives s = 0. Fill mode 0 drops any out-of-pool index.
            if (r < 0 || r >= Q) {
                const int64_t s = std::max<int64_t>(0, floorToInt64(static_cast<double>(r) / Q));
                if (track.fillMode == 0) continue;
                if (track.fillMode == 2) base += 12 * s;
                else if (track.fillMode == 3) base -= 12 * s;
            }
        }
        // Notes whose base, or base plus octave-lane shift, leaves MIDI range are skipped rather
        // than clamped.
        if (base < 0 || base > 127) continue;
        if (base + octaveShift < 0 || base + octaveShift > 127) continue;
        addNote(base + shift);
        for (int i = 0; i < intervals; ++i) addNote(base + shift + track.outputChordIntervals[i]);
    }
    if (event.noteCount == 0) return;

    const int32_t tieValue = track.tie[position(kLengthTie)];
    event.time = x;
    // A tied step schedules no note-off, so its notes are held into the next step; otherwise the
    // note lasts that percentage of the step: half of a 0.25-beat step is 0.125 beats.
    event.length = tieValue > 0 ? 0.0 : l * std::clamp(track.length[position(kLengthLength)], 1, 100) / 100.0;
    event.stepIndex = n;
    event.track = t;
    event.channel = track.channel & 15;
    event.velocity = static_cast<uint8_t>(std::min(velocity, 127));
    event.tie = std::clamp(tieValue, 0, 2);
    event.portamentoCC = track.portamentoCC;
    event.portamentoOn = track.portamentoOnValue & 127;
    event.portamentoOff = track.portamentoOffValue & 127;
    // A portamento controller change goes out at 90 percent of the step.
    event.controllerPoint = 0.9 * l;
    if (render_.noteCount < static_cast<int32_t>(render_.notes.size())) render_.notes[render_.noteCount++] = event;
    else render_.overflow = true;
}

// The three record lists each come in time order from renderSegment's ascending loop, and they are
// merged by time; at equal times releases go first, then controllers, then notes. Each event first
// flushes its track's due events, so out_ stays in time order per track.
void Sequencer::emitRendered(double o) {
    int32_t r = 0, c = 0, n = 0;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    while (r < render_.releaseCount || c < render_.controllerCount || n < render_.noteCount) {
        const double tr = r < render_.releaseCount ? render_.releases[r].time : kInf;
        const double tc = c < render_.controllerCount ? render_.controllers[c].time : kInf;
        const double tn = n < render_.noteCount ? render_.notes[n].time : kInf;
        if (r < render_.releaseCount && tr <= tc && tr <= tn) {
            const ReleaseEvent& e = render_.releases[r++];
            flushDueEvents(e.track, e.time + o, kNoFloor);
            releaseTrack(e.track, e.time + o);
        } else if (c < render_.controllerCount && tc <= tn) {
            const ControllerEvent& e = render_.controllers[c++];
            flushDueEvents(e.track, e.time + o, kNoFloor);
            if (e.track >= 0 && e.track < kSequencerTracks) appendOut(e.time + o, e.track, 2, e.channel, e.data1, e.data2);
        } else {
            StepNoteEvent e = render_.notes[n++];
            e.time += o;
            emitStepNotes(e);
        }
    }
    // Overflow in rendering is passed on to the block's overflow flag.
    if (render_.overflow) outOverflow_ = true;
    render_.clear();
}

void Sequencer::flushDueEvents(int32_t track, double t, double floor) {
    TrackPlayState& s = trackStates_[track];
    // Three rounds are enough: each round emits the earliest of the due note-off, legato end and
    // controller change, and clears that kind, so none repeats. At equal beats, note-off goes
    // before legato and legato before the controller.
    for (int round = 0; round < 3; ++round) {
        int which = -1;
        double beat = 0.0;
        if (s.offScheduled && t >= s.offBeat) {
            which = 0;
            beat = s.offBeat;
        }
        if (s.legatoPending && t >= s.legatoBeat && (which < 0 || s.legatoBeat < beat)) {
            which = 1;
            beat = s.legatoBeat;
        }
        if (s.controllerPending && t >= s.controllerBeat && (which < 0 || s.controllerBeat < beat)) {
            which = 2;
            beat = s.controllerBeat;
        }
        if (which < 0) return;
        // With a floor, late events move up to it instead of going out before the window start.
        const double at = std::max(floor, beat);
        if (which == 0) {
            for (int i = 0; i < s.heldCount; ++i) appendOut(at, track, 1, s.heldChannel, s.heldNotes[i], 0);
            s.heldCount = 0;
            s.heldTie = 0;
            s.offScheduled = false;
            s.offBeat = 0.0;
        } else if (which == 1) {
            for (int i = 0; i < s.legatoCount; ++i) appendOut(at, track, 1, s.legatoChannel, s.legatoNotes[i], 0);
            s.legatoPending = false;
            s.legatoCount = 0;
        } else {
            // An on-change makes portamento active and remembers how to turn it off; an off-change
            // ends it.
            appendOut(at, track, 2, s.controllerChannel, s.controllerNumber, s.controllerValue);
            if (s.controllerIsOn) {
                s.portamentoActive = true;
                s.activeNumber = s.controllerNumber;
                s.activeChannel = s.controllerChannel;
                s.activeOffValue = s.controllerOffValue;
            } else {
                s.portamentoActive = false;
            }
            s.controllerPending = false;
        }
    }
}

// Stops everything the track holds at beat t: held and legato notes, a pending controller change
// that is simply dropped, and an active portamento, which gets its off value.
void Sequencer::releaseTrack(int32_t track, double t) {
    TrackPlayState& s = trackStates_[track];
    for (int i = 0; i < s.heldCount; ++i) appendOut(t, track, 1, s.heldChannel, s.heldNotes[i], 0);
    if (s.legatoPending)
        for (int i = 0; i < s.legatoCount; ++i) appendOut(t, track, 1, s.legatoChannel, s.legatoNotes[i], 0);
    s.heldCount = 0;
    s.heldTie = 0;
    s.offScheduled = false;
    s.legatoPending = false;
    s.legatoCount = 0;
    s.controllerPending = false;
    if (s.portamentoActive) {
        appendOut(t, track, 2, s.activeChannel, s.activeNumber, s.activeOffValue);
        s.portamentoActive = false;
    }
}

// Flushes earlier due events first, then hands the track over from its held notes to this step's
// notes.
void Sequencer::emitStepNotes(const StepNoteEvent& e) {
    const int32_t track = e.track;
    TrackPlayState& s = trackStates_[track];
    const double x = e.time;
    flushDueEvents(track, x, kNoFloor);
    if (e.noteCount == 0) return;

    // Legato applies only when the held step was tied with 2 and still holds notes.
    const bool legato = s.heldTie == 2 && s.heldCount > 0;
    std::array<bool, 17> continues{};
    if (legato) {
        if (s.legatoPending) {
            for (int i = 0; i < s.legatoCount; ++i) appendOut(x, track, 1, s.legatoChannel, s.legatoNotes[i], 0);
            s.legatoPending = false;
            s.legatoCount = 0;
        }
        std::array<bool, 17> heldMatched{};
        // Notes that are on the same channel in both steps continue without a new note-on, each
        // held note matching at most one new note.
        if (s.heldChannel == e.channel) {
            for (int k = 0; k < e.noteCount; ++k) {
                for (int h = 0; h < s.heldCount; ++h) {
                    if (!heldMatched[h] && s.heldNotes[h] == e.notes[k]) {
                        heldMatched[h] = true;
                        continues[k] = true;
                        break;
                    }
                }
            }
        }
        s.legatoCount = 0;
        // Held notes that do not continue end legatoOverlap_ later, so the new notes start before
        // the old ones stop.
        for (int h = 0; h < s.heldCount; ++h)
            if (!heldMatched[h]) s.legatoNotes[s.legatoCount++] = s.heldNotes[h];
        if (s.legatoCount > 0) {
            s.legatoPending = true;
            s.legatoChannel = s.heldChannel;
            s.legatoBeat = x + legatoOverlap_;
        }
        s.heldCount = 0;
        s.heldTie = 0;
        s.offScheduled = false;
    } else {
        // Without legato, every held and pending legato note ends exactly when the new notes
        // start.
        for (int i = 0; i < s.heldCount; ++i) appendOut(x, track, 1, s.heldChannel, s.heldNotes[i], 0);
        if (s.legatoPending)
            for (int i = 0; i < s.legatoCount; ++i) appendOut(x, track, 1, s.legatoChannel, s.legatoNotes[i], 0);
        s.heldCount = 0;
        s.heldTie = 0;
        s.offScheduled = false;
        s.legatoPending = false;
        s.legatoCount = 0;
    }

    // The new notes become the held ones. Only untied steps schedule a note-off at their end; a
    // tied step holds its notes until the next step or a release.
    for (int k = 0; k < e.noteCount; ++k)
        if (!continues[k]) appendOut(x, track, 0, e.channel, e.notes[k], e.velocity);

    s.heldCount = e.noteCount;
    s.heldNotes = e.notes;
    s.heldChannel = e.channel;
    s.heldTie = e.tie;
    s.offScheduled = e.tie <= 0;
    s.offBeat = e.tie <= 0 ? x + e.length : 0.0;

    if (e.tie == 2 && e.portamentoCC > 0) {
        // A legato step cancels a pending off-change, so an active portamento stays on; a new
        // on-change is scheduled only when portamento is neither on nor about to change.
        if (s.controllerPending && !s.controllerIsOn) s.controllerPending = false;
        if (!s.portamentoActive && !s.controllerPending) {
            s.controllerPending = true;
            s.controllerIsOn = true;
            s.controllerBeat = x + e.controllerPoint;
            s.controllerNumber = e.portamentoCC & 127;
            s.controllerValue = e.portamentoOn;
            s.controllerOffValue = e.portamentoOff;
            s.controllerChannel = e.channel;
        }
    } else if (legato) {
        // Arriving by legato without continuing it: a pending on-change is dropped, or an active
        // portamento gets an off-change at the controller point.
        if (s.controllerPending && s.controllerIsOn) {
            s.controllerPending = false;
        } else if (!s.controllerPending && s.portamentoActive) {
            s.controllerPending = true;
            s.controllerIsOn = false;
            s.controllerBeat = x + e.controllerPoint;
            s.controllerNumber = s.activeNumber;
            s.controllerValue = s.activeOffValue;
            s.controllerOffValue = s.activeOffValue;
            s.controllerChannel = s.activeChannel;
        }
    }
}

} // namespace kep

// ---- Scene and pattern launching -------------------------------------------------------------

namespace kep {

// A newer scene launch replaces a pending one. The tracks in the release mask stop at the launch
// beat.
void Sequencer::scheduleSceneLaunch(const int32_t* values, int64_t count, double launchBeat) {
    // A launch that can never be placed on the timeline is refused like a bad buffer.
    if (!isAcceptedConfigBuffer(values, count) || !std::isfinite(launchBeat)) return;
    SequencerLaunchRecord record;
    record.configuration = decodeConfigBuffer(values);
    record.launchBeat = launchBeat;
    record.trackMask = tracksWithoutActiveSteps(record.configuration);
    record.pending = true;
    sceneExchange_.publish(record);
}

// The whole decoded configuration is launched, but only the given track can be in the release
// mask.
void Sequencer::schedulePatternLaunch(const int32_t* values, int64_t count, int32_t track, double launchBeat) {
    if (!isAcceptedConfigBuffer(values, count) || track < 0 || track > 5 || !std::isfinite(launchBeat)) return;
    SequencerLaunchRecord record;
    record.configuration = decodeConfigBuffer(values);
    record.launchBeat = launchBeat;
    record.trackMask = tracksWithoutActiveSteps(record.configuration) & (1 << track);
    record.pending = true;
    patternExchange_.publish(record);
}

void Sequencer::cancelPatternLaunch() { patternExchange_.publish(kEmptyLaunch); }

// Arming or disarming clears the chosen bar, so the next block chooses it from its own position.
void Sequencer::setResyncArmed(bool armed) {
    resyncArmed_.store(armed, std::memory_order_release);
    resyncBar_.store(kNoResyncBar, std::memory_order_release);
}

// A refused buffer empties the slot. sceneWriteMutex_ keeps two writers from storing into the
// slots at once.
void Sequencer::storeSceneConfig(int32_t scene, const int32_t* values, int64_t count) {
    if (scene < 0 || scene >= kScenes) return;
    // Built before the slot is marked busy, so the reader sees it odd only briefly.
    const bool accepted = isAcceptedConfigBuffer(values, count);
    SequencerLaunchRecord record{};
    if (accepted) {
        record.configuration = decodeConfigBuffer(values);
        record.trackMask = tracksWithoutActiveSteps(record.configuration);
        record.pending = true;
        record.launchBeat = 0.0;
    }
    std::lock_guard<std::mutex> lock(sceneWriteMutex_);
    sceneSlots_[static_cast<size_t>(scene)].store(accepted ? &record : nullptr);
}

// Scheduling needs a moving transport, a usable position and a slot whose sequence is non-zero and
// even, which is how the slot shows it holds a configuration that is not being written.
void Sequencer::launchScene(int32_t scene, bool setByHost, bool adoptNow) {
    if (scene < 0 || scene >= kScenes) return;
    const SequencerSceneSlot& slot = sceneSlots_[static_cast<size_t>(scene)];
    double beat = kNaN;
    const double position = beatPosition_.load(std::memory_order_relaxed);
    const uint64_t c = slot.sequence();
    if (isTransportMoving() && usableBeat(position) && c != 0 && (c & 1) == 0) {
        const int32_t r = sceneLaunchResolution();
        // Launches wait for the next boundary of per sixteenths, where per is 16 / resolution and
        // 1 above 16. At position 5.3, g = 21; a resolution of 4 gives per = 4 and target 24, so B
        // = 6.0; a resolution of 1 gives per = 16, target 32 and B = 8.0. The target is always
        // after the current sixteenth.
        int64_t per = (r > 16) ? 1 : 16 / std::max(r, 1);
        if (per < 2) per = 1;
        const int64_t g = floorToInt64(position * 4.0);
        const int64_t target = (g + 1 + per - 1) / per * per;
        const double B = static_cast<double>(target) / 4.0;
        // The record is published only if the slot is still at sequence c while it is copied; a
        // slot rewritten meanwhile leaves beat NaN.
        const bool published = sceneExchange_.publishWith([&](SequencerLaunchRecord& record) {
            if (!slot.copyIfUnchanged(c, record)) return false;
            record.launchBeat = B;
            record.pending = true;
            return true;
        });
        if (published) beat = B;
    }
    // Taken as a configuration the editor pushes is taken.
    if (std::isnan(beat) && adoptNow && c != 0 && (c & 1) == 0 && slot.copyIfUnchanged(c, adopted_))
        takeBaseConfig(adopted_.configuration);
    // A ring of 8 notices, one slot kept empty to tell full from empty, so it holds 7; a notice is
    // dropped when the ring is full.
    const uint32_t write = noticeWrite_.load(std::memory_order_relaxed);
    const uint32_t read = noticeRead_.load(std::memory_order_acquire);
    if ((write + 1) % 8 != read) {
        notices_[write] = SceneLaunchNotice{scene, beat, setByHost};
        noticeWrite_.store((write + 1) % 8, std::memory_order_release);
    }
}

void Sequencer::applySceneParameter(double value, bool adoptNow) {
    const double x = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    // Maps the normalized value onto scenes 0 to 7: 0.5 gives lround(3.5) = 4. A NaN counts as 0,
    // and the current scene is not launched again.
    const int32_t scene = static_cast<int32_t>(std::lround(7.0 * x));
    if (scene == currentScene()) return;
    launchAsked(scene, true, adoptNow);
}

// Unlike the parameter, a controller launches the scene even when it is already current.
void Sequencer::applySceneController(int32_t scene, bool adoptNow) {
    if (scene < 0 || scene >= kScenes) return;
    launchAsked(scene, false, adoptNow);
    controllerScene_ = scene;
}

// The current scene is set before the launch, so it changes even when the launch itself is not
// scheduled.
void Sequencer::launchAsked(int32_t scene, bool byHost, bool adoptNow) {
    setCurrentScene(scene);
    launchScene(scene, byHost, adoptNow);
    ++sceneLaunches_;
    launchedScene_ = scene;
}

// Returns -1 when no notice is waiting; either out pointer may be null.
int32_t Sequencer::popSceneLaunchNotice(double* beat, bool* setByHost) {
    const uint32_t read = noticeRead_.load(std::memory_order_relaxed);
    const uint32_t write = noticeWrite_.load(std::memory_order_acquire);
    if (read == write) return -1;
    const SceneLaunchNotice notice = notices_[read];
    noticeRead_.store((read + 1) % 8, std::memory_order_release);
    if (beat != nullptr) *beat = notice.beat;
    if (setByHost != nullptr) *setByHost = notice.setByHost;
    return notice.scene;
}

bool Sequencer::setSceneLaunchDocument(const uint8_t* bytes, int64_t length) {
    SceneLaunchSet set;
    // A negative length counts as empty, and a document that does not parse changes nothing.
    if (!parseSceneLaunchDocument(bytes, static_cast<size_t>(std::max<int64_t>(length, 0)), set)) return false;
    applySceneLaunchSet(set);
    return true;
}

// Every scene slot is stored again, so a scene whose buffer is refused ends up empty.
void Sequencer::applySceneLaunchSet(const SceneLaunchSet& set) {
    setSceneLaunchResolution(set.sceneLaunchResolution);
    setCurrentScene(set.currentScene);
    for (int i = 0; i < kScenes; ++i) {
        const SequencerConfigBuffer& buffer = set.buffers[i];
        storeSceneConfig(i, buffer.data(), static_cast<int64_t>(buffer.size()));
    }
}

// ---- Sequencer state block -------------------------------------------------------------------

namespace {

constexpr uint32_t kStateMagic = 0x4B455331; // "KES1"

// Appends the value as four bytes, least significant first.
void appendLe(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

// Block layout: magic, version 1, one offset per track, the buffer word count and words, then the
// document length and bytes, all words little-endian. keptInstead lets a caller store a different
// buffer. mutex_ keeps the kept buffer and document consistent with each other.
void Sequencer::writeState(std::vector<uint8_t>& out, const std::vector<int32_t>* keptInstead) const {
    out.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    appendLe(out, kStateMagic);
    appendLe(out, 1);
    for (int t = 0; t < kSequencerTracks; ++t)
        appendLe(out, static_cast<uint32_t>(offsetsMs_[t].load(std::memory_order_acquire)));
    const std::vector<int32_t>& kept = keptInstead != nullptr ? *keptInstead : keptBuffer_;
    appendLe(out, static_cast<uint32_t>(kept.size()));
    for (const int32_t v : kept) appendLe(out, static_cast<uint32_t>(v));
    appendLe(out, static_cast<uint32_t>(keptDocument_.size()));
    out.insert(out.end(), keptDocument_.begin(), keptDocument_.end());
}

std::optional<Sequencer::StateBlock> Sequencer::parseState(const uint8_t* bytes, int64_t count) {
    if (bytes == nullptr || count < 8) return std::nullopt;
    const uint64_t m = static_cast<uint64_t>(count);
    // Any non-zero version is accepted.
    if (readLe32(bytes) != kStateMagic || readLe32(bytes + 4) == 0) return std::nullopt;
    // Every length is checked in 64 bits against what remains, so no sum can wrap.
    uint64_t at = 8;
    // The track offsets and the buffer word count have to fit in what remains after the header.
    if (m - at < 24 + 4) return std::nullopt;
    StateBlock block;
    for (int t = 0; t < kSequencerTracks; ++t)
        block.offsetsMs[t] = std::clamp(static_cast<int32_t>(readLe32(bytes + at + 4 * t)), -200, 200);
    at += 24;
    const uint64_t n = readLe32(bytes + at);
    at += 4;
    // n is at most 2^32 - 1, so n * 4 fits in 64 bits, and comparing it with what remains cannot
    // wrap.
    if (n * 4 > m - at) return std::nullopt;
    const uint8_t* bufferBytes = bytes + at;
    at += n * 4;
    if (m - at < 4) return std::nullopt;
    const uint64_t L = readLe32(bytes + at);
    at += 4;
    if (L > m - at) return std::nullopt;
    // A buffer of another length is skipped and leaves configBuffer empty, so applyState keeps the
    // current configuration.
    if (n == static_cast<uint64_t>(kConfigBufferSize)) {
        block.configBuffer.resize(kConfigBufferSize);
        for (size_t i = 0; i < block.configBuffer.size(); ++i)
            block.configBuffer[i] = static_cast<int32_t>(readLe32(bufferBytes + 4 * i));
        // The writer keeps only buffers it could play: one of full size that is none is damage.
        if (!isAcceptedConfigBuffer(block.configBuffer.data(), kConfigBufferSize)) return std::nullopt;
    }
    // Bytes after the document are ignored.
    block.document.assign(bytes + at, bytes + at + L);
    return block;
}

// Offsets always apply, a buffer is pushed only when one was read, and the document is only kept,
// not parsed into scenes.
void Sequencer::applyState(const StateBlock& block) {
    setTrackMIDIOutOffsetsMs(block.offsetsMs.data(), kSequencerTracks);
    if (!block.configBuffer.empty())
        pushConfigBuffer(block.configBuffer.data(), static_cast<int64_t>(block.configBuffer.size()));
    storeSceneLaunchDocument(block.document.data(), static_cast<int64_t>(block.document.size()));
}

bool Sequencer::readState(const uint8_t* bytes, int64_t count) {
    const std::optional<StateBlock> block = parseState(bytes, count);
    if (!block) return false;
    applyState(*block);
    return true;
}

// A null or non-positive length clears the kept document.
void Sequencer::storeSceneLaunchDocument(const uint8_t* bytes, int64_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (bytes == nullptr || length <= 0) keptDocument_.clear();
    else keptDocument_.assign(bytes, bytes + length);
}

// Returns a copy taken under the lock, so the caller never reads the buffer while pushConfigBuffer
// replaces it.
std::vector<int32_t> Sequencer::keptConfigBuffer() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keptBuffer_;
}

std::vector<uint8_t> Sequencer::keptSceneLaunchDocument() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keptDocument_;
}

} // namespace kep
